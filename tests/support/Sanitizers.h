#pragma once

// Which sanitizer instruments this build, for the tests whose subject it changes (the allocator,
// the address space). Clang and gcc announce it differently.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define QV_THREAD_SANITIZER 1
#endif

// The sanitizer's own allocator stands in for the C library's.
#if defined(QV_ADDRESS_SANITIZER) || defined(QV_THREAD_SANITIZER)
#define QV_SANITIZED_HEAP 1
#endif
