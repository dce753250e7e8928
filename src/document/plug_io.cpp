/*
 * Carries a connection through a container wall with a pair of plugs, one on each side. The first
 * line of an unpaired plug looks for a partner on the other side, gives the two opposite
 * directions and hands both the data type and name of the connected plug. Questions about flags,
 * lists, file extensions and features are then answered by walking along lines and twins to a plug
 * of another class. A twin read from an archive waits in m_loadedTwin until BindTwins joins the
 * pair.
 */
#include "document/plug_io.h"

#include "document/container.h"
#include "document/document_version.h"
#include "document/line.h"
#include "document/line_walk_guard.h"
#include "document/variable.h"
#include "platform/archive/archive.h"
#include "registry/module_info.h"

const platform::archive::ClassRecord CPlugIO2::kClassRecord =
    platform::archive::ClassRecord::For<CPlugIO2>("CPlugIO2", 1);

namespace {

constexpr int kFirstVersionWithDataType = 94962;

}  // namespace

CPlugIO2::CPlugIO2(CUG* owner, int plugIndex, std::string name)
    : CPlugNameable(owner, plugIndex, "", std::move(name)), m_direction(DR_CONTAINER_IO), m_dataType(PT_AUDIO) {}

CPlugIO2::~CPlugIO2() {
  // The twin may have been bound to another plug since, so its link is cleared just when it still
  // points here.
  if (m_twin != nullptr && m_twin->m_twin == this) m_twin->m_twin = nullptr;
}

void CPlugIO2::Serialize(platform::archive::Archive& ar) {
  CPlugNameable::Serialize(ar);
  std::uint16_t direction = static_cast<std::uint16_t>(m_direction);
  ar.Field(direction);
  m_direction = direction;
  if (ar.IsLoading()) {
    m_loadedTwin = ar.ReadReference<CPlugIO2>();
  } else {
    ar.WriteObject(m_twin);
  }
  if (GetDocumentVersion() >= kFirstVersionWithDataType) {
    std::uint16_t dataType = static_cast<std::uint16_t>(m_dataType);
    ar.Field(dataType);
    m_dataType = dataType;
  }
}

void CPlugIO2::BindTwins(CPlugIO2& a, CPlugIO2& b) {
  a.m_twin = &b;
  b.m_twin = &a;
}

const CPlug2* CPlugIO2::FindDeclaringPlug() const {
  int budget = kDeclaringPlugBudget;
  const CPlug2* last = this;
  // The first pass crosses the wall at inputs and follows lines elsewhere, the second crosses at
  // outputs. The input pass wins when both would reach a real plug.
  for (const int mode : {DR_IN, DR_OUT}) {
    const CPlug2* previous = nullptr;
    const CPlug2* current = this;
    while (true) {
      last = current;
      const CPlug2* next = current->GetDirection() == mode ? current->GetTwin() : current->GetConnectedPlug();
      if (next == nullptr || next == this || next->GetDirection() == DR_CONTAINER_IO) break;
      if (budget < 0) break;
      // Each step depends only on the plug it leaves, so a walk that comes back to the plug before
      // this one swings between the two until the budget runs out: jump to where it would stop.
      // A pass-through plug whose inside line goes to a parameter walks this way on every
      // question about its flags.
      if (next == previous) {
        // A budget of b leaves b + 1 steps. At 998 that is 999 steps, an odd number, so the walk
        // would end on next; at 997 it would end on current, which last already holds.
        if (budget % 2 == 0) last = next;
        // The budget is shared, so a spent one also stops the second pass at its starting plug.
        budget = -1;
        break;
      }
      --budget;
      previous = current;
      current = next;
    }
    if (dynamic_cast<const CPlugIO2*>(last) == nullptr) return last;
  }
  return this;
}

int CPlugIO2::GetFlags() const {
  const CPlug2* declaring = FindDeclaringPlug();
  // The walk returns a pass-through plug only when it is this one, so asking it for its flags here
  // would recurse without end.
  if (dynamic_cast<const CPlugIO2*>(declaring) != nullptr) return document_plug_flags::kPassThrough;
  return declaring->GetFlags() | document_plug_flags::kPassThrough;
}

