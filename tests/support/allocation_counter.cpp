/*
 * Replaces the program's global operator new and delete with versions built on malloc and free
 * that count requests and can refuse large ones. The new operators read a few shared flags, which
 * a counting call switches on before it runs the given function and off afterwards. The size limit
 * is a separate switch that acts whether or not counting is on. Since count and flags belong to
 * the whole process, counting calls must not nest or overlap.
 */
#include "support/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<bool> this_thread_only{false};
// Set only in the thread that asked for the count, so requests of other threads are passed over
// while this_thread_only is on.
thread_local bool counted_thread = false;
std::atomic<long> allocations{0};
std::atomic<std::size_t> largest_allowed{0};  // 0: any size

// Alignment 0 marks the plain forms and leads to malloc. A request is counted before the limit is
// checked, so a refused one counts too.
void* Allocate(std::size_t size, std::size_t alignment) {
  if (counting.load(std::memory_order_relaxed) && (!this_thread_only.load(std::memory_order_relaxed) || counted_thread)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
  const std::size_t limit = largest_allowed.load(std::memory_order_relaxed);
  if (limit != 0 && size > limit) return nullptr;
  // operator new must not answer null for zero bytes, which malloc(0) may do.
  if (size == 0) size = 1;
  // aligned_alloc wants a multiple of the alignment, hence the rounding up: 100 bytes at alignment
  // 64 become 163 / 64 * 64 = 128.
  return alignment <= alignof(std::max_align_t)
             ? std::malloc(size)
             : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* memory = Allocate(size, alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// Out of line, so that the compiler does not pair a free() with a new-expression it can see.
[[gnu::noinline]] void Release(void* memory) noexcept { std::free(memory); }

}  // namespace

namespace engine_test {

long CountAllocationsWhile(void (*run)(void*), void* context) {
  allocations.store(0);
  counting.store(true);
  run(context);
  counting.store(false);
  return allocations.load();
}

long CountThreadAllocationsWhile(void (*run)(void*), void* context) {
  counted_thread = true;
  this_thread_only.store(true);
  const long count = CountAllocationsWhile(run, context);
  this_thread_only.store(false);
  counted_thread = false;
  return count;
}

void FailAllocationsAbove(std::size_t bytes) { largest_allowed.store(bytes); }

}  // namespace engine_test

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
