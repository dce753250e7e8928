// The module's part in the engine: its engine object, the plugs the engine builds for it and
// the values it sends.

#include "document/container.h"
#include "document/cug.h"
#include "document/list_text.h"
#include "document/plug.h"
#include "engine/ug_base.h"
#include "registry/module_info.h"

// The caller owns the new object, while m_engineObject keeps only a plain pointer to it. That
// pointer stays good when the unique_ptr is moved into the container, since the object itself does
// not move. It is set before SetupFromDocument, so GetEngineObject already answers the new object
// during setup.
std::unique_ptr<ug_base> CUG::CreateEngineObject() {
  ClearRefreshQueued();
  // IsDisabled also covers a module without a type, so GetModuleType() can be used unchecked
  // below.
  if (IsDisabled()) return nullptr;
  std::unique_ptr<ug_base> object = GetModuleType()->CreateEngineObject();
  m_engineObject = object.get();
  if (object != nullptr) object->SetupFromDocument(*this);
  return object;
}

void CUG::AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget) {
  std::unique_ptr<ug_base> object = CreateEngineObject();
  if (object == nullptr) return;
  ug_base& engine = container.AdoptChild(std::move(object));
  if ((GetTypeFlags() & module_flags::kIoModule) != 0) {
    for (const std::unique_ptr<CPlug2>& plug : m_plugs) {
      const CPlug2* twin = plug->GetTwin();
      // A plug is linked only when its twin belongs to a module. If that module has no engine
      // object yet, GetEnginePlug gives null and the pair is passed over here.
      if (plug->HasFlag(io_flags::kNoEnginePlug) || twin == nullptr || twin->GetOwner() == nullptr) continue;
      UPlug* inside = GetEnginePlug(plug.get());
      UPlug* outside = twin->GetOwner()->GetEnginePlug(twin);
      if (inside == nullptr || outside == nullptr) continue;
      inside->SetPassThroughPartner(outside);
      outside->SetPassThroughPartner(inside);
    }
  }
  engine.SetProgramChangeTarget(programChangeTarget);
  engine.ApplyDocumentValues();
}

void CUG::OnPlugValueChanged(CPlug2* plug) {
  if (m_engineObject == nullptr || plug->HasFlag(io_flags::kNoEnginePlug)) return;
  // A plug with kOwnValue sends its value even when lines are connected. Without the flag, only an
  // input or parameter plug with no enabled line sends it, since otherwise the lines supply the
  // value.
  if (!plug->HasFlag(io_flags::kOwnValue)) {
    if (plug->CountEnabledLines() > 0) return;
    if (plug->GetDirection() != DR_IN && plug->GetDirection() != DR_PARAMETER) return;
  }
  if (UPlug* engine = GetEnginePlug(plug)) engine->SetValueFromText(plug->GetValue());
}

bool CUG::IsSpareDeclaration(int index) const {
  return GetPlugDeclaration(index).IsSpare();
}

// GetEnginePlug counts copies by this rule, so it must stay in step with the engine's setup;
// otherwise the copy numbers would point at the wrong engine plugs.
bool CUG::GetsEnginePlug(const CPlug2& plug) const {
  // The rule of ug_base::SetupFromDocument: by declaration, a spare one's connected copies.
  const int index = plug.GetPlugIndex();
  if (plug.HasFlag(io_flags::kNoEnginePlug) || !HasPlugDeclaration(index)) return false;
  if ((GetPlugDeclaration(index).GetFlags() & io_flags::kNoEnginePlug) != 0) return false;
  return !IsSpareDeclaration(index) || !plug.IsUnconnectedSpare();
}

UPlug* CUG::GetEnginePlug(const CPlug2* plug) const {
  if (m_engineObject == nullptr || plug == nullptr || !GetsEnginePlug(*plug)) return nullptr;
  const int index = plug->GetPlugIndex();
  // The copy number counts the earlier plugs of the same index that have an engine plug. With two
  // connected spares at index 2 and an unconnected one between them, the second connected one is
  // copy 1, because the unconnected one is not counted.
  int copy = 0;
  for (const std::unique_ptr<CPlug2>& held : m_plugs) {
    if (held.get() == plug) return m_engineObject->GetDeclaredPlug(index, copy);
    if (held->GetPlugIndex() == index && GetsEnginePlug(*held)) ++copy;
  }
  return nullptr;
}

DocumentPlugView CUG::GetPlugView(int position) const {
  const CPlug2* plug = GetPlugAt(position);
  if (plug == nullptr) return {};
  DocumentPlugView view;
  view.flags = plug->GetFlags();
  view.direction = static_cast<plug_direction>(plug->GetDirection());
  view.datatype = static_cast<plug_datatype>(plug->GetDataType());
  view.plug_index = plug->GetPlugIndex();
  view.unconnected_spare = plug->IsUnconnectedSpare();
  view.uses_own_value = plug->UsesOwnValue();
  view.value = plug->GetValue();
  return view;
}

std::vector<int> CUG::GetListValues(int position) const {
  std::vector<int> values;
  const CPlug2* plug = GetPlugAt(position);
  if (plug == nullptr || plug->GetDataType() != PT_ENUM) return values;
  it_enum_list items(plug->GetEnumList());
  for (items.First(); !items.IsDone(); items.Next()) values.push_back(items.CurrentItem()->value);
  return values;
}

OvAudioMaster* CUG::GetEngineMaster() const {
  const ApplicationServices* application = GetApplication();
  return application != nullptr ? application->GetEngineMaster() : nullptr;
}

// Does nothing without an engine object, as the walk starts at null.
void CUG::PostUiNotify(int code, int value) {
  for (ug_base* voice = m_engineObject; voice != nullptr; voice = voice->GetNextClone()) voice->PostUiNotify(code, value);
}

void CUG::ToggleDisabled() {
  // The flag flips before the restart because CreateEngineObject reads it only when an engine
  // object is made.
  m_disabled = !m_disabled;
  Notify(notify_code::kDisabledChanged, &m_disabled);
  ApplicationServices* application = GetApplication();
  if (application != nullptr && application->IsEngineRunning()) application->RestartEngine();
}