generic_variable* CPlugIO2::GetFeature() const {
  if (!HasFlag(io_flags::kNoEnginePlug)) return nullptr;
  const CPlug2* declaring = FindDeclaringPlug();
  return dynamic_cast<const CPlugIO2*>(declaring) == nullptr ? declaring->GetFeature() : nullptr;
}

generic_control* CPlugIO2::GetFeatureControl() const {
  const CPlug2* source = m_direction == DR_OUT ? m_twin : this;
  return source != nullptr ? dynamic_cast<generic_control*>(source->GetFeature()) : nullptr;
}

std::string CPlugIO2::GetEnumList() const {
  const CPlug2* declaring = FindDeclaringPlug();
  if (dynamic_cast<const CPlugIO2*>(declaring) != nullptr || declaring->GetDirection() != DR_IN) return {};
  return declaring->GetEnumList();
}

std::string CPlugIO2::GetFileExtension() const {
  const CPlug2* declaring = FindDeclaringPlug();
  return dynamic_cast<const CPlugIO2*>(declaring) != nullptr ? std::string() : declaring->GetFileExtension();
}

void CPlugIO2::OnLoaded() {
  // The relay has to exist before the base call, which goes on to LinkFeature.
  if (m_direction == DR_IN && HasFlag(io_flags::kNoEnginePlug)) CreateRelayVariable();
  CPlugNameable::OnLoaded();
}

void CPlugIO2::CreateRelayVariable() {
  switch (m_dataType) {
    case PT_ENUM: SetBoundVariable(std::make_unique<control_relay<short, ExtraData_enum>>()); break;
    case PT_TEXT: SetBoundVariable(std::make_unique<control_relay<std::string, ExtraData_filename>>()); break;
    case PT_FLOAT: SetBoundVariable(std::make_unique<control_relay<float, ExtraData_none>>()); break;
    default: break;
  }
}

void CPlugIO2::ForwardNotice(CPlug2* plug, int code) {
  if (m_direction == DR_IN) {
    CPlugNameable::ForwardNotice(plug, code);
    return;
  }
  const LineWalkGuard guard;
  if (guard.MayGoOn() && m_twin != nullptr) m_twin->ForwardNotice(plug, code);
}

CUG* CPlugIO2::OtherSideModule() const {
  CUG* const owner = GetOwner();
  if (owner == nullptr) return nullptr;
  if ((owner->GetTypeFlags() & module_flags::kIoModule) != 0) return owner->GetParent();
  auto* container = dynamic_cast<CContainer*>(owner);
  return container != nullptr ? container->GetIOModule() : nullptr;
}

void CPlugIO2::MakeTwinFor(const CPlug2& connected) {
  CUG* const side = OtherSideModule();
  auto* twin = side != nullptr ? dynamic_cast<CPlugIO2*>(side->FindLastIoPlug()) : nullptr;
  if (twin == this) twin = nullptr;
  if (twin != nullptr) BindTwins(*this, *twin);
  m_dataType = connected.GetDataType();
  // An output connected to the outer spare makes that spare an input and its inner twin an output;
  // an input connected to it gives the reverse.
  const bool bringsSignalIn = connected.GetDirection() != DR_IN;
  m_direction = bringsSignalIn ? DR_IN : DR_OUT;
  if (twin != nullptr) {
    twin->m_dataType = m_dataType;
    twin->m_direction = bringsSignalIn ? DR_OUT : DR_IN;
    if (!bringsSignalIn) twin->SetValue(connected.GetValue());
  }
  SetName(connected.GetName());
}

void CPlugIO2::AddLine(CLine2* line) {
  const bool makesTwin = m_twin == nullptr;
  if (makesTwin) {
    if (const CPlug2* connected = line->GetOtherEnd(this)) MakeTwinFor(*connected);
  }
  CPlugNameable::AddLine(line);
  // SetName returns early when this plug already bore the connected name, and the twin would then
  // miss it.
  if (makesTwin && m_twin != nullptr) m_twin->SetName(GetName());
}
