// "Drum Sequencer": per pattern up to 32 steps of a row mask: bit 0 accents the step, bits 1 to
// 16 sound the drum rows of the table.
#pragma once

#include <array>
#include <cstdint>

#include "modules/midi/patt_seq.h"

struct DrumSeqRow {
  int note;  // -1: the accent row has none
  const char* name;
  const char* short_name;
};

class CDrumSeq : public CPattSeq {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CDrumSeq", schema 1
  static constexpr int kRowCount = 17;
  static const std::array<DrumSeqRow, kRowCount> kRows;
  // The panel edits the cells of the first 16 steps.
  static constexpr int kCellCount = 16;

  explicit CDrumSeq(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Each step's notes on together, off a tick later; velocity 110 on an accented step, else 90.
  void BuildPatternEvents(int pattern, MidiBar& bar) const override;
  void ClearPattern(bool refresh) override;
  // "Bar", the cells and the row selectors.
  void RefreshEditors() override;

  static int GetDrumCount() { return kRowCount; }
  void SelectRow(int row);
  int GetSelectedRow() const { return selected_row_; }
  // The selected row's cell of the step in the current pattern.
  bool GetStepBit(int step) const;
  void SetStepBit(int step, bool on);
  int GetMask(int pattern, int step) const;

 protected:
  void SerializeSequence(platform::archive::Archive& ar, int version) override;
  // The selected row again, so that the cells show the new pattern.
  void OnPatternChanged(bool noneChanged) override;
  void CopySteps(int from, int first, int last) override;

 private:
  SharedInt& MaskAt(int pattern, int step);

  int selected_row_ = 1;
  std::array<std::array<SharedInt, kMaxSteps>, kPatternCount> masks_;
};
