/*
 * Answers a plug's declared properties from its owner's declaration, and keeps the value text, the
 * position and the attached lines in the plug itself. SetValue is the central path for a new
 * value: it stores the text, pushes it into the bound variable, tells the owner and marks the
 * document modified. SetValueText runs it for an editor and adds the feature and the listeners.
 * Text and typed variables are converted in two shared helpers, NonFloatText and PushText. Lines
 * read from an archive are only collected at first and join the plug's lines later through
 * BindLoadedLine.
 */
#include "document/plug.h"

#include <algorithm>
#include <optional>

#include "base/utility.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/document_version.h"
#include "document/line.h"
#include "document/line_walk_guard.h"
#include "document/list_text.h"
#include "document/variable.h"
#include "document/visual_factory.h"
#include "platform/archive/archive.h"
#include "platform/os/numbers.h"

const platform::archive::ClassRecord CPlug2::kClassRecord =
    platform::archive::ClassRecord::For<CPlug2>("CPlug2", 2, true);

namespace {

constexpr int kFirstVersionWithLineLists = 36;

using ListVariable = variable<short, ExtraData_enum>;
using TextVariable = variable<std::string, ExtraData_filename>;
using FloatVariable = variable<float, ExtraData_none>;
using BoolVariable = variable<bool, ExtraData_none>;
using IntVariable = variable<int, ExtraData_none>;

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give a negative list
// value.
short ToShort(int value) { return static_cast<short>(std::clamp(value, -32768, 32767)); }

// The value of a list, text, bool or int variable as a plug stores it; nothing for a float (each
// caller has its own form) or any other variable.
std::optional<std::string> NonFloatText(const generic_variable& variable) {
  if (auto* value = dynamic_cast<const TextVariable*>(&variable)) return value->GetValue();
  if (auto* value = dynamic_cast<const ListVariable*>(&variable)) return IntToText(value->GetValue());
  if (auto* value = dynamic_cast<const IntVariable*>(&variable)) return IntToText(value->GetValue());
  if (auto* value = dynamic_cast<const BoolVariable*>(&variable)) return std::string(value->GetValue() ? "1" : "0");
  return std::nullopt;
}

template <class Variable, class T>
void SetVariableValue(Variable& variable, const T& value, bool silently) {
  if (silently) {
    variable.SetValueNoNotify(value);
  } else {
    variable.SetValue(value);
  }
}

// A stored text into whichever of the five typed variables this is.
void PushText(generic_variable& target, const std::string& text, bool silently) {
  // A variable of none of the five types is left unchanged. A derived class matches through its
  // base, so a variable_float_normalised_plug is caught here and its own SetValue override runs.
  if (auto* value = dynamic_cast<FloatVariable*>(&target)) {
    SetVariableValue(*value, static_cast<float>(StringToDouble(text)), silently);
  } else if (auto* words = dynamic_cast<TextVariable*>(&target)) {
    SetVariableValue(*words, text, silently);
  } else if (auto* list = dynamic_cast<ListVariable*>(&target)) {
    SetVariableValue(*list, ToShort(StringToInt(text, 10)), silently);
  } else if (auto* flag = dynamic_cast<BoolVariable*>(&target)) {
    SetVariableValue(*flag, StringToInt(text, 10) != 0, silently);
  } else if (auto* number = dynamic_cast<IntVariable*>(&target)) {
    SetVariableValue(*number, StringToInt(text, 10), silently);
  }
}

}  // namespace

const InterfaceObject& MissingPlugDeclaration() {
  // Static, so that the reference handed out stays valid after the call; it is built on first use.
  static const InterfaceObject declaration(nullptr, "", DR_IN, PT_TEXT, "", "", 0, "");
  return declaration;
}

CPlug2::CPlug2(CUG* owner, int plugIndex, std::string value)
    : m_plugIndex(plugIndex), m_owner(owner), m_value(std::move(value)) {}

// The parameter part tells code 8 after this.
CPlug2::~CPlug2() { DeleteLines(); }

void CPlug2::Serialize(platform::archive::Archive& ar) {
  std::int16_t index = static_cast<std::int16_t>(m_plugIndex);
  ar.Field(index);
  // Needed when loading, where Field has just filled the local; when storing, it puts back the
  // 16-bit form of the same index.
  m_plugIndex = index;
  ar.Text(m_value);
  // Applies to both directions: a document below version 36 ends a plug after its value, so
  // reading on would take the next object's bytes for a line count.
  if (GetDocumentVersion() < kFirstVersionWithLineLists) return;
  if (ar.IsLoading()) {
    const std::uint32_t count = ar.ReadCount();
    m_loadedLines.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      // A reference that yields null is dropped, so m_loadedLines can be shorter than the count
      // read.
      if (CLine2* line = ar.ReadReference<CLine2>()) m_loadedLines.push_back(line);
    }
  } else {
    // A copy takes the lines inside the selection only: one to a module left behind would
    // reach a plug that nothing pasted owns.
    std::vector<CLine2*> stored;
    for (CLine2* line : m_lines) {
      if (!CContainer::IsCopyingSelection() || line->IsInSelection()) stored.push_back(line);
    }
    // The count is taken after filtering, since loading reads exactly this many references.
    ar.WriteCount(static_cast<std::uint32_t>(stored.size()));
    for (CLine2* line : stored) ar.WriteObject(line);
  }
}

