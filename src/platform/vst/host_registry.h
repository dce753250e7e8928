// The process-wide list of host objects that route plug-in callbacks. Callbacks may come from any
// thread, the audio thread included, so lookups take no lock: each slot is one atomic pointer with
// a count of the callbacks answering through it, and removal waits until that count is zero.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/vst/aeffect.h"

namespace ov::vst {

class HostedEffect;

class HostRegistry {
 public:
  static constexpr std::size_t capacity = 1024;

  // A found host, kept from removal while this lives.
  class Lease {
   public:
    Lease() = default;
    Lease(Lease&& other) noexcept : host_(other.host_), busy_(other.busy_) { other.busy_ = nullptr; }
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (busy_ != nullptr) busy_->fetch_sub(1);
    }
    HostedEffect* get() const { return host_; }

   private:
    friend class HostRegistry;
    Lease(HostedEffect* host, std::atomic<int>* busy) : host_(host), busy_(busy) {}
    HostedEffect* host_ = nullptr;
    std::atomic<int>* busy_ = nullptr;
  };

  static HostRegistry& instance();

  // Answers the slot taken; throws std::length_error when every slot is in use.
  std::size_t add(HostedEffect* host);
  // Empties the slot, then waits until no callback answers through it. Never from inside a
  // callback of the host being removed.
  void remove(std::size_t slot);

  // The host holding effect; failing that, the first host whose plug-in is still inside its entry
  // point (it has no effect yet, and may call back with a null or unknown one); else none.
  Lease find(const AEffect* effect);

 private:
  struct Slot {
    std::atomic<HostedEffect*> host{nullptr};
    std::atomic<int> busy{0};
  };

  template <class Test>
  Lease findFirst(Test test);

  std::array<Slot, capacity> slots_{};
  std::atomic<std::size_t> used_{0};  // slots at and above this have never been taken
};

}  // namespace ov::vst
