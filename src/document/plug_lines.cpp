// A plug's lines: the connection rules, adding and removing lines, spares, feature links and
// the notices that travel along lines.

#include <algorithm>

#include "document/container.h"
#include "document/cug.h"
#include "document/line.h"
#include "document/line_walk_guard.h"
#include "document/list_text.h"
#include "document/plug.h"
#include "platform/os/messages.h"

namespace {

// A list output without lines is still free to take on the list of whatever it meets first, so it
// does not count here.
bool IsListOutputWithLines(const CPlug2& plug) {
  return plug.GetDirection() == DR_OUT && plug.GetDataType() == PT_ENUM && plug.GetLineCount() > 0;
}

// The first broken rule's message, or null when the two may be connected.
const char* RefusalOf(const CPlug2& self, const CPlug2& other) {
  // This also refuses two fresh pass-through plugs, as both have direction DR_CONTAINER_IO.
  if (self.GetDirection() == other.GetDirection()) return connect_message::kSameDirection;
  // A fresh pass-through plug takes its data type from the other end, so there is nothing to
  // compare yet.
  if (self.GetDirection() != DR_CONTAINER_IO && other.GetDirection() != DR_CONTAINER_IO) {
    if (self.GetDataType() != other.GetDataType()) return connect_message::kDifferentDataTypes;
    if (self.HasFlag(io_flags::kNoEnginePlug) != other.HasFlag(io_flags::kNoEnginePlug)) {
      return connect_message::kFeatureLinkMismatch;
    }
  }
  if (!self.CanTakeLine()) return connect_message::kOneOutput;
  if (!other.CanTakeLine()) return connect_message::kOneInput;
  if (IsListOutputWithLines(other) && !ListsEqual(self.GetEnumList(), other.GetEnumList())) {
    return connect_message::kIncompatibleChoices;
  }
  // An output already in use is bound to the list of the plug on its first line. A further input
  // must show an equal list unless it accepts any.
  if (IsListOutputWithLines(self) && !other.HasFlag(document_plug_flags::kAcceptsAnyList)) {
    const CPlug2* connected = self.GetConnectedPlug();
    const std::string list = connected != nullptr ? connected->GetEnumList() : std::string();
    if (!ListsEqual(other.GetEnumList(), list)) return connect_message::kWrongListbox;
  }
  if (self.IsConnectedTo(&other)) return connect_message::kAlreadyConnected;
  return nullptr;
}

}  // namespace

// Returns null for a missing plug, for the plug itself, after a refusal, which is shown to the
// user, and when the owner sits in no container. The document is marked as modified only once
// these checks are passed.
CLine2* CPlug2::ConnectTo(CPlug2* other) {
  if (other == nullptr || other == this) return nullptr;
  if (const char* refusal = RefusalOf(*this, *other)) {
    platform::os::ShowMessage(refusal);
    return nullptr;
  }
  CContainer* const container = m_owner != nullptr ? m_owner->GetParent() : nullptr;
  if (container == nullptr) return nullptr;
  MarkDocumentModified();
  // The audio thread must never see a half-made connection.
  ApplicationServices* const application = m_owner->GetApplication();
  const bool wasRunning = application != nullptr && application->IsEngineRunning();
  if (wasRunning) application->StopSound();
  CLine2* const line = container->Connect(this, other);
  if (wasRunning) application->RestartEngine();
  return line;
}

bool CPlug2::CanTakeLine() const {
  const int dataType = GetDataType();
  // True for engine outputs and for feature inputs, which may have many lines. Engine inputs and
  // feature outputs go on to the next test, where only MIDI and audio may have more than one. A
  // direction of DR_CONTAINER_IO counts as an output here.
  if (HasFlag(io_flags::kNoEnginePlug) != (GetDirection() != DR_IN)) return true;
  return dataType == PT_MIDI || dataType == PT_AUDIO || m_lines.empty();
}

bool CPlug2::IsConnectedTo(const CPlug2* other) const {
  return std::any_of(m_lines.begin(), m_lines.end(), [other](const CLine2* line) {
    return line->GetFromPlug() == other || line->GetToPlug() == other;
  });
}

// With several lines, the oldest one still in the list decides.
CPlug2* CPlug2::GetConnectedPlug() const { return m_lines.empty() ? nullptr : m_lines.front()->GetOtherEnd(this); }

int CPlug2::CountEnabledLines() const {
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [this](const CLine2* line) {
    const CPlug2* other = line->GetOtherEnd(this);
    return other != nullptr && other->GetOwner() != nullptr && !other->GetOwner()->IsDisabled();
  }));
}

