/*
 * Presents one item of a sequencer to a panel editor: a drum cell, a row button or a named value,
 * told apart by kind_ and type_. Editors read and write it as a float or as text, and both ways go
 * straight to sequencer_, which holds the data. What belongs to one sort of sequencer is reached
 * by a dynamic_cast; on another sort it reads as zero or empty text and writes to it change
 * nothing. The setters then notify, so that editors show the value as held.
 */
#include "modules/midi/parameter_sequencer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "base/utility.h"
#include "document/visual_factory.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq2.h"
#include "platform/os/numbers.h"

namespace {

// The order counts: entry 1 is song mode, matching the 0 or 1 that GetValueText gives for the
// mode.
constexpr const char* kModeList = "Patt Mode,Song Mode";
constexpr int kModeComboLines = 8;

struct ValueInfo {
  const char* name;
  int dataType;
  const char* list;
};

// Indexed by type_, so the entries must stay in the order of the type constants.
constexpr ValueInfo kValues[] = {
    {"BPM", PT_FLOAT, ""},
    {"StepNum", PT_ENUM, "range 0,99"},
    {"StepCount", PT_ENUM, "range 1,32"},
    {"Bar", PT_ENUM, "range 0,99"},
    {"Pattern", PT_ENUM, "range -1,99"},
    {"Note", PT_ENUM, kModeList},
    {"Velocity", PT_ENUM, kModeList},
    {"Modulation", PT_ENUM, kModeList},
    {"Mode", PT_ENUM, kModeList},
    {"Beat", PT_BOOL, ""},
    {"Slide", PT_BOOL, ""},
};

// Null for cells, row buttons and types outside the table; the callers then fall back to an empty
// text or PT_FLOAT.
const ValueInfo* InfoOf(int kind, int type) {
  if (kind != parameter_sequencer::kValue || type < 0 || type >= static_cast<int>(std::size(kValues))) return nullptr;
  return &kValues[type];
}

// The leading number of the text (after blanks and a plus sign), or false when there is none.
bool ReadNumber(const std::string& text, double& number) {
  // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first. It
  // stops at the first character that does not fit: " +120.5 bpm" reads as 120.5.
  const char* first = text.data();
  const char* const last = text.data() + text.size();
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  if (first != last && *first == '+') ++first;
  return std::from_chars(first, last, number).ec == std::errc{};
}

// Holds typed numbers to the range of a MIDI data byte: 200 becomes 127.
int MidiValue(const std::string& text) { return std::clamp(StringToInt(text, 10), 0, 127); }

}  // namespace

CVisualOb* parameter_sequencer::CreateEditor() {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  // Without a visual factory there is no editor, so callers must expect null.
  if (visuals == nullptr) return nullptr;
  if (kind_ == kCell) return visuals->CreateToggleButton(*this, "button");
  if (kind_ == kRowButton) {
    // The clamp keeps the index inside the row table whatever type_ holds.
    const std::size_t row = static_cast<std::size_t>(std::clamp(type_, 0, CDrumSeq::kRowCount - 1));
    return visuals->CreateTextButton(*this, CDrumSeq::kRows[row].short_name);
  }
  switch (type_) {
    case kStepNum:
    case kBar:
    case kPattern: return visuals->CreateRangeEditor(*this);
    case kMode: return visuals->CreateComboBox(*this, kModeComboLines);
    case kBeat: return visuals->CreateIndicator(*this, "led");
    case kSlide: return visuals->CreateToggleButton(*this, "button_sm");
    // Tempo, step count, note, velocity and modulation are typed as text.
    default: return visuals->CreateEditBox(*this, false);
  }
}

float parameter_sequencer::GetValueNormalised() const {
  if (kind_ == kCell) {
    // Casting the pointer gives null for another sequencer, where casting the reference would
    // throw.
    const auto* drums = dynamic_cast<const CDrumSeq*>(&sequencer_);
    return drums != nullptr && drums->GetStepBit(type_) ? 1.0f : 0.0f;
  }
  if (kind_ == kRowButton) {
    const auto* drums = dynamic_cast<const CDrumSeq*>(&sequencer_);
    return drums != nullptr && drums->GetSelectedRow() == type_ ? 1.0f : 0.0f;
  }
  switch (type_) {
    // The tempo passes as it is, not scaled to 0..1; SetValueNormalised takes it the same way.
    case kBpm: return sequencer_.GetTempo();
    case kBeat: return sequencer_.GetBeat();
    case kSlide: {
      const auto* steps = dynamic_cast<const CStepSeq2*>(&sequencer_);
      const StepSeqStep* step = steps != nullptr ? steps->CurrentStep() : nullptr;
      return step != nullptr ? static_cast<float>(step->slide.Get()) : 0.0f;
    }
    // The remaining values have no float form here and are read through GetValueText.
    default: return 0.0f;
  }
}

