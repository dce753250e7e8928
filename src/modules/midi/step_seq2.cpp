/*
 * Keeps the note steps that the base class knows nothing of and turns one pattern into a bar of
 * MIDI events at six ticks a step. Editing goes through current_step_: SelectStep holds it within
 * the pattern, CurrentStep reads there, and SetCurrentStep writes there and sends the pattern to
 * the engine. BuildPatternEvents reads the same steps, whose fields are atomics because it may run
 * during an edit. Overrides let CPattSeq do the shared part first, except SetStepCount, which
 * first moves the current step into the new range.
 */
#include "modules/midi/step_seq2.h"

#include <algorithm>
#include <charconv>

#include "document/document_version.h"
#include "modules/midi/parameter_sequencer.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CStepSeq2::kClassRecord =
    platform::archive::ClassRecord::For<CStepSeq2>("CStepSeq2", 1);

OV_DOCUMENT_CLASS(CStepSeq2);

namespace {

constexpr int kFirstVersionWithSlide = 23;
constexpr int kSeq2VersionWithExtraField = 14;
constexpr int kModulationController = 0xB0 | 1 << 8;
// One tick short of a step's six, so a note without slide ends before the next step begins.
constexpr int kNoteLength = 5;
constexpr int kHeldOffAfterLast = 7;

// Status in the low byte, then the two data bytes: note on, note 60, velocity 100 gives 0x643C90.
int Message(int status, int d1, int d2) { return status | d1 << 8 | d2 << 16; }

void Clear(StepSeqStep& step) { step = StepSeqStep{}; }

// The values of one step, told together whenever the step or its pattern changes.
constexpr int kStepValues[] = {parameter_sequencer::kNote, parameter_sequencer::kVelocity, parameter_sequencer::kModulation,
                               parameter_sequencer::kSlide};

// Events at absolute ticks, kept as deltas.
class BarWriter {
 public:
  explicit BarWriter(MidiBar& bar) : bar_(bar) {}
  // Ticks must not go backwards, since each event stores its distance from the one before: ticks
  // 0, 5 and 6 go out as 0, 5 and 1.
  void At(int tick, int message) {
    bar_.Add(tick - last_, message);
    last_ = tick;
  }

 private:
  MidiBar& bar_;
  int last_ = 0;
};

}  // namespace

CStepSeq2::CStepSeq2(Module_Info* type) : CPattSeq(type, false) {
  for (const int type : {parameter_sequencer::kStepNum, parameter_sequencer::kNote, parameter_sequencer::kVelocity,
                         parameter_sequencer::kModulation, parameter_sequencer::kSlide}) {
    AddSequencerParameter(parameter_sequencer::kValue, type);
  }
}

// Every index yields a step, so pattern -1 would land in pattern 0; the edits check IsPattern
// first.
StepSeqStep& CStepSeq2::StepAt(int pattern, int step) {
  return patterns_[static_cast<std::size_t>(std::clamp(pattern, 0, kPatternCount - 1))]
                  [static_cast<std::size_t>(std::clamp(step, 0, kMaxSteps - 1))];
}

const StepSeqStep& CStepSeq2::StepAt(int pattern, int step) const {
  return const_cast<CStepSeq2*>(this)->StepAt(pattern, step);
}

void CStepSeq2::SerializeSequence(platform::archive::Archive& ar, int version) {
  CPattSeq::SerializeSequence(ar, version);
  // Numbers per step: 5 from version 23 on, when slide was added, and 5 in version 14, whose last
  // one is dropped; otherwise 4. With 5, 16 steps need 320 bytes.
  const int fields = 4 + (version >= kFirstVersionWithSlide ? 1 : 0) + (version == kSeq2VersionWithExtraField ? 1 : 0);
  for (int pattern = 0; pattern < kPatternCount; ++pattern) {
    if (!ar.IsLoading()) {
      ar.Write(static_cast<std::int32_t>(GetStepCount(pattern)));
      for (int s = 0; s < GetStepCount(pattern); ++s) {
        const StepSeqStep& step = StepAt(pattern, s);
        for (const SharedInt* field : {&step.note, &step.velocity, &step.modulation, &step.kept, &step.slide}) {
          ar.Write(static_cast<std::int32_t>(field->Get()));
        }
      }
      continue;
    }
    const std::uint32_t count = ar.Read<std::uint32_t>();
    ar.Require(static_cast<std::size_t>(count) * 4 * static_cast<std::size_t>(fields));
    SetStepCountOf(pattern, static_cast<int>(std::min<std::uint32_t>(count, kMaxSteps)));
    for (std::uint32_t s = 0; s < count; ++s) {
      const int note = std::clamp(ar.Read<std::int32_t>(), -1, 127);
      const int velocity = std::clamp(ar.Read<std::int32_t>(), 0, 127);
      const int modulation = std::clamp(ar.Read<std::int32_t>(), 0, 127);
      const int kept = ar.Read<std::int32_t>();
      const bool slide = version >= kFirstVersionWithSlide && ar.Read<std::int32_t>() != 0;
      if (version == kSeq2VersionWithExtraField) ar.Read<std::int32_t>();
      if (s >= kMaxSteps) continue;  // read through and dropped
      StepSeqStep& step = StepAt(pattern, static_cast<int>(s));
      step.note.Set(note);
      step.velocity.Set(velocity);
      step.modulation.Set(modulation);
      step.kept.Set(kept);
      step.slide.Set(slide ? 1 : 0);
    }
  }
}

