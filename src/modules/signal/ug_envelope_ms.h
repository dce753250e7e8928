// "Multistage Env": a gate-driven envelope whose segments come from its panel's segment table
// (modules/signal/envelope_segments.h). Each segment is a linear ramp to its level at its rate;
// the sustain entry holds while the gate is high; a falling gate elsewhere jumps to the end
// entry. Notice 7 takes the newest table, gliding to a changed sustain level.
#pragma once

#include <memory>
#include <vector>

#include "modules/signal/envelope_segments.h"
#include "modules/signal/ug_envelope_base.h"

class ug_envelope_ms : public ug_envelope_base {
 public:
  enum Plug { kGate, kOverallLevel, kSignalOut, kIgnoreProgramChange };
  static constexpr int kNewTable = 7;  // panel notice

  ug_envelope_ms();
  // Gives its record back.
  ~ug_envelope_ms() override;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_envelope_ms>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandleUiNotify(int code, int value) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void SetupStage() override;

  // The record this module holds (null before its first load).
  const SegmentTableRecords::Record* GetHeldRecord() const { return held_; }

 private:
  // Gives back the held record and takes the newest; derives the end and sustain stages.
  void LoadSegments();
  void Reload();
  const EnvelopeSegment& Entry(int stage) const;

  const SegmentTableRecords::Record* held_ = nullptr;
  const EnvelopeSegment* table_ = nullptr;
  int table_size_ = 0;
};
