// The effect's construction, its suspend and resume, and the processing call.
#include "plugin/ov_vst.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "app/doc_base.h"
#include "document/container.h"
#include "document/control.h"
#include "engine/engine_container.h"
#include "engine/ov_audio_master.h"
#include "platform/os/messages.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/param_info.h"
#include "plugin/ug_vst_in.h"
#include "plugin/ug_vst_out.h"

namespace {

constexpr VstInt32 kInitialPrograms = 16;

// Resets the processing byte on every way out of a processing call.
class ProcessingScope {
 public:
  explicit ProcessingScope(std::atomic<bool>& processing) : processing_(processing) { processing_.store(true); }
  ~ProcessingScope() { processing_.store(false); }
  ProcessingScope(const ProcessingScope&) = delete;
  ProcessingScope& operator=(const ProcessingScope&) = delete;

 private:
  std::atomic<bool>& processing_;
};

}  // namespace

OvVst::OvVst(audioMasterCallback host, bool& failed) : AudioEffectX(host, kInitialPrograms, 0), app_(*this) {
  programsAreChunks(true);
  // What the making says waits for an editor only when the host gets the effect.
  platform::os::HeldMessages held;
  try {
    failed = !Construct();
  } catch (const std::exception& error) {
    // A damaged project (archive or file error) or a refused one: the host gets no effect, and
    // the user whose host only says that the plug-in failed to load learns why.
    platform::os::ShowMessage(std::string("can't read the project: ") + error.what(), platform::os::MessageIcon::error);
    failed = true;
  }
  if (!failed) held.Keep();
}

bool OvVst::Construct() {
  if (!app_.InitInstance()) return false;
  COrvantaDocBase& document = *app_.GetDocument();
  main_ = document.GetInnerContainer();
  if (main_ == nullptr) return false;
  main_->SetCurrentProgram(0);
  // The per-program stores hold 128 programs, whatever count a project claims.
  setNumPrograms(main_->HasPatchSelect() ? std::clamp(document.GetProgramCount(), 1, CContainer::kProgramCount) : 1);
  if (generic_parameter* program = main_->FindParameter("Program", false)) SetParameter(program);
  app_.WireHostModules();
  BindHostParameters();
  DescribeToHost();
  return true;
}

void OvVst::BindHostParameters() {
  const std::vector<generic_parameter*> parameters = main_->CollectParameters();
  for (generic_parameter* parameter : parameters) {
    auto entry = std::make_unique<param_info>();
    entry->Init(*this, *parameter, static_cast<int>(host_parameters_.size()));
    if (auto* control = dynamic_cast<CControl*>(parameter)) control->SetHostValueCell(&entry->GetCachedCell());
    host_parameters_.push_back(std::move(entry));
  }
  setNumParams(static_cast<VstInt32>(host_parameters_.size()));
}

void OvVst::DescribeToHost() {
  const COrvantaDocBase& document = *app_.GetDocument();
  setNumInputs(main_->CountAudioPlugs(DR_IN));
  setNumOutputs(main_->CountAudioPlugs(DR_OUT));
  canMono(document.CanMono());
  canProcessReplacing(true);
  hasVu(false);
  hasClip(false);
  isSynth((document.GetPluginFlags() & COrvantaDocBase::kFlagSynth) != 0);
  setEditor(std::make_unique<ov_vst_editor>(this, app_));
  needIdle();
  setUniqueID(document.GetPluginId());
}

OvVst::~OvVst() {
  suspend();
  ParamWatcher::SetParameter(nullptr);
  // The host parameters stop listening before the parameters they watch go with the document.
  for (const auto& entry : host_parameters_) {
    if (auto* control = dynamic_cast<CControl*>(entry->GetParameter())) control->SetHostValueCell(nullptr);
  }
  while (!host_parameters_.empty()) host_parameters_.pop_back();
  // The editor's view shows the main container: it goes first.
  setEditor(nullptr);
  app_.DeleteDocument();
}

VstIntPtr OvVst::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  if (opcode == effProcessEvents) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  const std::lock_guard lock(document_mutex_);
  BringDocumentUpToDate();
  return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

