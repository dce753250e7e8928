/*
 * Keeps one row mask per step of each pattern and turns a pattern into timed MIDI events. Panel
 * edits arrive through SelectRow and SetStepBit, which change the state, mark the document
 * modified and send the pattern to the engine. BuildPatternEvents reads the same masks back
 * through GetMask on the audio thread. Mask access by pattern and step goes through MaskAt, which
 * clamps both indexes.
 */
#include "modules/midi/drum_seq.h"

#include <algorithm>

#include "modules/midi/parameter_sequencer.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CDrumSeq::kClassRecord =
    platform::archive::ClassRecord::For<CDrumSeq>("CDrumSeq", 1);

OV_DOCUMENT_CLASS(CDrumSeq);

const std::array<DrumSeqRow, CDrumSeq::kRowCount> CDrumSeq::kRows{{
    {-1, "Accent", "AC"},     {35, "Kick", "BD"},      {38, "Elec Snare", "SD"}, {45, "Low tom", "LT"},
    {47, "Mid tom", "MT"},    {50, "Hi tom", "HT"},    {37, "Rim shot", "RS"},   {39, "Clap", "CP"},
    {56, "Cow Bell", "CB"},   {49, "Crash", "CR"},     {51, "Ride", "RD"},       {42, "Closed HH", "CH"},
    {46, "Open HH", "OH"},    {62, "High Conga", "HC"}, {64, "Low Conga", "LC"}, {54, "Tamb", "TB"},
    {75, "Claves", "CL"},
}};

namespace {

// Bit n of a mask stands for entry n of kRows, so these must move with the table: 1 << 12 is entry
// 12, "Open HH", note 46.
constexpr int kKick = 1 << 1;
constexpr int kSnare = 1 << 2;
constexpr int kOpenHiHat = 1 << 12;
constexpr int kAccent = 1;

// Kick on every fourth step of the first 16, snare added on 4 and 12, open hi-hat halfway between.
// Odd steps and steps 16 to 31 start empty.
int DefaultMask(int step) {
  switch (step) {
    case 0:
    case 8: return kKick;
    case 4:
    case 12: return kKick | kSnare;
    case 2:
    case 6:
    case 10:
    case 14: return kOpenHiHat;
    default: return 0;
  }
}

}  // namespace

CDrumSeq::CDrumSeq(Module_Info* type) : CPattSeq(type, true) {
  for (int pattern = 0; pattern < kPatternCount; ++pattern) {
    for (int step = 0; step < kMaxSteps; ++step) MaskAt(pattern, step).Set(DefaultMask(step));
  }
  // The second argument comes back as the parameter's type_, which it passes on as the step of a
  // cell or the row of a button.
  for (int step = 0; step < kCellCount; ++step) AddSequencerParameter(parameter_sequencer::kCell, step);
  for (int row = 0; row < kRowCount; ++row) AddSequencerParameter(parameter_sequencer::kRowButton, row);
}

void CDrumSeq::RefreshEditors() {
  NotifyValue(parameter_sequencer::kBar);
  NotifyKind(parameter_sequencer::kCell);
  NotifyKind(parameter_sequencer::kRowButton);
}

void CDrumSeq::OnPatternChanged(bool noneChanged) {
  CPattSeq::OnPatternChanged(noneChanged);
  // Beyond refreshing the cells, this marks the document modified and sends the pattern to the
  // engine.
  SelectRow(selected_row_);
}

SharedInt& CDrumSeq::MaskAt(int pattern, int step) {
  return masks_[static_cast<std::size_t>(std::clamp(pattern, 0, kPatternCount - 1))]
               [static_cast<std::size_t>(std::clamp(step, 0, kMaxSteps - 1))];
}

// The cast only lets a const method share MaskAt's clamping; nothing is written.
int CDrumSeq::GetMask(int pattern, int step) const { return const_cast<CDrumSeq*>(this)->MaskAt(pattern, step).Get(); }