void CPlug2::DeleteLines() {
  while (!m_lines.empty()) {
    CLine2* const line = m_lines.front();
    line->DetachPlug(this);
    // The line leaves the list before Delete, so a RemoveLine call for it finds nothing and
    // returns without telling the owner. It also lets the loop end when the line itself is not
    // deleted.
    m_lines.erase(m_lines.begin());
    // A line that no container holds belongs to whoever made it (an archive being read).
    if (line->GetParent() != nullptr) line->Delete();
  }
}

void CPlug2::CopyConnectionsFrom(const CPlug2& other) {
  CContainer* const container = m_owner != nullptr ? m_owner->GetParent() : nullptr;
  if (container == nullptr) return;
  // Works on a copy, since Connect can add lines during the loop. The connections go straight to
  // the container, without the rules and messages of ConnectTo.
  const std::vector<CLine2*> lines = other.m_lines;
  for (const CLine2* line : lines) {
    if (CPlug2* far = line->GetOtherEnd(&other)) container->Connect(far, this);
  }
}

void CPlug2::LinkFeature() {
  CPlug2* const other = GetConnectedPlug();
  if (other == nullptr) return;
  // Works from either end: the control comes from the output side and the variable from the input
  // side. A control that is already attached keeps its variable, so a repeated call changes
  // nothing.
  const bool output = GetDirection() == DR_OUT;
  generic_control* const control = output ? GetFeatureControl() : other->GetFeatureControl();
  generic_variable* const feature = output ? other->GetFeature() : GetFeature();
  if (control != nullptr && feature != nullptr && !control->IsAttached()) control->Attach(feature);
}

void CPlug2::NotifyLines(int code, void* extra) {
  // Walks the live list, so a receiver must not add or remove lines of this plug.
  for (CLine2* line : m_lines) line->Notify(code, extra);
}

void CPlug2::AddLine(CLine2* line) {
  // The line has to be in the list first: the count below includes it, and LinkFeature and the
  // list notice find the other end through it.
  m_lines.push_back(line);
  if (m_owner != nullptr) m_owner->OnLineAdded(line);
  const bool first = m_lines.size() == 1;
  if (first && HasFlag(io_flags::kOwnValue) && line->GetToPlug() != nullptr) SetValue(line->GetToPlug()->GetValue());
  if (first && HasFlag(io_flags::kAutoDuplicate)) DuplicateAsSpare(line);
  // From an input, the notice runs back along the lines to the source's owner; from an output, it
  // goes to the plug's own owner.
  if (GetDataType() == PT_ENUM) ForwardNotice(this, plug_notice::kListChanged);
  if (HasFlag(io_flags::kNoEnginePlug)) LinkFeature();
}

// Every connected auto-duplicating plug leaves a fresh unconnected copy beside it, on both
// sides of a container wall.
void CPlug2::DuplicateAsSpare(CLine2* line) {
  CPlug2* const twin = GetTwin();
  // A connected twin has already run this step for both sides, and going on would leave a second
  // pair of spares.
  if (twin != nullptr && twin->GetLineCount() > 0) return;
  if (twin != nullptr && twin->GetOwner() != nullptr) {
    if (std::unique_ptr<CPlug2> copy = twin->CreateDuplicate()) twin->GetOwner()->AddPlug(std::move(copy));
  }
  if (HasFlag(document_plug_flags::kNameable)) {
    if (const CPlug2* other = line->GetOtherEnd(this)) SetName(other->GetName());
  }
  if (m_owner != nullptr) {
    if (std::unique_ptr<CPlug2> copy = CreateDuplicate()) m_owner->AddPlug(std::move(copy));
  }
}

void CPlug2::RemoveLine(CLine2* line) {
  const auto found = std::find(m_lines.begin(), m_lines.end(), line);
  // An unknown line is ignored and the owner hears nothing, so a second removal has no effect.
  if (found == m_lines.end()) return;
  m_lines.erase(found);
  // The owner may remove this plug now: nothing of it is used afterwards.
  if (m_owner != nullptr) m_owner->OnLineRemoved(this);
}

void CPlug2::ForwardNotice(CPlug2* plug, int code) {
  const LineWalkGuard guard;
  if (!guard.MayGoOn()) return;
  if (GetDirection() != DR_IN) {
    if (m_owner != nullptr) m_owner->OnPlugNotice(plug, code);
    return;
  }
  // A copy, because the owner that receives the notice may change this plug's lines while the loop
  // runs.
  const std::vector<CLine2*> lines = m_lines;
  for (CLine2* line : lines) {
    if (line->GetToPlug() == this && line->GetFromPlug() != nullptr) line->GetFromPlug()->ForwardNotice(plug, code);
  }
}

void CPlug2::OnLoaded() {
  if (HasFlag(io_flags::kNoEnginePlug)) LinkFeature();
}