void parameter_sequencer::SetValueNormalised(float normalised) {
  if (kind_ == kCell || kind_ == kRowButton) {
    if (auto* drums = dynamic_cast<CDrumSeq*>(&sequencer_)) {
      if (kind_ == kCell) {
        drums->SetStepBit(type_, normalised > 0.5f);
      } else {
        // The value is ignored: a press and a release both select the row. Selecting refreshes all
        // the row buttons, so the one selected before goes off.
        drums->SelectRow(type_);
      }
    }
  } else if (type_ == kBpm) {
    sequencer_.SetTempo(normalised);
  } else if (type_ == kSlide) {
    if (auto* steps = dynamic_cast<CStepSeq2*>(&sequencer_)) {
      steps->SetCurrentStep(&StepSeqStep::slide, normalised > 0.5f ? 1 : 0);
    }
  }
  NotifyValueChanged();
}

bool parameter_sequencer::IsValueEditable() const {
  // Cells stay editable even without a pattern; SetStepBit itself then drops the edit.
  if (kind_ != kValue) return true;
  switch (type_) {
    case kStepNum:
    case kStepCount:
    case kNote:
    case kVelocity:
    case kModulation:
    // These belong to a pattern, and -1 means that none is current.
    case kSlide: return sequencer_.GetCurrentPattern() != -1;
    case kBar: return sequencer_.IsSongMode();
    default: return true;
  }
}

std::string parameter_sequencer::GetValueText() const {
  if (kind_ != kValue) return {};
  const auto* steps = dynamic_cast<const CStepSeq2*>(&sequencer_);
  // Null on a sequencer without such steps, and the step values below then give empty text.
  const StepSeqStep* step = steps != nullptr ? steps->CurrentStep() : nullptr;
  switch (type_) {
    case kBpm: return platform::os::FormatFixed(sequencer_.GetTempo(), 1, 3);
    case kStepNum: return steps != nullptr ? IntToText(steps->GetCurrentStep()) : std::string();
    case kStepCount: return IntToText(sequencer_.GetStepCount(sequencer_.GetCurrentPattern()));
    case kBar: return IntToText(sequencer_.GetBar());
    case kPattern: return IntToText(sequencer_.GetCurrentPattern());
    case kNote: return step != nullptr ? CStepSeq2::NoteName(step->note.Get()) : std::string();
    case kVelocity: return step != nullptr ? IntToText(step->velocity.Get()) : std::string();
    case kModulation: return step != nullptr ? IntToText(step->modulation.Get()) : std::string();
    case kMode: return IntToText(sequencer_.IsSongMode() ? 1 : 0);
    case kSlide: return step != nullptr ? IntToText(step->slide.Get()) : std::string();
    default: return {};
  }
}

void parameter_sequencer::SetValueText(const std::string& text) {
  if (kind_ != kValue) return;
  auto* steps = dynamic_cast<CStepSeq2*>(&sequencer_);
  switch (type_) {
    case kBpm: {
      double bpm = 0.0;
      // from_chars also reads "inf" and "nan", so a parsed number must still prove finite before
      // it becomes the tempo. Refused text leaves the old tempo and sends no notice.
      if (!ReadNumber(text, bpm) || !std::isfinite(bpm)) return;
      sequencer_.SetTempo(static_cast<float>(bpm));
      break;
    }
    case kStepNum:
      if (steps != nullptr) steps->SelectStep(StringToInt(text, 10));
      break;
    case kStepCount: sequencer_.SetStepCount(StringToInt(text, 10)); break;
    case kBar: sequencer_.SetBar(StringToInt(text, 10)); break;
    case kPattern: sequencer_.SetPattern(StringToInt(text, 10)); break;
    case kNote:
      // The member pointer picks which field of the current step is set, so note, velocity,
      // modulation and slide share one setter.
      if (steps != nullptr) steps->SetCurrentStep(&StepSeqStep::note, CStepSeq2::ParseNoteName(text));
      break;
    case kVelocity:
      if (steps != nullptr) steps->SetCurrentStep(&StepSeqStep::velocity, MidiValue(text));
      break;
    case kModulation:
      if (steps != nullptr) steps->SetCurrentStep(&StepSeqStep::modulation, MidiValue(text));
      break;
    // Reads back what GetValueText writes: "1" is song mode, "0" pattern mode.
    case kMode: sequencer_.SetMode(StringToDouble(text) > 0.5); break;
    default: return;  // "Beat" and "Slide" are not set by text
  }
  // The editor shows the value as held, which may differ from the text.
  NotifyValueChanged();
}

std::string parameter_sequencer::GetName() const {
  // All cells share one name, as do all row buttons, so only type_ tells them apart.
  if (kind_ == kCell) return "DB";
  if (kind_ == kRowButton) return "BB";
  const ValueInfo* info = InfoOf(kind_, type_);
  return info != nullptr ? info->name : "";
}

int parameter_sequencer::GetDataType() const {
  const ValueInfo* info = InfoOf(kind_, type_);
  // Cells and row buttons have no table entry and count as floats, in line with the 0 or 1 that
  // GetValueNormalised gives.
  return info != nullptr ? info->dataType : PT_FLOAT;
}

std::string parameter_sequencer::GetEnumList() const {
  const ValueInfo* info = InfoOf(kind_, type_);
  // Empty for cells and row buttons, which offer no choices.
  return info != nullptr ? info->list : "";
}
