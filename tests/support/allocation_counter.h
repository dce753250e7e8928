// Counts the allocations a piece of code makes. A test program that compiles in
// allocation_counter.cpp replaces the global allocation functions with counting ones (so it must
// be a program of its own); every other program never sees them.
#pragma once

#include <cstddef>
#include <type_traits>

namespace engine_test {

// Allocations made while the function runs, on any thread.
long CountAllocationsWhile(void (*run)(void*), void* context);

// Allocations made by the calling thread only while the function runs.
long CountThreadAllocationsWhile(void (*run)(void*), void* context);

// From now on allocations of more than that many bytes fail (operator new throws, the nothrow
// forms answer null); 0 lifts the limit.
void FailAllocationsAbove(std::size_t bytes);

template <class Function>
long CountAllocations(Function&& run) {
  using Callable = std::remove_reference_t<Function>;
  return CountAllocationsWhile([](void* f) { (*static_cast<Callable*>(f))(); }, &run);
}

template <class Function>
long CountThreadAllocations(Function&& run) {
  using Callable = std::remove_reference_t<Function>;
  return CountThreadAllocationsWhile([](void* f) { (*static_cast<Callable*>(f))(); }, &run);
}

}  // namespace engine_test