void CPlug2::BindLoadedLine(CLine2* line) {
  // A line that is already attached is not added twice, so binding may be repeated without
  // changing GetLineCount.
  if (std::find(m_lines.begin(), m_lines.end(), line) == m_lines.end()) m_lines.push_back(line);
}

const InterfaceObject& CPlug2::GetDeclaration() const {
  return m_owner != nullptr ? m_owner->GetPlugDeclaration(m_plugIndex) : MissingPlugDeclaration();
}

// ---- Declared properties

std::unique_ptr<CPlug2> CPlug2::CreateDuplicate() const {
  // The owner makes the plug, so the duplicate has whatever class the module uses for this index;
  // without an owner the result is null.
  return m_owner != nullptr ? m_owner->CreatePlug(m_plugIndex, GetDeclaration()) : nullptr;
}

int CPlug2::GetDirection() const { return GetDeclaration().GetDirection(); }

int CPlug2::GetDataType() const { return GetDeclaration().GetDatatype(); }

int CPlug2::GetFlags() const { return GetDeclaration().GetFlags(); }

std::string CPlug2::GetName() const { return GetDeclaration().GetName(); }

bool CPlug2::HasName(std::string_view name) const { return GetDeclaration().GetName() == name; }

std::string CPlug2::GetHint() const { return GetDeclaration().GetDescription(); }

int CPlug2::GetListMinimum() const {
  int min = 0;
  int max = 0;
  // The list comes from the declaring plug, so a pass-through plug reports the range of the real
  // plug behind it. Both bounds start at 0 in case the list text sets neither.
  GetEnumRange(GetDeclaringPlug()->GetEnumList(), min, max);
  return min;
}

int CPlug2::GetListMaximum() const {
  int min = 0;
  int max = 0;
  GetEnumRange(GetDeclaringPlug()->GetEnumList(), min, max);
  return max;
}

std::array<double, 4> CPlug2::GetRange() const { return GetDeclaringPlug()->GetDeclaration().GetRange(); }

std::string CPlug2::GetUnitsLabel() const { return GetDataType() == PT_AUDIO ? "Volts" : ""; }

std::string CPlug2::GetFileExtension() const {
  return HasFlag(document_plug_flags::kFileName) ? GetDeclaration().GetList() : std::string();
}

std::string CPlug2::GetEnumList() const {
  // An output asks the plug it is connected to, which may ask another in turn. The guard ends such
  // a walk where the wiring leads back to itself, and the answer is then an empty list.
  const LineWalkGuard guard;
  if (!guard.MayGoOn()) return {};
  if (GetDirection() != DR_OUT) {
    return m_owner != nullptr ? m_owner->GetPlugEnumList(*this, GetDeclaration().GetList()) : GetDeclaration().GetList();
  }
  const CPlug2* connected = GetConnectedPlug();
  return connected != nullptr ? connected->GetEnumList() : std::string();
}

// ---- Editing

bool CPlug2::IsNameEditable() const { return HasFlag(document_plug_flags::kNameable) && !IsUnconnectedSpare(); }

bool CPlug2::IsValueEditable() const {
  if (m_hidden) return false;
  // An output's value normally comes from the engine, so it can be edited only where the flag says
  // that the document holds it.
  if (GetDirection() == DR_OUT && !HasFlag(io_flags::kOwnValue)) return false;
  return !IsUnconnectedSpare();
}

std::string CPlug2::GetValueText() const {
  generic_variable* const feature = GetFeature();
  if (feature == nullptr) return m_value;
  if (auto* value = dynamic_cast<FloatVariable*>(feature)) return FloatToText(value->GetValue());
  // A feature of some other type gives an empty text here, whereas GetValue falls back to the
  // stored text.
  return NonFloatText(*feature).value_or(std::string());
}

void CPlug2::SetValueText(const std::string& text) {
  SetValue(text);
  // With a line attached the feature is left alone, and only the stored text and the bound
  // variable change. The notice below goes out even when SetValue found the same text and did
  // nothing.
  if (m_lines.empty()) PushValueToFeature(false);
  NotifyValueChanged();
}

// ---- Value

