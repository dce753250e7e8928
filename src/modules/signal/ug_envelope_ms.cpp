#include "modules/signal/ug_envelope_ms.h"

#include <algorithm>
#include <cstdint>

#include "engine/connector.h"
#include "engine/module_document.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_envelope_ms);

namespace {

// Played by a module whose document gives no table: the end, at once.
constexpr EnvelopeSegment kEmptyTable[] = {{0.0f, 10.0f, envelope_flag::kEnd}};

// Stage numbers are 16-bit.
constexpr int kMostEntries = INT16_MAX;

SegmentTableRecords* TablesOf(ModuleDocument* document) {
  auto* source = dynamic_cast<SegmentTableSource*>(document);
  return source != nullptr ? &source->GetSegmentTables() : nullptr;
}

}  // namespace

ug_envelope_ms::ug_envelope_ms() {
  table_ = kEmptyTable;
  table_size_ = 1;
  sustain_stage_ = 0;
  end_stage_ = 0;
  current_stage_ = 0;
  stage_slots_ = 1;
}

ug_envelope_ms::~ug_envelope_ms() { SegmentTableRecords::Release(held_); }

void ug_envelope_ms::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Gate", DR_IN, PT_AUDIO, "1", "", 1,
                            "Triggers the Attack phase when greater then 0 V ");
  declarations.emplace_back(nullptr, "Overall Level", DR_IN, PT_AUDIO, "10", "", 1,
                            "Controls the overall output level.  Handy for adding Velocity sensitivity");
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "0", "", 0, "");
  declarations.emplace_back(&IgnoreProgramChangeVariable(), "Ignore Program Change", DR_PARAMETER, PT_BOOL, "0", "",
                            0, "Prevents this control responding to patch changes from 'Patch Select' module");
}

void ug_envelope_ms::Open() {
  // Voice clones run after the voice-0 module.
  if (HasFlag(ug_flags::kClone)) SetSortOrder(GetSortOrder() - 1);
  ug_envelope_base::Open();
  increment_ = 0.0f;
  holding_ = true;
  current_stage_ = -1;
  LoadSegments();
  current_stage_ = static_cast<short>(EndStage());
  SetupStage();
}

void ug_envelope_ms::LoadSegments() {
  SegmentTableRecords* tables = TablesOf(GetDocument());
  const SegmentTableRecords::Record* taken = tables != nullptr ? tables->Take(held_) : nullptr;
  if (tables == nullptr) SegmentTableRecords::Release(held_);
  held_ = taken;
  if (held_ != nullptr && !held_->payload.empty()) {
    table_ = held_->payload.data();
    table_size_ = static_cast<int>(std::min<std::size_t>(held_->payload.size(), kMostEntries));
  } else {
    table_ = kEmptyTable;
    table_size_ = 1;
  }
  int end = table_size_ - 1;
  for (int i = 0; i < table_size_; ++i) {
    if (table_[i].flag == envelope_flag::kEnd) {
      end = i;
      break;
    }
  }
  int sustain = end;
  for (int i = 0; i < end; ++i) {
    if (table_[i].flag == envelope_flag::kSustain) sustain = i;
  }
  end_stage_ = static_cast<short>(end);
  sustain_stage_ = static_cast<short>(sustain);
  stage_slots_ = static_cast<short>(end + 1);
}

const EnvelopeSegment& ug_envelope_ms::Entry(int stage) const {
  return table_[std::clamp(stage, 0, table_size_ - 1)];
}

void ug_envelope_ms::HandleUiNotify(int code, int value) {
  if (code != kNewTable) {
    ug_envelope_base::HandleUiNotify(code, value);
    return;
  }
  // Before it opens the module takes its table in Open.
  if (HasFlag(ug_flags::kOpen)) Reload();
}

void ug_envelope_ms::Reload() {
  Resume();
  LoadSegments();
  current_stage_ = static_cast<short>(std::min<int>(current_stage_, EndStage()));
  // Only a note that holds the sustain glides: an idle or released envelope whose stage number
  // happens to be the new table's sustain stage stays silent.
  if (!released_ && current_stage_ == sustain_stage_ && Entry(current_stage_).level != target_) {
    increment_ = 1.0f;
    holding_ = false;
    ChooseGateRoutine();
  }
  if (current_stage_ < EndStage() || level_ != 0.0f) SetupStage();
}

void ug_envelope_ms::HandlePlugState(sample_clock, connector& from, state_type) {
  // Any change runs the stages again: a hold that slept takes a new overall level too.
  ChooseGateRoutine();
  if (&from.GetDestination() == &GatePlug() && !IsGateStreaming()) ApplyGate(gate_[GetSamplePosition()]);
  SetupStage();
}

void ug_envelope_ms::SetupStage() {
  state_type state = ST_RUN;
  if (holding_) {
    if (IsOverallStreaming()) {
      SetStageRoutine(&ug_envelope_ms::ScaledHoldStage);
    } else {
      // The hold takes the overall level it has now: as it begins, or as a moving one stops.
      overall_level_ = CurrentOverall();
      SetStageRoutine(&ug_envelope_ms::StaticStage);
      ResetSleepCounter();
      state = ST_STOP;
    }
  } else {
    if (cut_) {
      target_ = 0.0f;
      increment_ = level_ * kCutFadeRate;
    } else {
      const EnvelopeSegment& entry = Entry(current_stage_);
      increment_ = entry.rate / GetAudioMaster()->GetSampleRate();
      target_ = entry.level;
    }
    StartLinearRamp();
  }
  SetOutputState(state);
}
