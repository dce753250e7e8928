#include "modules/midi/ctl_patch_sel.h"

#include <utility>

#include "document/container.h"
#include "document/control.h"
#include "document/document_version.h"
#include "engine/engine_container.h"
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
  // The engine's own program, which it may have left since for a newer one: sent back, it would
  // undo that one. A program chosen meanwhile (a host answering the change with one of its own,
  // the same one too) goes to the engine, and so does every one after it.
  const CContainer* parent = GetParent();
  const bool followed = parent != nullptr && parent->GetFollowedProgramStamp() != 0;
  if (followed && program == m_followedProgram) return;
  m_followedProgram = -1;
  // Sent even where the engine plays it now: an earlier choice may still be on its way there.
  if (engine == nullptr) return;
  // As old as the container's choice, as its controls weigh it.
  engine->NoteDocumentChoice(parent != nullptr ? parent->ProgramChoiceStampOrNow() : NextValueStamp());
  engine->PostUiNotify(ug_patch_sel::kSendProgram, program);
}

void Ctl_PatchSel::Refresh() {
  const ug_patch_sel* engine = Engine();
  const EngineContainer* target = engine != nullptr ? engine->GetProgramChangeTarget() : nullptr;
  // Read before the program, which the engine writes first: a change the engine makes after
  // this read is newer than the stamp the container follows with.
  const std::uint64_t stamp = target != nullptr ? target->GetProgramSentStamp() : 0;
  const int program = engine != nullptr ? engine->GetProgram() : kUnsetProgram;
  if (program >= kUnsetProgram || GetParent() == nullptr || stamp < engine->GetDocumentChoiceStamp()) return;
  // A catch-up inside the host's answer to this one's notices may follow the same program: the
  // rest of this one still follows it.
  const int outer = std::exchange(m_followedProgram, program);
  GetParent()->FollowEngineProgram(program, stamp);
  m_followedProgram = outer;
}

ug_patch_sel* Ctl_PatchSel::Engine() const { return dynamic_cast<ug_patch_sel*>(GetEngineObject()); }
