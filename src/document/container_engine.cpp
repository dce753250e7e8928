// The container's engine build: which sub-containers get an engine container of their own, the
// children's engine objects and their connections along the lines, the program-change targets,
// and the links of the MIDI-automatable controls to the container's MIDI automator.

#include <memory>
#include <utility>

#include "document/container.h"
#include "document/line.h"
#include "document/plug.h"
#include "engine/midi_automation_output.h"
#include "engine/ov_exception.h"
#include "engine/ug_base.h"
#include "engine/ug_container.h"
#include "engine/ug_control.h"
#include "engine/uparameter.h"
#include "engine/voice.h"
#include "registry/module_info.h"

namespace {

// Lets a module built with CUG::AddToEngine join an engine container.
class AdoptingContainer : public EngineBuildContainer {
 public:
  explicit AdoptingContainer(ug_container& engine) : m_engine(engine) {}
  ug_base& AdoptChild(std::unique_ptr<ug_base> child) override { return m_engine.AddChild(std::move(child)); }

 private:
  ug_container& m_engine;
};

bool HoldsModuleWithFlag(const CContainer& container, int flag) {
  for (const CUG* module : container.Modules()) {
    if ((module->GetTypeFlags() & flag) != 0) return true;
  }
  return false;
}

// A voice-driving note source in the sub-container while the container, or one above it, holds
// one too: the sub-container's voices could not follow their own notes.
void RefuseNestedNoteSource(const CContainer& container, const CContainer& sub) {
  if (!HoldsModuleWithFlag(sub, module_flags::kNoteSource)) return;
  for (const CContainer* above = &container; above != nullptr; above = above->GetParent()) {
    if (HoldsModuleWithFlag(*above, module_flags::kNoteSource)) {
      throw OvException(OvException::kNestedNoteSources, &container, nullptr);
    }
  }
}

bool FeedsEnabledModule(const CPlug2& plug) {
  const CPlug2* twin = plug.GetTwin();
  return twin == nullptr || twin->CountEnabledLines() > 0;
}

void ConnectLinesOf(const CUG& module) {
  for (const std::unique_ptr<CPlug2>& plug : module.GetPlugs()) {
    if (plug->GetDirection() != DR_OUT || plug->HasFlag(io_flags::kNoEnginePlug)) continue;
    for (const CLine2* line : plug->GetLines()) {
      const CPlug2* to = line->GetOtherEnd(plug.get());
      if (to == nullptr || to->GetOwner() == nullptr || !FeedsEnabledModule(*to)) continue;
      UPlug* source = module.GetEnginePlug(plug.get());
      UPlug* destination = to->GetOwner()->GetEnginePlug(to);
      // A disabled module has no engine object, so its lines are left out.
      if (source != nullptr && destination != nullptr) ug_base::Connect(*source, *destination);
    }
  }
}

void ConnectByName(ug_base& source, const char* output, ug_base& destination, const char* input) {
  UPlug* from = source.GetPlugByName(output);
  UPlug* to = destination.GetPlugByName(input);
  if (from != nullptr && to != nullptr) ug_base::Connect(*from, *to);
}

// The engine object of the module that sets the automator's channel (its "Channel" plug's
// first line), or null.
ug_base* ChannelSourceOf(const ug_base& automator) {
  const auto* document = dynamic_cast<const CUG*>(automator.GetDocument());
  const CPlug2* channel = document != nullptr ? document->GetPlug("Channel") : nullptr;
  if (channel == nullptr || channel->GetLines().empty()) return nullptr;
  const CPlug2* other = channel->GetLines().front()->GetOtherEnd(channel);
  return other != nullptr && other->GetOwner() != nullptr ? other->GetOwner()->GetEngineObject() : nullptr;
}

// The hidden connections place every automatable control between the automator and its output
// in the sort order. A control that sets the automator's channel must not answer a controller
// itself.
void LinkAutomatableControls(const ug_container& own, ug_container& engine) {
  ug_base* automator = own.GetMidiAutomator();
  ug_base* output = own.GetMidiAutomationOutput();
  if (automator == nullptr || output == nullptr) return;
  ug_base* const channelSource = ChannelSourceOf(*automator);
  if (auto* control = dynamic_cast<ug_control*>(channelSource)) control->SetControllerId(-1);
  const Voice& voice = engine.GetVoiceAt(0);
  int linked = 0;
  for (int i = 0; i < voice.GetModuleCount(); ++i) {
    auto* control = dynamic_cast<ug_control*>(&voice.GetModule(i));
    if (control == nullptr || control == channelSource) continue;
    const auto* document = dynamic_cast<const CUG*>(control->GetDocument());
    if (document == nullptr || !document->WantsMidiAutomation()) continue;
    ConnectByName(*automator, "Hidden Output", *control, "MIDI In");
    ConnectByName(*control, "MIDI Out", *output, "Hidden Input");
    ++linked;
  }
  if (auto* sending = dynamic_cast<MidiAutomationOutput*>(output)) sending->ReserveForControls(linked);
}

// The root has no container above whose IO module could hold its values, so they go straight
// into its engine plugs' variables ("Polyphony" among them, read when the voices are made).
void ApplyRootValues(const CContainer& root, ug_base& engine) {
  for (const std::unique_ptr<CPlug2>& plug : root.GetPlugs()) {
    UPlug* target = root.GetEnginePlug(plug.get());
    if (target == nullptr || !plug->UsesOwnValue() || target->GetDirection() == DR_OUT) continue;
    if (target->GetDatatype() == PT_AUDIO || target->GetDatatype() == PT_MIDI) continue;
    const UParameter value(engine, plug->GetValue(), *target);
    target->CopyValueFrom(value);
  }
}

}  // namespace

