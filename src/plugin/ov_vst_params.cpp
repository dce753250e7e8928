// The host's parameters: the control modules of the main container, in host order.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "document/control.h"
#include "engine/engine_container.h"
#include "engine/ov_audio_master.h"
#include "engine/refresh_queue.h"
#include "engine/ug_control.h"
#include "platform/vst/vst_text.h"
#include "plugin/ov_vst.h"
#include "plugin/param_info.h"

namespace {

constexpr std::size_t kParameterTextLength = 31;
constexpr int kCatchUpRounds = 4;

// The engine control of the host parameter, or null.
ug_control* EngineControlOf(const param_info& entry) {
  auto* control = dynamic_cast<CControl*>(entry.GetParameter());
  return control != nullptr ? dynamic_cast<ug_control*>(control->GetEngineObject()) : nullptr;
}

}  // namespace

param_info* OvVst::HostParameter(VstInt32 index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= host_parameters_.size()) return nullptr;
  return host_parameters_[static_cast<std::size_t>(index)].get();
}

void OvVst::setParameter(VstInt32 index, float value) {
  param_info* entry = HostParameter(index);
  // A parameter that only shows the patch keeps the patch's value, which getParameter answers.
  if (entry == nullptr || !entry->TakesHostValues() || std::isnan(value)) return;
  value = std::clamp(value, 0.0f, 1.0f);
  // Announce the call before looking at the engine, so that a suspend that clears the engine
  // first waits for it.
  parameter_calls_.fetch_add(1);
  OvAudioMaster* engine = parameter_engine_.load();
  // The cached value is the newest copy (the engine publishes what it plays to it): an equal
  // value is a repeat, unless the patch's program change waits to reach the control, whose new
  // program the value belongs to.
  const ug_control* engine_control = engine != nullptr ? EngineControlOf(*entry) : nullptr;
  if (value == entry->GetCachedValue() && (engine_control == nullptr || !engine_control->AwaitsProgramChange())) {
    parameter_calls_.fetch_sub(1);
    return;
  }
  if (entry->SetHostValue(value)) {
    entry->MarkChanged();
    waiting_for_document_.Add(*entry);
    waiting_for_engine_.Add(*entry);
    if (engine != nullptr) engine->SetHostParametersChanged();
  }
  parameter_calls_.fetch_sub(1);
  if (engine != nullptr) return;
  // From a thread other than the one dispatching, the document waits for the next call that
  // holds the lock; a host's audio thread never blocks here.
  std::unique_lock lock(document_mutex_, std::try_to_lock);
  if (lock.owns_lock()) ApplyToDocument(*entry);
}

void OvVst::ApplyToDocument(param_info& entry) {
  generic_parameter* parameter = entry.GetParameter();
  if (!entry.IsChanged() || parameter == nullptr) return;
  // Once the patch has left the document's program (or its change away waits for the control),
  // the value belongs to the program the engine control holds or awaits: it takes it at the next
  // block, and the document stores it from there.
  const ug_control* engine_control = EngineControlOf(entry);
  if (engine_control != nullptr && engine_control->HostValueLeavesDocumentProgram()) {
    // Until the engine takes it, or goes.
    waiting_for_document_.Add(entry);
    return;
  }
  if (!entry.TakeChanged()) return;
  const StampedValue host = entry.GetHostValue();
  entry.SetSettingFromHost(true);
  parameter->SetValueNormalisedStamped(host.value, host.stamp);
  entry.SetSettingFromHost(false);
}

void OvVst::BringDocumentUpToDate() {
  // With nothing waiting this is a few atomic reads, whatever the count of controls. A refresh's
  // notice may reach the host, whose answer may let the engine move on (a block inside it, or the
  // audio thread meanwhile): what that queued is caught up too before the call acts, for a few
  // rounds, as a host that answers every notice with a block would queue more for ever.
  RefreshQueue& queue = app_.GetRefreshQueue();
  for (int round = 0; round < kCatchUpRounds && queue.HasPending(); ++round) queue.RunPending();
  if (waiting_for_document_.HasWaiting()) {
    waiting_for_document_.Drain([this](param_info& entry) { ApplyToDocument(entry); });
  }
}

// The values go to the controls as events behind the panel's notices of this block, so that the
// newer of a drag and a host value wins either way: each copy keeps the newer by stamp.
void OvVst::PushHostParameters() {
  waiting_for_engine_.Drain([](param_info& entry) {
    if (!entry.TakeChanged()) return;
    ug_control* engine_control = EngineControlOf(entry);
    const OvAudioMaster* master = engine_control != nullptr ? engine_control->GetAudioMaster() : nullptr;
    if (master == nullptr) return;
    engine_control->QueueHostValue(master->GetEngineClock(), entry.GetHostValue());
  });
}

float OvVst::getParameter(VstInt32 index) {
  const param_info* entry = HostParameter(index);
  return entry != nullptr ? entry->GetCachedValue() : 0.0f;
}

bool OvVst::canParameterBeAutomated(VstInt32 index) {
  const param_info* entry = HostParameter(index);
  return entry != nullptr && entry->GetParameter() != nullptr && entry->GetParameter()->CanBeAutomated();
}

void OvVst::getParameterName(VstInt32 index, char* text) {
  const param_info* entry = HostParameter(index);
  const generic_parameter* parameter = entry != nullptr ? entry->GetParameter() : nullptr;
  copyVstString(text, parameter != nullptr ? parameter->GetName() : std::string(), kParameterTextLength);
}

void OvVst::getParameterLabel(VstInt32 index, char* text) {
  const param_info* entry = HostParameter(index);
  const generic_parameter* parameter = entry != nullptr ? entry->GetParameter() : nullptr;
  copyVstString(text, parameter != nullptr ? parameter->GetUnitsLabel() : std::string(), kParameterTextLength);
}

void OvVst::getParameterDisplay(VstInt32 index, char* text) {
  const param_info* entry = HostParameter(index);
  const generic_parameter* parameter = entry != nullptr ? entry->GetParameter() : nullptr;
  copyVstString(text, parameter != nullptr ? parameter->TextForNormalised(entry->GetCachedValue()) : std::string(),
                kParameterTextLength);
}
