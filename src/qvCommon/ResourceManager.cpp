#include "qvCommon/ResourceManager.h"

#include "qvCommon/AtomicFileWriter.h"
#include "qvCommon/JobQueue.h"
#include "qvCommon/SimpleFileStore.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

namespace fs = std::filesystem;

namespace qv {
namespace {

std::vector<uint64_t> atLeastOneWorker(std::vector<uint64_t> masks) {
    if (masks.empty()) masks.push_back(~uint64_t{0});
    return masks;
}

}  // namespace

ResourceManager::ResourceManager(std::vector<uint64_t> loadingWorkers, ResourceManagerSettings settings)
    : logger_(getLogger("resourceManager", spdlog::level::warn)),
      jobQueue_(std::make_unique<JobQueue>("Resource Manager", atLeastOneWorker(std::move(loadingWorkers)))),
      fileStore_(std::make_unique<SimpleFileStore>()),
      packKey_(settings.packKey) {
    registerBufferStore<FileBuffer>(fileStore_.get());
    addLooseFileRoot(fs::current_path());
}

ResourceManager::~ResourceManager() {
    // No worker may still run a job that reaches into the members destroyed below.
    jobQueue_->stopWorkers();
}

void ResourceManager::mountPackFile(const fs::path& path) {
    packFiles_.push_back(path);
    PackTable table = readPackTable(path, packKey_, static_cast<int32_t>(packFiles_.size() - 1));

    packIndex_.insert(packIndex_.end(), table.entries.begin(), table.entries.end());
    std::stable_sort(packIndex_.begin(), packIndex_.end(), [](const PackIndexEntry& a, const PackIndexEntry& b) {
        if (a.hash != b.hash) return a.hash < b.hash;
        return a.packNumber > b.packNumber;
    });
    const auto byParentThenPath = [](const PackedPath& a, const PackedPath& b) {
        const int byParent = comparePaths(a.parent, b.parent);
        return byParent != 0 ? byParent < 0 : comparePaths(a.path, b.path) < 0;
    };
    for (auto* list : {&packedFiles_, &packedDirectories_}) {
        auto& added = list == &packedFiles_ ? table.files : table.directories;
        list->insert(list->end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        std::sort(list->begin(), list->end(), byParentThenPath);
    }
}

void ResourceManager::addLooseFileRoot(const fs::path& folder) {
    looseRoots_.push_back(folder);
}

ResolvedPath ResourceManager::resolve(const fs::path& path) const {
    if (path.empty()) return {};
    const fs::path native = normalizePath(path);
    if (native.is_absolute()) {
        if (pathExists(native)) return {true, native, std::nullopt};
        return {};
    }

    const uint64_t hash = hashLookupPath(normalizeResourcePath(path.string()));
    const auto below = [](const PackIndexEntry& entry, uint64_t value) { return entry.hash < value; };
    const auto packed = std::lower_bound(packIndex_.begin(), packIndex_.end(), hash, below);
    if (packed != packIndex_.end() && packed->hash == hash) return {true, {}, *packed};

    for (const auto& root : looseRoots_) {
        const fs::path candidate = root / path;
        if (pathExists(candidate)) return {true, normalizePath(candidate), std::nullopt};
    }
    return {};
}

bool ResourceManager::exists(const fs::path& path) const {
    return resolve(path).found;
}

void ResourceManager::decrypt(uint8_t* bytes, size_t count, uint64_t phase) const {
    xorWithPackKey(packKey_, bytes, count, phase);
}

std::future<FileBuffer> ResourceManager::requestFileBuffer(FileBufferRequest request) {
    std::vector<FileBufferRequest> requests;
    requests.push_back(std::move(request));
    return std::move(requestFileBuffers(std::move(requests)).front());
}

void ResourceManager::saveMessage(const fs::path& path, const google::protobuf::Message& message) {
    std::lock_guard<std::mutex> lock(fileWriteMutex_);
    AtomicFileWriter writer(normalizePath(path), std::ios::binary);
    if (!writer.isOpen()) throw ResourceException("Couldn't open file " + path.string() + " for writing");
    if (!message.SerializeToOstream(&writer.stream())) {
        throw ResourceException("Couldn't serialize data to file " + path.string());
    }
    // The temporary was written; only replacing the target failed.
    if (!writer.commit()) throw ResourceException("Couldn't open file " + path.string() + " for writing");
}

void ResourceManager::writeFile(const fs::path& path, const uint8_t* bytes, size_t count) {
    std::lock_guard<std::mutex> lock(fileWriteMutex_);
    AtomicFileWriter writer(normalizePath(path), std::ios::binary);
    if (!writer.isOpen()) throw ResourceException("Couldn't open file " + path.string() + " for writing");
    if (!writer.stream().write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count)) ||
        !writer.commit()) {
        throw ResourceException("Couldn't write content for file " + path.string());
    }
}

}  // namespace qv
