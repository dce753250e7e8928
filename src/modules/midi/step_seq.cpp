/*
 * Reads an old sequencer's settings, patterns, tempo, mode and chain and writes them back in the
 * same order, so the two branches of Serialize must change together. Counts go through ReadCount
 * before anything is appended for them. The numbers are kept as they were read, without being held
 * to a range.
 */
#include "modules/midi/step_seq.h"

#include "document/document_version.h"

const platform::archive::ClassRecord CStepSeq::kClassRecord =
    platform::archive::ClassRecord::For<CStepSeq>("CStepSeq", 1);

namespace {

constexpr int kVersionWithExtraField = 14;

// Reads a count of entries of at least entrySize bytes each, refusing one the bytes cannot hold.
std::uint32_t ReadCount(platform::archive::Archive& ar, std::size_t entrySize) {
  const std::uint32_t count = ar.Read<std::uint32_t>();
  ar.Require(static_cast<std::size_t>(count) * entrySize);
  return count;
}

}  // namespace

void CStepSeq::Serialize(platform::archive::Archive& ar) {
  CUG::Serialize(ar);
  if (!ar.IsLoading()) {
    for (const std::int32_t setting : settings_) ar.Write(setting);
    ar.Write(static_cast<std::uint32_t>(patterns_.size()));
    ar.Write(tempo_);
    for (const std::vector<Step>& pattern : patterns_) {
      ar.Write(static_cast<std::uint32_t>(pattern.size()));
      for (const Step& step : pattern) {
        for (const std::int32_t field : {step.note, step.velocity, step.modulation, step.kept}) ar.Write(field);
      }
    }
    ar.Write(mode_);
    ar.Write(static_cast<std::uint32_t>(chain_.size()));
    for (const std::int32_t entry : chain_) ar.Write(entry);
    return;
  }
  // Only version 14 has a fifth number per step, so a step takes 20 bytes there and 16 elsewhere.
  // The fifth is read to reach the next step and dropped; storing writes four.
  const bool extra = GetDocumentVersion() == kVersionWithExtraField;
  for (std::int32_t& setting : settings_) setting = ar.Read<std::int32_t>();
  // Four bytes is the least a pattern can take: its own step count, with no steps after it.
  const std::uint32_t patternCount = ReadCount(ar, 4);
  tempo_ = ar.Read<float>();
  patterns_.clear();
  for (std::uint32_t p = 0; p < patternCount; ++p) {
    std::vector<Step>& pattern = patterns_.emplace_back();
    const std::uint32_t steps = ReadCount(ar, extra ? 20 : 16);
    for (std::uint32_t s = 0; s < steps; ++s) {
      Step& step = pattern.emplace_back();
      for (std::int32_t* field : {&step.note, &step.velocity, &step.modulation, &step.kept}) *field = ar.Read<std::int32_t>();
      if (extra) ar.Read<std::int32_t>();
    }
  }
  mode_ = ar.Read<std::int32_t>();
  const std::uint32_t chainLength = ReadCount(ar, 4);
  chain_.clear();
  for (std::uint32_t i = 0; i < chainLength; ++i) chain_.push_back(ar.Read<std::int32_t>());
}
