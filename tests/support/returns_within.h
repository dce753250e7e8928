// Runs work on a thread of its own and waits for it a bounded time: a call that never returns
// (a loop on the audio thread, say) fails the program instead of hanging the run.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <utility>

namespace engine_test {

template <class Work>
auto ReturnsWithin(std::chrono::seconds limit, const char* what, Work&& work) {
  auto done = std::async(std::launch::async, std::forward<Work>(work));
  if (done.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "%s never returned\n", what);
    std::_Exit(1);
  }
  return done.get();
}

}  // namespace engine_test
