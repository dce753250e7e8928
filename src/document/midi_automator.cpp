/*
 * Creates the engine-side partner of an automator and hands the finished pair to a container.
 * MakeCompanion builds and links the partner while the automator is at hand, and
 * OnCompanionAdopted passes both objects to the target for registration.
 */
#include "document/midi_automator.h"

#include "engine/midi_automation_output.h"
#include "engine/ug_base.h"
#include "engine/ug_container.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

const platform::archive::ClassRecord CMidiAutomator::kClassRecord =
    platform::archive::ClassRecord::For<CMidiAutomator>("CMidiAutomator", 1);

OV_DOCUMENT_CLASS(CMidiAutomator);

namespace {

constexpr const char* kOutputType = "MIDI Automator Output";
constexpr const char* kMidiOut = "MIDI Out";

}  // namespace

CMidiAutomator::~CMidiAutomator() = default;

std::unique_ptr<ug_base> CMidiAutomator::MakeCompanion(ug_base& automator) {
  Module_Info* outputType = ModuleRegistry::Instance().GetModuleInfo(kOutputType);
  std::unique_ptr<ug_base> companion = outputType != nullptr ? outputType->CreateEngineObject() : nullptr;
  // Null covers both an unregistered output type and one that creates no engine object.
  if (companion == nullptr) return nullptr;
  companion->SetupFromDocument(*this);
  if (auto* output = dynamic_cast<MidiAutomationOutput*>(companion.get())) output->LinkAutomator(automator);
  UPlug* own = automator.GetPlugByName(kMidiOut);
  UPlug* taken = companion->GetPlugByName(kMidiOut);
  // Redirecting needs both plugs; when either is absent the companion is still returned, without
  // the redirect.
  if (own != nullptr && taken != nullptr) own->SetRedirectTarget(taken);
  return companion;
}

void CMidiAutomator::OnCompanionAdopted(ug_base& companion, EngineContainer* programChangeTarget) {
  // A null target, or one that is not a ug_container, registers nothing. The automator's engine
  // object must exist by now, because it is dereferenced.
  if (auto* target = dynamic_cast<ug_container*>(programChangeTarget)) {
    target->RegisterMidiAutomator(*GetEngineObject(), companion);
  }
}
