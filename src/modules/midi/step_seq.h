// The step sequencer of old documents, read so that they load: nothing plays it, and it keeps
// what it read only to store it again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/cug.h"

class CStepSeq : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CStepSeq", schema 1

  explicit CStepSeq(Module_Info* type = nullptr) : CUG(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;

  struct Step {
    std::int32_t note = 0, velocity = 0, modulation = 0, kept = 0;
  };
  const std::vector<std::vector<Step>>& GetPatterns() const { return patterns_; }
  float GetTempo() const { return tempo_; }

 private:
  std::array<std::int32_t, 4> settings_{10, 10, 100, 100};
  float tempo_ = 120.0f;
  std::vector<std::vector<Step>> patterns_;
  std::int32_t mode_ = 0;
  std::vector<std::int32_t> chain_;
};
