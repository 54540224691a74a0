#pragma once
// Writes a file by way of a temporary sibling that replaces it on commit, so the target
// always holds either its old content or the whole new one, never a cut-off part.

#include <filesystem>
#include <fstream>
#include <ios>

namespace qv {

class AtomicFileWriter {
public:
    // Opens the temporary beside the target (the target's folder must exist), made with the
    // target's mode, so the new content is never more readable than the old.
    explicit AtomicFileWriter(std::filesystem::path target, std::ios::openmode mode = std::ios::binary);
    ~AtomicFileWriter();  // a temporary that was not committed is removed

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool isOpen() const { return stream_.is_open(); }
    std::ostream& stream() { return stream_; }

    // Flushes the content to disk and renames the temporary over the target.
    // False when a step failed; the target is then untouched.
    bool commit();

private:
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream stream_;
    bool done_ = false;
};

}  // namespace qv