std::string CPlug2::GetValue() const {
  if (m_variable == nullptr) return m_value;
  // Three fixed decimals, so 0.5 gives "0.500"; GetValueText formats a feature's float with
  // FloatToText instead.
  if (auto* value = dynamic_cast<FloatVariable*>(m_variable.get())) return platform::os::FormatFixed(value->GetValue(), 3);
  return NonFloatText(*m_variable).value_or(m_value);
}

void CPlug2::SetValue(const std::string& value) {
  if (value == m_value) return;
  // Stored before the push, because a bound variable may write back into the plug, as
  // variable_float_normalised_plug does. The nested call then finds the new text and returns early
  // once the two agree; pushing first would let it compare with the old text.
  m_value = value;
  if (m_variable != nullptr) PushValueToVariable();
  if (m_owner != nullptr) m_owner->OnPlugValueChanged(this);
  MarkDocumentModified();
}

void CPlug2::PushValueToVariable(bool silently) {
  if (m_variable != nullptr) PushText(*m_variable, m_value, silently);
}

void CPlug2::PushValueToFeature(bool silently) {
  if (generic_variable* const feature = GetFeature()) PushText(*feature, m_value, silently);
}

void CPlug2::SetBoundVariable(std::unique_ptr<generic_variable> variable) { m_variable = std::move(variable); }

UPlug* CPlug2::GetEnginePlug() const { return m_owner != nullptr ? m_owner->GetEnginePlug(this) : nullptr; }

void CPlug2::MarkDocumentModified() {
  if (m_owner != nullptr) m_owner->SetDocumentModified();
}

// ---- What the plug is

bool CPlug2::IsUnconnectedSpare() const {
  if (!HasFlag(io_flags::kAutoDuplicate) || GetLineCount() != 0) return false;
  // A spare in a container wall counts as used as soon as either side has a line, so the twin is
  // asked too.
  const CPlug2* twin = GetTwin();
  return twin == nullptr || twin->GetLineCount() == 0;
}

bool CPlug2::UsesOwnValue() const {
  const int direction = GetDirection();
  // Lines to disabled modules do not count, so an input fed only by a disabled module falls back
  // on its own value.
  if (direction == DR_IN || direction == DR_PARAMETER) return CountEnabledLines() == 0;
  return direction == DR_OUT && HasFlag(io_flags::kOwnValue);
}

bool CPlug2::IsShownOnModule() const {
  // The order of the tests matters: a connected plug is shown even if it is hidden, so that its
  // lines have an end to be drawn to.
  if (!m_lines.empty()) return true;
  if (HasFlag(document_plug_flags::kShownUnlessPlugsHidden)) {
    const auto* container = dynamic_cast<const CContainer*>(m_owner);
    // This flag decides alone, before direction and m_hidden are looked at. An owner that is not a
    // container always shows the plug.
    return container == nullptr || !container->ArePlugsHidden();
  }
  if (GetDirection() == DR_PARAMETER || m_hidden) return false;
  // HasFlag is true when any bit of the mask is set, so either flag is enough to keep the plug off
  // the module.
  return !HasFlag(document_plug_flags::kHiddenOnModule | document_plug_flags::kNotOnModule);
}

bool CPlug2::HasAutoList() const {
  if (GetDataType() != PT_ENUM) return false;
  if (HasFlag(io_flags::kNoEnginePlug)) return HasFlag(document_plug_flags::kAutomaticFeatureList);
  return GetDeclaration().GetList() == "{AUTO}";
}

// ---- Structure view

void CPlug2::SetPosition(int x, int y) {
  m_position = {x, y};
  // The lines are told after the position is stored, so a listener that asks for it gets the new
  // one.
  NotifyLines(notify_code::kRectChanged);
}

CVisualOb* CPlug2::CreateVisual(int viewKind) {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (viewKind != view_kind::kStructure || visuals == nullptr) return nullptr;
  return visuals->CreatePlugWindow(*this);
}

std::uint32_t CPlug2::GetDataTypeColour(int dataType, bool highlighted) {
  switch (dataType) {
    case PT_ENUM: return highlighted ? 0x00C800 : 0x006400;
    case PT_TEXT: return highlighted ? 0x0000C8 : 0x000064;
    case PT_MIDI: return highlighted ? 0x00C8C8 : 0x006464;
    case PT_DOUBLE: return highlighted ? 0xC8C800 : 0x646400;
    // The bytes run blue, green, red: 0x960000 is blue 150 alone, and the highlighted 0xFF3200 is
    // blue 255 with green 50.
    case PT_AUDIO: return highlighted ? 0xFF3200 : 0x960000;
    case PT_FLOAT: return highlighted ? 0 : 0x550000;
    case 8: return highlighted ? 0 : 0x0A6464;
    default: return 0;
  }
}
