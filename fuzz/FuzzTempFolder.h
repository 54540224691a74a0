#pragma once
// A private temporary folder for one fuzz input, removed with everything in it when the
// input is done, for readers that take a path.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qv::fuzz {

class FuzzTempFolder {
public:
    FuzzTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();  // no folder, no run
        path_ = pattern;
    }
    ~FuzzTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzTempFolder(const FuzzTempFolder&) = delete;
    FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

    // Writes the bytes as the file (its folders created); returns its path.
    std::filesystem::path write(const std::filesystem::path& relative, const uint8_t* data, size_t size) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) std::abort();
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace qv::fuzz
