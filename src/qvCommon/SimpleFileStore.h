#pragma once
// The resource manager's own file store: serves a batch of file requests one after the
// other, from loose files and from entries of the mounted content packages.

#include "qvCommon/BufferStore.h"

#include <spdlog/logger.h>

#include <memory>

namespace qv {

class SimpleFileStore : public BaseBufferStore<FileBufferRequest, FileBuffer> {
public:
    void attach(ResourceManager& manager) override;

    // A request that fails keeps its ResourceException in its record and the others of
    // the batch go on: "Failed to find file: <path>", "Failed to open file for reading:
    // <file>", "Failed to open packfile for reading: <package>", "Failed to read file:
    // <path>" (the file ended early or a packed entry lies past the package's end) and
    // "Request offset <n> lies past the end of <path>".
    void process() override;

private:
    FileBuffer read(const FileBufferRequest& request) const;

    ResourceManager* manager_ = nullptr;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace qv
