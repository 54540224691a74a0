#pragma once
// What resource construction, reloaders and reload listeners are handed: the manager, the
// job running the work (wait through it by yielding, never by blocking the worker) and the
// path being loaded.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace qv {

class ResourceManager;
struct JobContext;

struct ResourceContext {
    ResourceManager& manager;
    JobContext* job = nullptr;
    std::filesystem::path path;

    // Message loads for code running as a job: they yield the job until the file is parsed,
    // so the worker serves other loads (the file reads among them) meanwhile. A load's
    // failure is rethrown here.
    std::shared_ptr<google::protobuf::Message> loadMessage(const std::filesystem::path& file,
                                                           const google::protobuf::Descriptor* type) const;
    std::vector<std::shared_ptr<google::protobuf::Message>> loadMessages(
        const std::vector<std::filesystem::path>& files, const google::protobuf::Descriptor* type) const;

    template <typename T>
    std::shared_ptr<T> loadMessage(const std::filesystem::path& file) const {
        return std::static_pointer_cast<T>(loadMessage(file, T::descriptor()));
    }
};

}  // namespace qv
