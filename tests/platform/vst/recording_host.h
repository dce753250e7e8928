// A host object that records which requests its plug-in made, for routing tests.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/vst/hosted_effect.h"

// Stores the opcode of each request in order and answers only the version, with a value chosen at
// construction. A mutex guards the list, and requests() returns a copy.
class RecordingHost : public ov::vst::HostedEffect {
 public:
  explicit RecordingHost(VstIntPtr versionAnswer = 2300) : versionAnswer_(versionAnswer) {}
  // Unloading here, while the mutex and list still exist, lets requests made during closing be
  // recorded.
  ~RecordingHost() override { unload(); }

  std::vector<VstInt32> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  long count(VstInt32 opcode) const {
    const auto all = requests();
    return std::count(all.begin(), all.end(), opcode);
  }

 protected:
  VstIntPtr handleHostCallback(VstInt32 opcode, VstInt32, VstIntPtr, void*, float) override {
    std::lock_guard lock(mutex_);
    requests_.push_back(opcode);
    return opcode == audioMasterVersion ? versionAnswer_ : 0;
  }

 private:
  VstIntPtr versionAnswer_;
  mutable std::mutex mutex_;
  std::vector<VstInt32> requests_;
};
