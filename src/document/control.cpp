#include "document/control.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document/container.h"
#include "document/document_version.h"
#include "document/line.h"
#include "document/parameter_cug_xtra2.h"
#include "document/plug.h"
#include "engine/ug_control.h"
#include "platform/archive/archive.h"
#include "platform/os/numbers.h"

const platform::archive::ClassRecord CControl::kClassRecord = platform::archive::ClassRecord::For<CControl>("CControl", 1);

namespace {

constexpr const char* kIgnoreProgramChange = "Ignore Program Change";
constexpr const char* kMidiControllerId = "MIDI Controller ID";
constexpr const char* kMidiNrpn = "MIDI NRPN";

constexpr int kFirstVersionWithValues = 19;
constexpr int kFirstVersionWithId = 84;
constexpr int kFirstVersionWithHint = 61;

// A stored value count cannot be more values than the bytes that are left.
void RequireValues(platform::archive::Archive& ar, std::uint32_t count, std::size_t size) {
  ar.Require(static_cast<std::size_t>(count) * size);
}

// Reads count values: those of programs inside the store are kept, the rest are passed over.
template <class Value>
void ReadInto(platform::archive::Archive& ar, std::uint32_t count, std::vector<Value>& store) {
  RequireValues(ar, count, sizeof(Value));
  for (std::uint32_t i = 0; i < count; ++i) {
    const Value value = ar.Read<Value>();
    if (i < store.size()) store[i] = value;
  }
}

template <class Value>
Value At(const std::vector<Value>& store, int program) {
  return program >= 0 && static_cast<std::size_t>(program) < store.size() ? store[static_cast<std::size_t>(program)]
                                                                           : Value{};
}

}  // namespace

CControl::CControl(Module_Info* type) : CUG(type) {
  SetDatatype(kDouble);
  AddParameter(parameter_cug_xtra2::Text(
      "Hint", [this](const std::string& hint) { SetHint(hint); }, [this] { return GetHint(); }, false, ""));
}

CControl::~CControl() = default;

// ---- Reading

void CControl::Serialize(platform::archive::Archive& ar) {
  const int version = GetDocumentVersion();
  CUG::Serialize(ar);
  if (version >= kFirstVersionWithValues) {
    if (version >= kFirstVersionWithId) {
      std::int32_t id = m_parameterId;
      ar.Field(id);
      m_parameterId = id;
    }
    if (ar.IsLoading()) {
      ReadValues(ar);
    } else {
      WriteValues(ar);
    }
  }
  ar.Field(m_panelRect.left);
  ar.Field(m_panelRect.top);
  ar.Field(m_panelRect.right);
  ar.Field(m_panelRect.bottom);
  if (version >= kFirstVersionWithHint) ar.Text(m_hint);
}

void CControl::ReadValues(platform::archive::Archive& ar) {
  const std::uint32_t count = ar.Read<std::uint32_t>();
  switch (m_dataType) {
    case kInteger: ReadInto(ar, count, m_intValues); break;
    case kText: {
      // The array's own count; it always ends up one text per program.
      const std::uint32_t texts = ar.ReadCount();
      std::vector<std::string> read(kPatchCount);
      for (std::uint32_t i = 0; i < texts; ++i) {
        std::string text = ar.ReadText();
        if (i < read.size()) read[i] = std::move(text);
      }
      const std::lock_guard lock(m_textMutex);
      m_textValues = std::move(read);
      break;
    }
    case kDouble: ReadInto(ar, count, m_doubleValues); break;
    default: break;
  }
  m_singleValueLoaded = count == 1;
}

void CControl::WriteValues(platform::archive::Archive& ar) {
  switch (m_dataType) {
    case kInteger:
      ar.Write(static_cast<std::uint32_t>(m_intValues.size()));
      for (const std::int32_t value : m_intValues) ar.Write(value);
      break;
    case kText:
      ar.Write(static_cast<std::uint32_t>(m_textValues.size()));
      ar.WriteCount(static_cast<std::uint32_t>(m_textValues.size()));
      for (const std::string& text : m_textValues) ar.WriteText(text);
      break;
    case kDouble:
      ar.Write(static_cast<std::uint32_t>(m_doubleValues.size()));
      for (const double value : m_doubleValues) ar.Write(value);
      break;
    default:
      ar.Write(std::uint32_t{0});
      break;
  }
}

void CControl::OnLoaded() {
  CUG::OnLoaded();
  if (m_singleValueLoaded) CopyPatchToRange(0, 1, kPatchCount - 1);
}

// ---- Document object and module

Rect CControl::GetViewRect(int viewKind) const {
  return viewKind == view_kind::kPanel ? m_panelRect : CUG::GetViewRect(viewKind);
}

void CControl::SetViewRect(int viewKind, const Rect& rect) {
  if (viewKind != view_kind::kPanel) {
    CUG::SetViewRect(viewKind, rect);
    return;
  }
  if (rect == m_panelRect) return;
  m_panelRect = rect;
  CUG::Notify(notify_code::kRectChanged, NotifyValue(view_kind::kPanel));
}

