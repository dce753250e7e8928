#include "document/feedback_delay.h"

#include <stdexcept>

#include "engine/module_pair.h"
#include "engine/ug_base.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CFeedbackDelay::kClassRecord =
    platform::archive::ClassRecord::For<CFeedbackDelay>("CFeedbackDelay", 1);

OV_DOCUMENT_CLASS(CFeedbackDelay);

std::unique_ptr<ug_base> CFeedbackDelay::CreateEngineObject() {
  m_companion = nullptr;
  m_unadoptedCompanion.reset();
  std::unique_ptr<ug_base> main = CUG::CreateEngineObject();
  auto* pair = dynamic_cast<ModulePair*>(main.get());
  if (pair == nullptr) return main;
  m_unadoptedCompanion = pair->CreateCompanion();
  ug_base& companion = *m_unadoptedCompanion;
  companion.SetupFromDocument(*this);
  pair->LinkCompanion(companion);
  for (const char* name : {"Audio Out", "Delay Time Out"}) {
    UPlug* from = main->GetPlugByName(name);
    UPlug* to = companion.GetPlugByName(name);
    if (from == nullptr || to == nullptr) throw std::logic_error("the feedback delay pair lacks a plug");
    from->SetRedirectTarget(to);
  }
  m_companion = &companion;
  return main;
}

void CFeedbackDelay::AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget) {
  CUG::AddToEngine(container, programChangeTarget);
  if (GetEngineObject() == nullptr || m_unadoptedCompanion == nullptr) return;
  container.AdoptChild(std::move(m_unadoptedCompanion)).SetProgramChangeTarget(programChangeTarget);
}

void CFeedbackDelay::ClearEngineObject() {
  CUG::ClearEngineObject();
  m_companion = nullptr;
  m_unadoptedCompanion.reset();
}
