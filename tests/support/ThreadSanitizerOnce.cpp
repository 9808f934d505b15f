// ThreadSanitizer runs the function given to pthread_once inside its interceptor, where the
// ignore_noninstrumented_modules option that scripts/test gives it hides every memory access
// and every report. libstdc++ runs the bodies of std::call_once through it, and with them the
// work of std::async, std::promise and std::packaged_task, so races there went unseen. This
// definition, linked into the test programs of ThreadSanitizer builds only, takes the place of
// the sanitizer's weak one: the function runs as instrumented code, and the atomics on the
// control word order it before every caller that returns.
#include <pthread.h>
#include <sched.h>

#include <atomic>

namespace {

enum eOnceState : int { kNotRun = 0, kRunning = 1, kDone = 2 };

static_assert(sizeof(pthread_once_t) == sizeof(std::atomic<int>) && PTHREAD_ONCE_INIT == kNotRun);

} // namespace

extern "C" int pthread_once(pthread_once_t *control, void (*init)())
{
    auto *state = reinterpret_cast<std::atomic<int> *>(control);
    for (int seen = state->load(std::memory_order_acquire); seen != kDone;
         seen = state->load(std::memory_order_acquire)) {
        if (seen == kNotRun
            && state->compare_exchange_strong(seen, kRunning, std::memory_order_acquire)) {
            try {
                init();
            } catch (...) {
                // std::call_once lets the next caller try again when the function threw.
                state->store(kNotRun, std::memory_order_release);
                throw;
            }
            state->store(kDone, std::memory_order_release);
            return 0;
        }
        sched_yield(); // another thread runs the function
    }
    return 0;
}
