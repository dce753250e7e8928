#include "support/lock_counter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

#if defined(__SANITIZE_THREAD__)
#define OV_LOCKS_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OV_LOCKS_COUNTED 0
#endif
#endif
#ifndef OV_LOCKS_COUNTED
#define OV_LOCKS_COUNTED 1
#endif

namespace {

thread_local bool lock_counted_thread = false;
std::atomic<long> contended_locks{0};

}  // namespace

namespace engine_test {

bool LocksCounted() { return OV_LOCKS_COUNTED != 0; }

long CountThreadContendedLocksWhile(void (*run)(void*), void* context) {
  contended_locks.store(0);
  lock_counted_thread = true;
  run(context);
  lock_counted_thread = false;
  return contended_locks.load();
}

}  // namespace engine_test

#if OV_LOCKS_COUNTED
namespace {

using MutexLock = int (*)(pthread_mutex_t*);

// The C library's own, found on first use: a lock may come before this file's initialisers run.
MutexLock RealLock() {
  static std::atomic<MutexLock> real{nullptr};
  MutexLock lock = real.load(std::memory_order_acquire);
  if (lock == nullptr) {
    lock = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    real.store(lock, std::memory_order_release);
  }
  return lock;
}

}  // namespace

// A try first: one that finds the mutex held is a wait the caller would have.
extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex) {
  if (lock_counted_thread) {
    const int tried = pthread_mutex_trylock(mutex);
    if (tried != EBUSY) return tried;
    contended_locks.fetch_add(1, std::memory_order_relaxed);
  }
  return RealLock()(mutex);
}
#endif