void CStepSeq2::BuildPatternEvents(int pattern, MidiBar& bar) const {
  const int count = GetStepCount(pattern);
  if (!IsPattern(pattern) || count == 0) {
    bar.SetLength(kStepTicks);  // a bar of length 0 would never end
    return;
  }
  BarWriter out(bar);
  // -1 matches no modulation from 0 to 127, so the first step sends its value; later steps send
  // only a change.
  int previousModulation = -1;
  const StepSeqStep* held = nullptr;
  for (int s = 0; s < count; ++s) {
    const int t = s * kStepTicks;
    const StepSeqStep& step = StepAt(pattern, s);
    const int modulation = step.modulation.Get();
    if (modulation != previousModulation) out.At(t, kModulationController | modulation << 16);
    previousModulation = modulation;
    const int note = step.note.Get();
    const int velocity = step.velocity.Get();
    if (note != -1) {
      // The new note starts before the held one ends, at the same tick, so that the two overlap.
      // Steps 60 and 62 with slide, then a rest, give on 60 at tick 0, on 62 and off 60 at 6, off
      // 62 at 12. A held note met again is not restarted but goes on.
      if (held == nullptr || held->note.Get() != note) {
        out.At(t, Message(0x90, note, velocity));
        if (held != nullptr) out.At(t, Message(0x80, held->note.Get(), held->velocity.Get()));
      }
      held = nullptr;
      if (step.slide.Get() != 0) {
        held = &step;
      } else {
        out.At(t + kNoteLength, Message(0x80, note, velocity));
      }
    } else if (held != nullptr) {
      out.At(t, Message(0x80, held->note.Get(), held->velocity.Get()));
      held = nullptr;
    }
  }
  // A slide on the last step is let go one tick past the pattern's end, and the bar grows with it:
  // 16 steps then take 97 ticks instead of 96.
  const int last = (count - 1) * kStepTicks;
  if (held != nullptr) {
    out.At(last + kHeldOffAfterLast, Message(0x80, held->note.Get(), held->velocity.Get()));
    bar.SetLength(last + kHeldOffAfterLast);
  } else {
    bar.SetLength(last + kStepTicks);
  }
}

void CStepSeq2::SetStepCount(int count) {
  current_step_ = std::clamp(current_step_, 0, std::clamp(count, 1, kMaxSteps) - 1);
  NotifyValue(parameter_sequencer::kStepNum);
  CPattSeq::SetStepCount(count);
}

void CStepSeq2::RefreshEditors() {
  NotifyValue(parameter_sequencer::kBar);
  for (const int type : kStepValues) NotifyValue(type);
}

void CStepSeq2::OnPatternChanged(bool noneChanged) {
  CPattSeq::OnPatternChanged(noneChanged);
  // The old step may lie beyond the new pattern's count, so every change of pattern goes back to
  // step 0; this also tells the editors of the step values.
  SelectStep(0);
  if (!noneChanged) return;
  for (const int type : {parameter_sequencer::kStepNum, parameter_sequencer::kNote, parameter_sequencer::kVelocity,
                         parameter_sequencer::kModulation, parameter_sequencer::kSlide, parameter_sequencer::kStepCount}) {
    NotifyEditable(type);
  }
}

const StepSeqStep* CStepSeq2::CurrentStep() const {
  return IsPattern(GetCurrentPattern()) ? &StepAt(GetCurrentPattern(), current_step_) : nullptr;
}

void CStepSeq2::SetCurrentStep(SharedInt StepSeqStep::*field, int value) {
  if (!IsPattern(GetCurrentPattern())) return;
  (StepAt(GetCurrentPattern(), current_step_).*field).Set(value);
  SendPatternToEngine();
}

void CStepSeq2::ClearPattern(bool refresh) {
  CPattSeq::ClearPattern(refresh);
  if (!IsPattern(GetCurrentPattern())) return;
  for (int s = 0; s < kMaxSteps; ++s) Clear(StepAt(GetCurrentPattern(), s));
  if (refresh) RefreshEditors();
  SendPatternToEngine();
}

void CStepSeq2::CopySteps(int from, int first, int last) { CopyAcross(patterns_, from, first, last); }

// With no pattern there is no count to hold the step to, so only negatives are raised to 0; a
// pattern without steps also gives 0.
void CStepSeq2::SelectStep(int step) {
  const int count = GetStepCount(GetCurrentPattern());
  current_step_ = GetCurrentPattern() == -1 ? std::max(step, 0) : std::clamp(step, 0, std::max(count - 1, 0));
  for (const int type : kStepValues) NotifyValue(type);
  NotifyValue(parameter_sequencer::kStepNum);
}

// Octaves count from 0 at note 0, so 61 is "C#5" and 127 is "G10".
std::string CStepSeq2::NoteName(int note) {
  static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  if (note < 0) return "***";
  return kNames[note % 12] + std::to_string(note / 12);
}

// Reads what NoteName writes, in either case: "a#3" is 9 + 1 + 36 = 46. Without digits the octave
// stays 0, "C-1" comes to -12 and so to none (-1), and anything above 126 is 127. "***" fails the
// letter test and is none too.
int CStepSeq2::ParseNoteName(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return -1;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A .. G
  const char letter = static_cast<char>(text[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return -1;
  int note = kLetters[letter - 'A'];
  std::size_t rest = 1;
  if (text.size() > 1 && text[1] == '#') {
    ++note;
    rest = 2;
  }
  int octave = 0;
  std::from_chars(text.data() + rest, text.data() + text.size(), octave);
  const long value = static_cast<long>(note) + 12L * octave;
  if (value > 126) return 127;
  return value < 0 ? -1 : static_cast<int>(value);
}