void CDrumSeq::SerializeSequence(platform::archive::Archive& ar, int version) {
  CPattSeq::SerializeSequence(ar, version);
  for (int pattern = 0; pattern < kPatternCount; ++pattern) {
    if (!ar.IsLoading()) {
      ar.Write(static_cast<std::int32_t>(GetStepCount(pattern)));
      // Only the steps within the pattern's count are stored; masks past it are not saved.
      for (int step = 0; step < GetStepCount(pattern); ++step) ar.Write(static_cast<std::int32_t>(GetMask(pattern, step)));
      continue;
    }
    const std::uint32_t count = ar.Read<std::uint32_t>();
    ar.Require(static_cast<std::size_t>(count) * 4);
    SetStepCountOf(pattern, static_cast<int>(std::min<std::uint32_t>(count, kMaxSteps)));
    // Runs over the whole stored count, even past 32, so that the next pattern is read from its
    // own start.
    for (std::uint32_t step = 0; step < count; ++step) {
      const std::int32_t mask = ar.Read<std::int32_t>();
      if (step < kMaxSteps) MaskAt(pattern, static_cast<int>(step)).Set(mask);  // past 32: dropped
    }
  }
}

void CDrumSeq::BuildPatternEvents(int pattern, MidiBar& bar) const {
  const int count = GetStepCount(pattern);
  if (!IsPattern(pattern) || count == 0) {
    // Without a pattern or steps the bar still lasts one step, not zero ticks.
    bar.SetLength(kStepTicks);
    return;
  }
  // The tick of the last event added, since events carry distances, not positions. With a kick on
  // step 0 and a hi-hat on step 2, the deltas are 0, 1, 2 * kStepTicks - 1 and 1.
  int last = 0;
  for (int step = 0; step < count; ++step) {
    const int t = step * kStepTicks;
    const int mask = GetMask(pattern, step);
    const int velocity = (mask & kAccent) != 0 ? 110 : 90;
    // All note-ons of a step come before its note-offs, which keeps the ticks rising and the
    // deltas from going negative.
    for (int status : {0x90, 0x80}) {
      const int at = status == 0x90 ? t : t + 1;
      for (int row = 1; row < kRowCount; ++row) {
        if ((mask & 1 << row) == 0) continue;
        // A plain kick's note-on is 0x90 | 35 << 8 | 90 << 16, or 0x5A2390. Row 0 never gets here,
        // as its note is -1.
        bar.Add(at - last, status | kRows[static_cast<std::size_t>(row)].note << 8 | velocity << 16);
        last = at;
      }
    }
  }
  bar.SetLength(kStepTicks * count);
}

void CDrumSeq::ClearPattern(bool refresh) {
  CPattSeq::ClearPattern(refresh);
  if (!IsPattern(GetCurrentPattern())) return;
  // Clears all 32 steps, so raising the step count later brings no old hits back.
  for (int step = 0; step < kMaxSteps; ++step) MaskAt(GetCurrentPattern(), step).Set(0);
  if (refresh) RefreshEditors();
  SendPatternToEngine();
}

void CDrumSeq::CopySteps(int from, int first, int last) { CopyAcross(masks_, from, first, last); }

void CDrumSeq::SelectRow(int row) {
  selected_row_ = std::clamp(row, 0, kRowCount - 1);
  SetDocumentModified();
  RefreshEditors();
  SendPatternToEngine();
}

bool CDrumSeq::GetStepBit(int step) const {
  return IsPattern(GetCurrentPattern()) && (GetMask(GetCurrentPattern(), step) & 1 << selected_row_) != 0;
}

void CDrumSeq::SetStepBit(int step, bool on) {
  if (!IsPattern(GetCurrentPattern())) return;
  SharedInt& mask = MaskAt(GetCurrentPattern(), step);
  // Touches the selected row's bit alone: mask 6 (kick and snare) with row 1 switched off becomes
  // 4.
  mask.Set(on ? mask.Get() | 1 << selected_row_ : mask.Get() & ~(1 << selected_row_));
  SendPatternToEngine();
  SetDocumentModified();
}
