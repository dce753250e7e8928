// The document half of the two pattern sequencers: 32 patterns, a tempo, a 100-entry song chain
// and the choice of pattern or song mode. The engine (ug_step_sequencer) asks it for one bar of
// MIDI at a time, on the audio thread, while the window thread may edit: what both threads read
// is kept in relaxed atomics, so a bar built during an edit may hold part of it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/control.h"
#include "modules/midi/midi_bar.h"
#include "widgets/pattern_sequencer.h"

class parameter_sequencer;
class ug_step_sequencer;

// An int that the window thread writes and the audio thread reads.
class SharedInt {
 public:
  SharedInt(int value = 0) : value_(value) {}
  SharedInt(const SharedInt& other) : value_(other.Get()) {}
  SharedInt& operator=(const SharedInt& other) {
    Set(other.Get());
    return *this;
  }
  int Get() const { return value_.load(std::memory_order_relaxed); }
  void Set(int value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<int> value_;
};

class CPattSeq : public CControl, public SequencerSource, public PatternSequencer {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CPattSeq", schema 1
  static constexpr int kPatternCount = 32;
  static constexpr int kMaxSteps = 32;
  static constexpr int kStepTicks = 6;

  explicit CPattSeq(Module_Info* type = nullptr, bool drums = false);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // After the control's fields, the sequence (SerializeSequence).
  void Serialize(platform::archive::Archive& ar) override;
  // The sequence in its archive form, for the host's chunk: the patterns, tempo, mode, chain,
  // current pattern and step counts that the panel edits and no program keeps.
  bool KeepsSessionState() const override { return true; }
  std::vector<std::uint8_t> GetSessionState() override;
  bool SetSessionState(std::span<const std::uint8_t> state) override;
  // The panel view is the sequencer's own panel; other views as any module.
  CVisualOb* CreateVisual(int viewKind) override;
  void BuildVisual(ModuleFrame& frame) override;
  // In song mode the song starts again from its first bar; the pattern goes to the engine.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // The engine's beat, and in song mode its bar.
  void Refresh() override;

  // SequencerSource: values held to their ranges, since archives may hold anything.
  int GetCurrentPattern() const override { return HeldPattern(current_pattern_.Get()); }
  bool IsSongMode() const override { return mode_.Get() != 0; }
  int GetChainEntry(int bar) const override;
  // Nothing: only the sequencer types have patterns.
  void BuildPatternEvents(int, MidiBar&) const override {}

  // Above 30 becomes 31, below -1 is -1 (none). In song mode the bar's chain entry follows.
  void SetPattern(int pattern);
  void SetBar(int bar);
  void SetTempo(float bpm);
  void SetMode(bool song);
  int GetBar() const { return bar_; }
  float GetTempo() const { return tempo_.load(std::memory_order_relaxed); }
  float GetBeat() const { return beat_; }
  int GetStepCount(int pattern) const;
  bool IsDrums() const { return drums_; }

  // The current pattern's step count, 1 .. 32.
  virtual void SetStepCount(int count);
  void ClearPattern(bool refresh) override;
  // The source's pattern into the targets, which are held to 0 .. 31; then the editors are
  // refreshed and the pattern goes to the engine.
  void CopyPattern(int from, int first, int last) final;
  // The engine rebuilds its bar from the next bar on, at the current tempo.
  void SendPatternToEngine();
  // The pattern-copy dialog, opening on the current pattern; each copy it asks for is made.
  void ShowPatternCopyDialog() override;
  // The commands of a pattern button's menu are the module's.
  void OnPatternMenuCommand(int viewKind, int commandId) override { OnMenuCommand(viewKind, commandId); }
  CUG& GetModule() override { return *this; }

 protected:
  static int HeldPattern(int pattern) { return pattern < -1 ? -1 : pattern > kPatternCount - 1 ? kPatternCount - 1 : pattern; }
  static bool IsPattern(int pattern) { return pattern >= 0 && pattern < kPatternCount; }
  // Told after the current pattern changed; true when it became or stopped being none.
  virtual void OnPatternChanged(bool noneChanged);
  // Tempo, mode, chain and (from version 25) the current pattern, as the document of that version
  // holds them; the sequencer types add their patterns.
  virtual void SerializeSequence(platform::archive::Archive& ar, int version);
  // The sequencer's own per-pattern steps, for CopyPattern.
  virtual void CopySteps(int /*from*/, int /*first*/, int /*last*/) {}
  // The source pattern's entry of a per-pattern array into the targets, held to 0 .. 31.
  template <class PerPattern>
  static void CopyAcross(PerPattern& patterns, int from, int first, int last) {
    if (!IsPattern(from)) return;
    for (int pattern = first < 0 ? 0 : first; pattern <= last && pattern < kPatternCount; ++pattern) {
      patterns[static_cast<std::size_t>(pattern)] = patterns[static_cast<std::size_t>(from)];
    }
  }
  // Step counts as an archive holds them: above 32 reads 32, below 0 reads 0.
  void SetStepCountOf(int pattern, int count);
  ug_step_sequencer* Engine() const;

  // The module owns it; the sequencer tells it of changes.
  void AddSequencerParameter(int kind, int type);
  // Tells the editors of the sequencer value of that type that it changed (its editability).
  void NotifyValue(int type) const;
  void NotifyEditable(int type) const;
  // Tells the editors of every parameter of that kind that its value changed.
  void NotifyKind(int kind) const;

 private:
  parameter_sequencer* FindValue(int type) const;
  // The editors and the engine after a sequence was read into a module in use.
  void ShowRestoredSequence();

  int bar_ = 0;
  SharedInt mode_ = 0;
  std::atomic<float> tempo_{120.0f};
  std::array<SharedInt, kChainLength> chain_;
  std::array<SharedInt, kPatternCount> step_counts_;
  SharedInt current_pattern_ = 1;
  bool drums_;
  float beat_ = 0.0f;
  std::vector<parameter_sequencer*> parameters_;
};
