/*
 * Builds the companion engine object for a ModulePair from this document module and redirects the
 * main object's two output plugs to the plugs of the same names on the companion.
 */
#include "document/feedback_delay.h"

#include <stdexcept>

#include "engine/module_pair.h"
#include "engine/ug_base.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CFeedbackDelay::kClassRecord =
    platform::archive::ClassRecord::For<CFeedbackDelay>("CFeedbackDelay", 1);

OV_DOCUMENT_CLASS(CFeedbackDelay);

std::unique_ptr<ug_base> CFeedbackDelay::MakeCompanion(ug_base& main) {
  auto* pair = dynamic_cast<ModulePair*>(&main);
  // A main object of another kind gets no companion, and nothing is redirected.
  if (pair == nullptr) return nullptr;
  std::unique_ptr<ug_base> companion = pair->CreateCompanion();
  companion->SetupFromDocument(*this);
  pair->LinkCompanion(*companion);
  for (const char* name : {"Audio Out", "Delay Time Out"}) {
    UPlug* from = main.GetPlugByName(name);
    UPlug* to = companion->GetPlugByName(name);
    if (from == nullptr || to == nullptr) throw std::logic_error("the feedback delay pair lacks a plug");
    from->SetRedirectTarget(to);
  }
  return companion;
}
