#include "document/midi_automator.h"

#include <utility>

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

std::unique_ptr<ug_base> CMidiAutomator::CreateEngineObject() {
  m_madeCompanion.reset();
  m_companion = nullptr;
  std::unique_ptr<ug_base> automator = CUG::CreateEngineObject();
  if (automator == nullptr) return automator;
  Module_Info* outputType = ModuleRegistry::Instance().GetModuleInfo(kOutputType);
  std::unique_ptr<ug_base> companion = outputType != nullptr ? outputType->CreateEngineObject() : nullptr;
  if (companion == nullptr) return automator;
  companion->SetupFromDocument(*this);
  if (auto* output = dynamic_cast<MidiAutomationOutput*>(companion.get())) output->LinkAutomator(*automator);
  UPlug* own = automator->GetPlugByName(kMidiOut);
  UPlug* taken = companion->GetPlugByName(kMidiOut);
  if (own != nullptr && taken != nullptr) own->SetRedirectTarget(taken);
  m_companion = companion.get();
  m_madeCompanion = std::move(companion);
  return automator;
}

void CMidiAutomator::AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget) {
  CUG::AddToEngine(container, programChangeTarget);
  if (GetEngineObject() == nullptr || m_madeCompanion == nullptr) return;
  ug_base& companion = container.AdoptChild(std::move(m_madeCompanion));
  companion.SetProgramChangeTarget(programChangeTarget);
  if (auto* target = dynamic_cast<ug_container*>(programChangeTarget)) {
    target->RegisterMidiAutomator(*GetEngineObject(), companion);
  }
}

void CMidiAutomator::ClearEngineObject() {
  m_madeCompanion.reset();
  m_companion = nullptr;
  CUG::ClearEngineObject();
}