std::unique_ptr<ug_base> CContainer::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG_with_patches::CreateEngineObject();
  auto* engine = dynamic_cast<ug_container*>(object.get());
  if (engine == nullptr) {
    if (object == nullptr || GetParent() != nullptr) return object;
    // A root that a damaged project binds to a module's type runs nothing: that module's inputs
    // would wait for a container to feed them.
    ClearEngineObject();
    return nullptr;
  }
  if (GetParent() == nullptr) ApplyRootValues(*this, *engine);
  try {
    WireEngine(*engine, engine);
  } catch (...) {
    // The engine objects die with the tree: no module may keep pointing at them.
    ClearEngineObject();
    throw;
  }
  return object;
}

bool CContainer::NeedsOwnEngineContainer() const {
  for (const CUG* module : Modules()) {
    if ((module->GetTypeFlags() & module_flags::kMidiSource) != 0 && !module->IsDisabled()) return true;
  }
  return false;
}

void CContainer::WireEngine(ug_container& engine, EngineContainer* programChangeTarget) {
  auto* own = dynamic_cast<ug_container*>(GetEngineObject());
  EngineContainer* const childTarget =
      (IgnoresProgramChange() || HasPatchSelectChild()) && own != nullptr ? own : programChangeTarget;
  AdoptingContainer adopting(engine);
  for (CUG* module : Modules()) {
    auto* sub = dynamic_cast<CContainer*>(module);
    if (sub != nullptr && !sub->NeedsOwnEngineContainer()) {
      // Merged: the sub-container's children run in this engine container.
      std::unique_ptr<ug_base> object = sub->CUG_with_patches::CreateEngineObject();
      if (object == nullptr) continue;
      ug_base& adopted = engine.AddChild(std::move(object));
      sub->WireEngine(engine, childTarget);
      adopted.SetProgramChangeTarget(childTarget);
      adopted.ApplyDocumentValues();
      continue;
    }
    module->AddToEngine(adopting, childTarget);
    if (sub != nullptr && sub->GetEngineObject() != nullptr) RefuseNestedNoteSource(*this, *sub);
  }
  for (const CUG* module : Modules()) ConnectLinesOf(*module);
  if (own != nullptr) LinkAutomatableControls(*own, engine);
}

void CContainer::FinishEngineBuild() {
  auto* engine = dynamic_cast<ug_container*>(GetEngineObject());
  if (engine == nullptr) return;
  engine->BuildVoices();
  engine->FeedUnfedAudioInputs();
  engine->SortModules();
  engine->CreateVoices();
}
