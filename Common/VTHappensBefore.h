#pragma once
// Marks our own cross-thread hand-offs for ThreadSanitizer. Where one thread
// hands data to another through Qt (a queued call, a semaphore, a pool task,
// a wait on a QThread) the order is real but made by Qt's own locking, which
// the uninstrumented Qt library hides from the sanitizer. VT_HAPPENS_BEFORE
// on the handing side, just before the hand-off, and VT_HAPPENS_AFTER on the
// receiving side, just after it, with the same address, show that order.
// Outside a ThreadSanitizer build both compile to nothing.

#if defined(__SANITIZE_THREAD__)
#define VT_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VT_TSAN_BUILD 1
#endif
#endif

#ifdef VT_TSAN_BUILD
#include <sanitizer/tsan_interface.h>
#define VT_HAPPENS_BEFORE(addr)                                                                    \
    __tsan_release(const_cast<void *>(static_cast<const volatile void *>(addr)))
#define VT_HAPPENS_AFTER(addr)                                                                     \
    __tsan_acquire(const_cast<void *>(static_cast<const volatile void *>(addr)))
#else
#define VT_HAPPENS_BEFORE(addr) static_cast<void>(0)
#define VT_HAPPENS_AFTER(addr) static_cast<void>(0)
#endif
