#include "modules/midi/ctl_patch_sel.h"

#include "document/container.h"
#include "document/control.h"
#include "document/document_version.h"
#include "modules/midi/ug_patch_sel.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

const platform::archive::ClassRecord Ctl_PatchSel::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_PatchSel>("Ctl_PatchSel", 1);

OV_DOCUMENT_CLASS(Ctl_PatchSel);

namespace {
constexpr int kFirstVersionAsModule = 50;
constexpr int kUnsetProgram = 128;
}  // namespace

Ctl_PatchSel::Ctl_PatchSel(Module_Info* type) : CUG(type) {}

Ctl_PatchSel::~Ctl_PatchSel() = default;

void Ctl_PatchSel::Serialize(platform::archive::Archive& ar) {
  if (!ar.IsLoading() || GetDocumentVersion() >= kFirstVersionAsModule) {
    CUG::Serialize(ar);
    return;
  }
  BindModuleType("Patch Select");
  m_legacyRecord = std::make_unique<CControl>(ModuleRegistry::Instance().GetModuleInfo("Patch Select"));
  m_legacyRecord->SetDatatype(CControl::kInteger);
  m_legacyRecord->Serialize(ar);
}

std::unique_ptr<ug_base> Ctl_PatchSel::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG::CreateEngineObject();
  auto* engine = dynamic_cast<ug_patch_sel*>(object.get());
  if (engine != nullptr && GetParent() != nullptr) engine->SetProgram(GetParent()->GetCurrentProgram());
  return object;
}

void Ctl_PatchSel::OnProgramChange(int program) {
  ug_patch_sel* engine = Engine();
  if (engine == nullptr || engine->GetProgram() == program) return;
  engine->SetProgram(program);
  engine->PostUiNotify(ug_patch_sel::kSendProgram, 0);
}

void Ctl_PatchSel::Refresh() {
  const ug_patch_sel* engine = Engine();
  if (engine == nullptr || engine->GetProgram() >= kUnsetProgram || GetParent() == nullptr) return;
  GetParent()->SetCurrentProgram(engine->GetProgram());
}

ug_patch_sel* Ctl_PatchSel::Engine() const { return dynamic_cast<ug_patch_sel*>(GetEngineObject()); }
