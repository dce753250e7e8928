// An engine control that records what reaches it: the program values it is asked to load and
// the normalised values that controllers set. Its own value is whatever the test gives it.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_control.h"

namespace engine_test {

class RecordingControl : public ug_control {
 public:
  struct Load {
    int program;
    bool announce;
    bool operator==(const Load&) const = default;
  };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<RecordingControl>(); }
  void LoadPatchValue(int program, bool announce) override { loads.push_back({program, announce}); }
  bool SetValueNormalised(float normalised) override {
    received.push_back(normalised);
    return true;
  }
  float GetValueNormalised() const override { return value; }

  std::vector<Load> loads;
  std::vector<float> received;
  float value = 0.0f;
};

}  // namespace engine_test
