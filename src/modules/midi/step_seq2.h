// "Step Sequencer": per pattern up to 32 steps of a note (or a rest), velocity, modulation and
// slide, played as one bar of sixteenth notes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "modules/midi/patt_seq.h"

struct StepSeqStep {
  SharedInt note = 48;  // -1 is a rest
  SharedInt velocity = 100;
  SharedInt kept = 1;   // stored, read by nothing
  SharedInt modulation = 0;
  SharedInt slide = 0;
};

class CStepSeq2 : public CPattSeq {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CStepSeq2", schema 1

  explicit CStepSeq2(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Delta-timed events on channel 0. A sliding step's note-off comes after the next note-on; a
  // step of the sliding step's own note ties to it (neither note-on nor note-off).
  void BuildPatternEvents(int pattern, MidiBar& bar) const override;
  // The current step first held to the new count.
  void SetStepCount(int count) override;
  void ClearPattern(bool refresh) override;
  // "Bar" and the current step's values.
  void RefreshEditors() override;

  // "***" for a rest, else the name and octave: 48 is "C4".
  static std::string NoteName(int note);
  // The letter in either case, "#" for a sharp, then the octave; -1 (a rest) for other letters.
  static int ParseNoteName(std::string_view text);

  StepSeqStep& StepAt(int pattern, int step);
  const StepSeqStep& StepAt(int pattern, int step) const;
  // Held to the current pattern's steps, and never below 0.
  void SelectStep(int step);
  int GetCurrentStep() const { return current_step_; }
  // The current pattern's current step; null while no pattern is current.
  const StepSeqStep* CurrentStep() const;
  // Sets a value of the current step and sends the pattern; nothing while no pattern is current.
  void SetCurrentStep(SharedInt StepSeqStep::*field, int value);

 protected:
  void SerializeSequence(platform::archive::Archive& ar, int version) override;
  // The first step is selected.
  void OnPatternChanged(bool noneChanged) override;
  void CopySteps(int from, int first, int last) override;

 private:
  std::array<std::array<StepSeqStep, kMaxSteps>, kPatternCount> patterns_;
  int current_step_ = 0;
};