void CControl::SetName(const std::string& name) {
  CUG::SetName(name);
  OnAppearanceChanged();
}

void CControl::OnAppearanceChanged() {
  if (CContainer* parent = GetParent()) parent->Notify(notify_code::kPlugsChanged, static_cast<CDocOb*>(this));
  UpdateDisplay();
}

std::unique_ptr<ug_base> CControl::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG::CreateEngineObject();
  PostUiNotify(ug_control::kReloadQuietly, 0);
  return object;
}

void CControl::OnPlugValueChanged(CPlug2* plug) {
  CUG::OnPlugValueChanged(plug);
  const std::string name = plug->GetName();
  if (name == "Appearance" || name == "Show Readout" || name == "Show Title On Panel") {
    OnAppearanceChanged();
  } else if (name == kMidiControllerId) {
    generic_parameter::Notify(notify_code::kControllerChanged);
  } else if (name == kMidiNrpn) {
    generic_parameter::Notify(notify_code::kNrpnChanged);
  }
}

void CControl::OnLineAdded(CLine2* line) {
  CPlug2* from = line->GetFromPlug();
  CPlug2* to = line->GetToPlug();
  if (from == nullptr || to == nullptr || from->GetOwner() != this) return;
  if (from->GetLineCount() != 1 || from->GetDataType() == PT_MIDI) return;
  const CPlug2* declaring = to->GetDeclaringPlug();
  if (declaring == nullptr || declaring == from) return;
  SetName(to->GetName());
  m_hint.clear();
  ApplyPlugRange(declaring->GetRange());
  SetFileExtension(declaring->GetFileExtension());
  UpdateDisplay();
  const std::string value = to->GetValue();
  if (!value.empty()) SetAllPatchesValueText(value);
  if ((declaring->GetFlags() & document_plug_flags::kStopsProgramChange) != 0) {
    if (CPlug2* ignore = GetPlug(kIgnoreProgramChange)) ignore->SetValueText("1");
  }
}

void CControl::OnLineRemoved(CPlug2* plug) {
  if (plug->GetDirection() != DR_IN && plug->GetLineCount() == 0) CUG::OnLineRemoved(plug);
}

void CControl::OnProgramChange(int) {
  if (GetPatchCount() > 1) OnValueChanged(false);
}

void CControl::Refresh() {
  const auto* control = dynamic_cast<const ug_control*>(GetEngineObject());
  if (control == nullptr) return;
  StorePatchValueText(GetCurrentPatch(), control->GetValueText());
  SetDocumentModified();
  NotifyValueChangedByPatch();
}

// ---- Values

void CControl::OnValueChanged(bool toEngine) {
  if (toEngine) {
    NotifyValueChanged();
    SendValueToEngine();
  } else {
    NotifyValueChangedByPatch();
  }
}

void CControl::UpdateDisplay() { OnValueChanged(false); }

void CControl::SendValueToEngine() {
  if (dynamic_cast<ug_control*>(GetEngineObject()) != nullptr) PostUiNotify(ug_control::kUserChangedValue, 0);
}

void CControl::SetDatatype(int dataType) {
  m_dataType = dataType;
  switch (dataType) {
    case kInteger: m_intValues.assign(kPatchCount, 0); break;
    case kText:
      {
        const std::lock_guard lock(m_textMutex);
        m_textValues.resize(kPatchCount);
      }
      SetAllPatchesValueText("");
      break;
    case kDouble: m_doubleValues.assign(kPatchCount, 0.0); break;
    default: break;
  }
}

int CControl::GetPatchCount() const {
  const CPlug2* ignore = GetPlug(kIgnoreProgramChange);
  return ignore == nullptr || ignore->GetValueText() == "1" ? 1 : kPatchCount;
}

int CControl::GetCurrentPatch() const {
  const CContainer* parent = GetParent();
  return GetPatchCount() > 1 && parent != nullptr ? parent->GetCurrentProgram() : 0;
}

int CControl::ResolveProgram(int program) const { return program < 0 ? GetCurrentPatch() : program; }

void CControl::SetPatchIntValue(int program, int value) {
  program = ResolveProgram(program);
  if (!InStores(program) || static_cast<std::size_t>(program) >= m_intValues.size()) return;
  std::int32_t& stored = m_intValues[static_cast<std::size_t>(program)];
  if (stored == value) return;
  stored = value;
  if (program == GetCurrentPatch()) OnValueChanged(true);
  SetDocumentModified();
}

void CControl::SetPatchFloatValue(int program, double value) {
  program = ResolveProgram(program);
  if (!InStores(program) || static_cast<std::size_t>(program) >= m_doubleValues.size()) return;
  double& stored = m_doubleValues[static_cast<std::size_t>(program)];
  if (stored == value) return;
  stored = value;
  if (program == GetCurrentPatch()) OnValueChanged(true);
  SetDocumentModified();
}

