#pragma once
// Which sanitizers this code is built with. GCC says so with __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; clang only through __has_feature, so code that must tell a sanitizer
// about its own stack switches asks these instead.

#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define QV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif
