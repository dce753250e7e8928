/*
 * Holds what the pattern sequencers share (tempo, mode, song chain, current pattern and step
 * counts) and keeps the archive, the panel's parameters and the engine in step with it. A setter
 * stores its value first and then tells the parameters that show it; SetTempo, SetStepCount and
 * CopyPattern also have the engine rebuild its bar. In the other direction, Refresh takes beat and
 * bar from the engine. A subclass adds its own steps through the virtual SerializeSequence,
 * CopySteps, ClearPattern and OnPatternChanged.
 */
#include "modules/midi/patt_seq.h"

#include <algorithm>
#include <cmath>

#include "document/document_services.h"
#include "document/document_version.h"
#include "document/visual_factory.h"
#include "engine/ov_audio_master.h"
#include "modules/midi/parameter_sequencer.h"
#include "modules/midi/ug_step_sequencer.h"

const platform::archive::ClassRecord CPattSeq::kClassRecord =
    platform::archive::ClassRecord::For<CPattSeq>("CPattSeq", 1);

namespace {

constexpr int kFirstVersionWithoutPadding = 18;
constexpr int kFirstVersionWithCurrentPattern = 25;
constexpr float kDefaultTempo = 120.0f;

}  // namespace

// Chain entries start as none (-1) except the first, which names pattern 1, the pattern that is
// current from the start, so bar 0 and the current pattern agree.
CPattSeq::CPattSeq(Module_Info* type, bool drums) : CControl(type), drums_(drums) {
  for (SharedInt& entry : chain_) entry.Set(-1);
  chain_[0].Set(1);
  for (SharedInt& count : step_counts_) count.Set(16);
  for (const int type : {parameter_sequencer::kBpm, parameter_sequencer::kStepCount, parameter_sequencer::kBar,
                         parameter_sequencer::kPattern, parameter_sequencer::kMode, parameter_sequencer::kBeat}) {
    AddSequencerParameter(parameter_sequencer::kValue, type);
  }
}

CVisualOb* CPattSeq::CreateVisual(int viewKind) {
  if (viewKind != view_kind::kPanel) return CControl::CreateVisual(viewKind);
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  return visuals != nullptr ? visuals->CreateSequencerPanel(*this, drums_) : nullptr;
}

void CPattSeq::BuildVisual(ModuleFrame& frame) {
  if (frame.GetViewKind() != view_kind::kPanel) CControl::BuildVisual(frame);
}

// The raw pointer is taken before the move, since AddParameter becomes the owner; parameters_ only
// serves to find them again.
void CPattSeq::AddSequencerParameter(int kind, int type) {
  auto parameter = std::make_unique<parameter_sequencer>(*this, kind, type);
  parameters_.push_back(parameter.get());
  AddParameter(std::move(parameter));
}

// Kind is compared as well as type because the numbers overlap: type 3 is kBar among the values
// but the fourth step among the cells. Null when the module has no such value; the Notify calls
// then do nothing.
parameter_sequencer* CPattSeq::FindValue(int type) const {
  for (parameter_sequencer* parameter : parameters_) {
    if (parameter->GetKind() == parameter_sequencer::kValue && parameter->GetType() == type) return parameter;
  }
  return nullptr;
}

void CPattSeq::NotifyValue(int type) const {
  if (parameter_sequencer* parameter = FindValue(type)) parameter->NotifyValueChanged();
}

void CPattSeq::NotifyEditable(int type) const {
  if (parameter_sequencer* parameter = FindValue(type)) parameter->NotifyEditableChanged();
}

void CPattSeq::NotifyKind(int kind) const {
  for (parameter_sequencer* parameter : parameters_) {
    if (parameter->GetKind() == kind) parameter->NotifyValueChanged();
  }
}

void CPattSeq::Serialize(platform::archive::Archive& ar) {
  CControl::Serialize(ar);
  SerializeSequence(ar, ar.IsLoading() ? GetDocumentVersion() : kCurrentDocumentVersion);
}

std::vector<std::uint8_t> CPattSeq::GetSessionState() {
  platform::archive::Archive ar = platform::archive::Archive::Storing();
  SerializeSequence(ar, kCurrentDocumentVersion);
  return ar.TakeBytes();
}

// Damaged bytes throw part way, when some members are already overwritten, so editors and engine
// are brought in line with those before the exception goes on to the caller.
bool CPattSeq::SetSessionState(std::span<const std::uint8_t> state) {
  platform::archive::Archive ar = platform::archive::Archive::Loading(state);
  try {
    SerializeSequence(ar, kCurrentDocumentVersion);
  } catch (...) {
    ShowRestoredSequence();  // what was read before the damage
    throw;
  }
  ShowRestoredSequence();
  return true;
}

// The former pattern is not known here, so OnPatternChanged is told true, which announces
// editability whether or not it changed. The engine comes last, when the values are in place.
void CPattSeq::ShowRestoredSequence() {
  NotifyEditable(parameter_sequencer::kBar);
  OnPatternChanged(true);
  NotifyKind(parameter_sequencer::kValue);
  RefreshEditors();
  SendPatternToEngine();
}

void CPattSeq::SerializeSequence(platform::archive::Archive& ar, int version) {
  if (ar.IsLoading()) {
    if (version < kFirstVersionWithoutPadding) {
      std::uint8_t padding[16];
      ar.ReadBytes(padding, sizeof padding);
    }
    ar.Read<std::int32_t>();
    const float tempo = ar.Read<float>();
    tempo_.store(std::isfinite(tempo) ? tempo : kDefaultTempo, std::memory_order_relaxed);
    mode_.Set(ar.Read<std::int32_t>() != 0 ? 1 : 0);
    // Require refuses a count that the remaining bytes cannot hold. Entries past the chain's 100
    // are still read, so that what follows them is found at its place; with fewer, the later bars
    // keep their entries.
    const std::uint32_t count = ar.Read<std::uint32_t>();
    ar.Require(static_cast<std::size_t>(count) * 4);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::int32_t entry = ar.Read<std::int32_t>();
      if (i < chain_.size()) chain_[i].Set(HeldPattern(entry));
    }
    if (version >= kFirstVersionWithCurrentPattern) current_pattern_.Set(HeldPattern(ar.Read<std::int32_t>()));
    return;
  }
  // Storing writes the newest form whatever version is passed; the 0 fills the place of the number
  // that loading reads and drops.
  ar.Write(std::int32_t{0});
  ar.Write(GetTempo());
  ar.Write(static_cast<std::int32_t>(mode_.Get()));
  ar.Write(static_cast<std::uint32_t>(chain_.size()));
  for (const SharedInt& entry : chain_) ar.Write(static_cast<std::int32_t>(entry.Get()));
  ar.Write(static_cast<std::int32_t>(current_pattern_.Get()));
}

std::unique_ptr<ug_base> CPattSeq::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CControl::CreateEngineObject();
  if (auto* engine = dynamic_cast<ug_step_sequencer*>(object.get())) {
    engine->SetSource(this);
    // bar_ goes to 0 before SetPattern, which in song mode writes to the chain entry of bar_. With
    // bar_ still 5 and entry 0 holding pattern 1, entry 5 would be overwritten with 1.
    if (IsSongMode() && bar_ != 0) {
      bar_ = 0;
      SetPattern(GetChainEntry(0));
      RefreshEditors();
    }
    SendPatternToEngine();
  }
  return object;
}

void CPattSeq::Refresh() {
  const ug_step_sequencer* engine = Engine();
  if (engine == nullptr) return;
  beat_ = static_cast<float>(engine->GetBeat()) * 0.01f;
  NotifyValue(parameter_sequencer::kBeat);
  if (IsSongMode()) SetBar(engine->GetBar());
}

int CPattSeq::GetChainEntry(int bar) const {
  if (bar < 0 || bar >= kChainLength) return -1;
  return HeldPattern(chain_[static_cast<std::size_t>(bar)].Get());
}

// In song mode the choice edits the chain; in pattern mode it goes to the engine at once. The old
// pattern is kept for comparison: going from a 16-step pattern to none changes the count to 0, and
// OnPatternChanged hears true.
void CPattSeq::SetPattern(int pattern) {
  pattern = HeldPattern(pattern);
  const int old = current_pattern_.Get();
  if (pattern == old) return;
  current_pattern_.Set(pattern);
  if (IsSongMode()) {
    chain_[static_cast<std::size_t>(std::clamp(bar_, 0, kChainLength - 1))].Set(pattern);
  } else {
    SendPatternToEngine();
  }
  NotifyValue(parameter_sequencer::kPattern);
  if (GetStepCount(pattern) != GetStepCount(old)) NotifyValue(parameter_sequencer::kStepCount);
  OnPatternChanged(old == -1 || pattern == -1);
}

void CPattSeq::OnPatternChanged(bool noneChanged) {
  if (!noneChanged) return;
  NotifyEditable(parameter_sequencer::kStepCount);
  NotifyValue(parameter_sequencer::kStepCount);
}

void CPattSeq::SetBar(int bar) {
  bar = std::clamp(bar, 0, kChainLength - 1);
  if (bar == bar_) return;
  bar_ = bar;
  SetPattern(GetChainEntry(bar));
  RefreshEditors();
}

void CPattSeq::SetTempo(float bpm) {
  tempo_.store(std::isfinite(bpm) ? bpm : kDefaultTempo, std::memory_order_relaxed);
  RefreshEditors();
  SendPatternToEngine();
}

void CPattSeq::SetMode(bool song) {
  mode_.Set(song ? 1 : 0);
  NotifyEditable(parameter_sequencer::kBar);
}

int CPattSeq::GetStepCount(int pattern) const {
  return IsPattern(pattern) ? step_counts_[static_cast<std::size_t>(pattern)].Get() : 0;
}

void CPattSeq::SetStepCountOf(int pattern, int count) {
  if (IsPattern(pattern)) step_counts_[static_cast<std::size_t>(pattern)].Set(std::clamp(count, 0, kMaxSteps));
}

// An edit never goes below 1, unlike SetStepCountOf, which lets a loaded count of 0 stand.
void CPattSeq::SetStepCount(int count) {
  const int pattern = GetCurrentPattern();
  if (pattern == -1) return;
  SetStepCountOf(pattern, std::clamp(count, 1, kMaxSteps));
  NotifyValue(parameter_sequencer::kStepCount);
  SendPatternToEngine();
}

void CPattSeq::ClearPattern(bool) {
  if (IsPattern(GetCurrentPattern())) SetStepCountOf(GetCurrentPattern(), 16);
}

void CPattSeq::CopyPattern(int from, int first, int last) {
  CopyAcross(step_counts_, from, first, last);
  CopySteps(from, first, last);
  RefreshEditors();
  SendPatternToEngine();
}

// Without an audio master there is no sample rate to pass, so nothing is sent.
void CPattSeq::SendPatternToEngine() {
  ug_step_sequencer* engine = Engine();
  if (engine == nullptr || engine->GetAudioMaster() == nullptr) return;
  engine->PatternChanged(GetTempo(), engine->GetAudioMaster()->GetSampleRate());
}

void CPattSeq::ShowPatternCopyDialog() {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (visuals != nullptr) visuals->OpenPatternCopyDialog(*this);
}

ug_step_sequencer* CPattSeq::Engine() const { return dynamic_cast<ug_step_sequencer*>(GetEngineObject()); }
