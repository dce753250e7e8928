// Counts the contended mutex locks a thread takes: a pthread_mutex_lock whose mutex another thread
// holds, so the caller would wait. A test program that compiles in lock_counter.cpp replaces
// pthread_mutex_lock for itself and for every library it loads (so it must be a program of its
// own). Under ThreadSanitizer, whose own pthread_mutex_lock must stay in place, nothing is counted.
#pragma once

#include <type_traits>

namespace engine_test {

// False where the locks cannot be counted (ThreadSanitizer).
bool LocksCounted();

// Contended locks the calling thread takes while the function runs.
long CountThreadContendedLocksWhile(void (*run)(void*), void* context);

template <class Function>
long CountThreadContendedLocks(Function&& run) {
  using Callable = std::remove_reference_t<Function>;
  return CountThreadContendedLocksWhile([](void* f) { (*static_cast<Callable*>(f))(); }, &run);
}

}  // namespace engine_test