std::intptr_t OvVst::CallHostFromEngine(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                        float opt) {
  return callHost(opcode, index, value, ptr, opt);
}

// ---- Suspend and resume

void OvVst::WaitForProcessingCall() const {
  while (processing_.load()) std::this_thread::sleep_for(std::chrono::nanoseconds(0));
}

void OvVst::StopProcessing() {
  resumed_.store(false);
  WaitForProcessingCall();
  parameter_engine_.store(nullptr);
  while (parameter_calls_.load() != 0) std::this_thread::yield();
}

void OvVst::resume() {
  StopProcessing();
  // A running engine goes: what it took reaches the document first.
  BringDocumentUpToDate();
  app_.SetSampleRate(getSampleRate());
  host_events_.Drop();
  if (main_->FindMidiInputPlug() != nullptr) wantEvents(1);
  const bool started = app_.StartEngine(*app_.GetDocument()->GetRootContainer());
  needIdle();
  replacing_.store(true);
  if (!started) return;
  parameter_engine_.store(app_.GetEngineMaster());
  // Host values that arrived while no engine could take them reach it at the first block.
  if (waiting_for_engine_.HasWaiting()) app_.GetEngineMaster()->SetHostParametersChanged();
  resumed_.store(true);
}

void OvVst::suspend() {
  StopProcessing();
  BringDocumentUpToDate();
  app_.StopEngine();
}

void OvVst::setSampleRate(float rate) {
  if (rate == getSampleRate()) return;
  AudioEffectX::setSampleRate(rate);
  if (resumed_.load()) {
    suspend();
    resume();
  }
}

// ---- Processing

void OvVst::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  RunBlock(inputs, outputs, sampleFrames, false);
}

void OvVst::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  RunBlock(inputs, outputs, sampleFrames, true);
}

VstInt32 OvVst::processEvents(VstEvents* events) {
  host_events_.Keep(events);
  return 1;
}

void OvVst::RunBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing) {
  const ProcessingScope scope(processing_);
  HostEventLists::Taken lists{};
  const int list_count = host_events_.Take(lists);
  if (!resumed_.load()) {
    // Without an engine the host's buffers would keep whatever they held before the call.
    if (replacing) WriteSilence(outputs, sampleFrames);
    return;
  }
  replacing_.store(replacing, std::memory_order_relaxed);
  RunEngine(*app_.GetEngineMaster(), inputs, outputs, sampleFrames,
            std::span<const VstEvents* const>(lists.data(), static_cast<std::size_t>(list_count)));
}

void OvVst::RunEngine(OvAudioMaster& engine, float** inputs, float** outputs, VstInt32 sampleFrames,
                      std::span<const VstEvents* const> lists) {
  ug_vst_out* output = output_module_.load();
  ug_vst_in* input = input_module_.load();
  if (output != nullptr) {
    output->SetHostBuffers(outputs, outputs != nullptr ? cEffect.numOutputs : 0);
    output->BeginHostMidi();
  }
  if (input != nullptr) {
    input->SetHostBuffers(inputs, inputs != nullptr ? cEffect.numInputs : 0);
    input->BeginHostMidi(lists);
  }
  engine.ProcessBlock(sampleFrames);
  // The host's lists and buffers are valid for this call only: what of the lists the block did
  // not play (all of them in a call of no frames) waits in the input module's own queue.
  if (input != nullptr) {
    input->EndHostMidi();
    input->SetHostBuffers(nullptr, 0);
  }
  if (output == nullptr) return;
  output->SetHostBuffers(nullptr, 0);
  VstEventsBuffer& to_host = output->EndHostMidi(engine.GetEngineClock());
  if (to_host.GetCount() > 0) sendVstEventsToHost(to_host.GetEvents());
}

void OvVst::WriteSilence(float** outputs, VstInt32 sampleFrames) const {
  if (outputs == nullptr) return;
  for (VstInt32 channel = 0; channel < cEffect.numOutputs; ++channel) {
    if (outputs[channel] != nullptr) std::fill_n(outputs[channel], sampleFrames, 0.0f);
  }
}
