#include "qvCommonMinimal/ThreadName.h"

#include <pthread.h>

namespace qv {
namespace {
thread_local std::string tThreadName;
}

void setThreadName(const char* name) {
    tThreadName = name ? name : "";
    std::string systemName = tThreadName.substr(0, 15);
    pthread_setname_np(pthread_self(), systemName.c_str());
}

const std::string& getThreadName() {
    return tThreadName;
}

}  // namespace qv