void CControl::SetPatchValueText(int program, const std::string& text) {
  program = ResolveProgram(program);
  if (!InStores(program)) return;
  switch (m_dataType) {
    case kInteger: SetPatchIntValue(program, platform::os::ParseInt(text, 10)); break;
    case kText: {
      if (static_cast<std::size_t>(program) >= m_textValues.size()) return;
      std::string& stored = m_textValues[static_cast<std::size_t>(program)];
      if (stored == text) return;
      {
        const std::lock_guard lock(m_textMutex);
        stored = text;
      }
      if (program == GetCurrentPatch()) OnValueChanged(true);
      SetDocumentModified();
      break;
    }
    case kDouble:
    case kFloat: SetPatchFloatValue(program, platform::os::ParseDouble(text)); break;
    default: break;
  }
}

int CControl::GetPatchIntValue(int program) const { return At(m_intValues, ResolveProgram(program)); }

double CControl::GetPatchFloatValue(int program) const { return At(m_doubleValues, ResolveProgram(program)); }

std::string CControl::GetPatchValueText(int program) const {
  program = ResolveProgram(program);
  if (!InStores(program)) program = 0;
  switch (m_dataType) {
    case kInteger: return platform::os::FormatInt(At(m_intValues, program));
    case kText: return At(m_textValues, program);
    case kDouble:
    case kFloat: {
      // Shown as the float it becomes in the engine: 12.345 is 12.35 there.
      const float value = static_cast<float>(At(m_doubleValues, program));
      const int decimals = value < 1.0f ? 3 : value < 100.0f ? 2 : 1;
      return platform::os::FormatFixed(value, decimals);
    }
    default: return "UnSupported Datatype";
  }
}

bool CControl::TryCopyPatchText(int program, std::string& out) const {
  const std::unique_lock lock(m_textMutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  program = ResolveProgram(program);
  if (!InStores(program)) program = 0;
  const auto index = static_cast<std::size_t>(program);
  if (index < m_textValues.size()) {
    out.assign(m_textValues[index]);
  } else {
    out.clear();
  }
  return true;
}

std::size_t CControl::GetLongestPatchText() const {
  const std::lock_guard lock(m_textMutex);
  std::size_t longest = 0;
  for (const std::string& text : m_textValues) longest = std::max(longest, text.size());
  return longest;
}

void CControl::StorePatchValueText(int program, const std::string& text) {
  const auto index = static_cast<std::size_t>(program);
  switch (m_dataType) {
    case kInteger:
      if (InStores(program) && index < m_intValues.size()) m_intValues[index] = platform::os::ParseInt(text, 10);
      break;
    case kText:
      {
        if (!InStores(program) || index >= m_textValues.size()) throw std::invalid_argument("program outside the texts");
        const std::lock_guard lock(m_textMutex);
        m_textValues[index] = text;
      }
      break;
    case kDouble:
      if (InStores(program) && index < m_doubleValues.size()) m_doubleValues[index] = platform::os::ParseDouble(text);
      break;
    default: break;
  }
}

void CControl::SetAllPatchesValueText(const std::string& text) {
  SetPatchValueText(0, text);
  CopyPatchToRange(0, 1, kPatchCount - 1);
}

void CControl::CopyPatchToRange(int source, int first, int last) {
  if (!InStores(source)) return;
  first = std::max(first, 0);
  last = std::min(last, kPatchCount - 1);
  // False when the data type keeps no such store.
  const auto copy = [&](auto& store) {
    if (store.size() != static_cast<std::size_t>(kPatchCount)) return false;
    for (int program = first; program <= last; ++program) {
      store[static_cast<std::size_t>(program)] = store[static_cast<std::size_t>(source)];
    }
    return true;
  };
  bool copied = false;
  switch (m_dataType) {
    case kInteger: copied = copy(m_intValues); break;
    case kText: {
      const std::lock_guard lock(m_textMutex);
      copied = copy(m_textValues);
      break;
    }
    case kDouble:
    case kFloat: copied = copy(m_doubleValues); break;
    default: break;
  }
  if (!copied) return;
  const int live = GetCurrentPatch();
  if (live >= first && live <= last) OnValueChanged(true);
}

void CControl::CopyPatchToRange(int first, int last) { CopyPatchToRange(GetCurrentPatch(), first, last); }

void CControl::SetHint(const std::string& hint) { m_hint = hint; }

// ---- MIDI automation settings, kept in the module's plugs

int CControl::NumberInPlug(const char* plugName) const {
  const CPlug2* plug = GetPlug(plugName);
  return plug != nullptr ? platform::os::ParseInt(plug->GetValueText(), 10) : -1;
}

void CControl::WriteNumberToPlug(const char* plugName, int number, int code) {
  CPlug2* plug = GetPlug(plugName);
  if (plug == nullptr) return;
  plug->SetValueText(platform::os::FormatInt(number));
  generic_parameter::Notify(code);
}

int CControl::GetMidiController() const { return NumberInPlug(kMidiControllerId); }
int CControl::GetMidiNrpn() const { return NumberInPlug(kMidiNrpn); }
void CControl::SetMidiController(int controller) {
  WriteNumberToPlug(kMidiControllerId, controller, notify_code::kControllerChanged);
}
void CControl::SetMidiNrpn(int nrpn) { WriteNumberToPlug(kMidiNrpn, nrpn, notify_code::kNrpnChanged); }
