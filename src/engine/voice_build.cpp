// Building voices: the polyphony analysis on voice 0, the voice monitor, and the cloning of voice
// 0 into the further voices.
#include <stdexcept>

#include "engine/connector.h"
#include "engine/engine_object_factory.h"
#include "engine/ug_container.h"
#include "engine/ug_voice_monitor.h"
#include "engine/voice.h"
#include "engine/voice_driving_source.h"

namespace {

// The first connection of the output, from the last, that leaves the voice: to a module that is
// neither per-voice nor display-only.
bool LeavesTheVoice(const UPlug& output) {
  const auto& links = output.GetConnectors();
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    if (&(*link)->GetSource() != &output) continue;
    const ug_base& destination = (*link)->GetDestination().GetOwner();
    if (!destination.HasFlag(ug_flags::kPerVoice | ug_flags::kDisplayOnly)) return true;
  }
  return false;
}

}  // namespace

void Voice::AnalysePolyphony(ug_container& container) {
  if (note_source_ == nullptr) return;
  auto& driver = dynamic_cast<VoiceDrivingSource&>(*note_source_);
  note_source_->MarkVoiceDownstream();
  // By index throughout: adders and the monitor join the container while the loops run.
  if (!driver.IsDrumTrigger()) {
    for (int i = 0; i < GetModuleCount(); ++i) {
      if (GetModule(i).NeedsPolyphony()) GetModule(i).MarkVoiceUpstream();
    }
    for (int i = 0; i < GetModuleCount(); ++i) GetModule(i).ResolvePolyphony();
    if (driver.HasVoicePool()) {
      for (int i = 0; i < GetModuleCount(); ++i) GetModule(i).InsertVoiceAdders();
    }
    InsertVoiceMonitor(container);
    return;
  }
  note_source_->SetVoiceNumber(0);
  driver.AssignDrumVoices();
  // A module of drum n spreads n to what feeds it (its own number is taken away first, so that
  // the walk starts at it).
  for (int i = 0; i < GetModuleCount(); ++i) {
    ug_base& module = GetModule(i);
    const int drum = module.GetVoiceNumber();
    if (drum <= 0) continue;
    module.SetVoiceNumber(-1);
    module.PropagateVoiceUpstream(drum);
  }
  for (int i = 0; i < GetModuleCount(); ++i) {
    if (GetModule(i).GetVoiceNumber() > 0) GetModule(i).SetPerVoice(true);
  }
}

void Voice::InsertVoiceMonitor(ug_container& container) {
  ug_voice_monitor* monitor = nullptr;
  for (int i = 0; i < GetModuleCount(); ++i) {
    ug_base& module = GetModule(i);
    if (!module.HasFlag(ug_flags::kPerVoice)) continue;
    for (int p = module.GetPlugCount() - 1; p >= 0; --p) {
      UPlug& output = *module.GetPlug(p);
      if (!output.IsOutput() || output.GetDatatype() != PT_AUDIO || !LeavesTheVoice(output)) continue;
      if (monitor == nullptr) {
        std::unique_ptr<ug_base> made = CreateEngineObjectByName("VoiceMonitor");
        monitor = dynamic_cast<ug_voice_monitor*>(made.get());
        if (monitor == nullptr) throw std::logic_error("the engine has no \"VoiceMonitor\" type");
        monitor->BuildDeclaredPlugs();
        monitor->SetAudioMaster(container.GetAudioMaster());
        monitor->CreateBuffers();
        monitor->SetMonitoredVoice(this);
        container.AddChildToVoice(*this, std::move(made));
        monitor->SetPerVoice(true);
      }
      // Straight into the monitor, whatever the output's redirect target says.
      UPlug* redirect = output.GetRedirectTarget();
      output.SetRedirectTarget(nullptr);
      if (UPlug* in = monitor->GetPlug(ug_voice_monitor::kIn)) ug_base::Connect(output, *in);
      output.SetRedirectTarget(redirect);
    }
  }
}

void Voice::BuildFrom(Voice& model) {
  CUGLookupList clones;
  CloneModules(model, clones);
  CloneConnections(model, clones);
}

void Voice::CloneModules(Voice& model, CUGLookupList& clones) {
  for (int i = 0; i < model.GetModuleCount(); ++i) {
    ug_base& original = model.GetModule(i);
    if (!original.HasFlag(ug_flags::kPerVoice)) continue;
    std::unique_ptr<ug_base> made = original.Clone();
    if (made == nullptr) continue;  // its connections are not copied either
    ug_base& clone = AddModule(std::move(made));
    clone.SetPerVoice(true);
    clones.Add(original, clone);
    // A container brings its own voice 0 along.
    if (auto* inner = dynamic_cast<ug_container*>(&original)) {
      static_cast<ug_container&>(clone).CloneVoiceZeroFrom(*inner, clones);
    }
  }
}

void Voice::CloneConnections(Voice& model, CUGLookupList& clones) {
  for (int i = 0; i < model.GetModuleCount(); ++i) {
    ug_base& original = model.GetModule(i);
    if (!original.HasFlag(ug_flags::kPerVoice)) continue;
    if (ug_base* clone = clones.FindClone(original)) clone->CloneConnections(original, clones);
  }
}
