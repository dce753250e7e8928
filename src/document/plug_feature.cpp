/*
 * Connects a plug to a GUI feature of its module, addressed by a feature index instead of a plug
 * declaration. The basic plug asks the owner for the feature and control each time, and pushes its
 * stored text into the feature after loading. The later classes build on this: one detaches the
 * module's control when a line goes, one holds a variable or relay of its own, and one makes
 * add-ins on the owner. In each case the data type and default text must be known before the value
 * object is made.
 */
#include "document/plug_feature.h"

#include "document/cug.h"
#include "document/document_version.h"
#include "document/variable.h"
#include "platform/archive/archive.h"

const platform::archive::ClassRecord CPlugFeature::kClassRecord =
    platform::archive::ClassRecord::For<CPlugFeature>("CPlugFeature", 1);
const platform::archive::ClassRecord CPlugFeature2::kClassRecord =
    platform::archive::ClassRecord::For<CPlugFeature2>("CPlugFeature2", 1);
const platform::archive::ClassRecord CPlugFeature3::kClassRecord =
    platform::archive::ClassRecord::For<CPlugFeature3>("CPlugFeature3", 1);
const platform::archive::ClassRecord CPlugFeature4::kClassRecord =
    platform::archive::ClassRecord::For<CPlugFeature4>("CPlugFeature4", 1);

namespace {

constexpr int kFirstVersionWithFeatureFlags = 95162;

}  // namespace

CPlugFeature::CPlugFeature(CUG* owner, int featureIndex, std::string value, std::string featureName, int direction,
                           int dataType, std::string defaultText)
    : CPlug2(owner, -1, std::move(value)),
      m_featureIndex(featureIndex),
      m_featureName(std::move(featureName)),
      m_direction(direction),
      m_dataType(dataType),
      m_defaultText(std::move(defaultText)) {}

void CPlugFeature::Serialize(platform::archive::Archive& ar) {
  // What the feature holds now is what a stored plug keeps.
  if (ar.IsStoring() && GetFeature() != nullptr) StoredValue() = GetValueText();
  CPlug2::Serialize(ar);
  std::int32_t direction = m_direction;
  std::int32_t dataType = m_dataType;
  std::int32_t featureIndex = m_featureIndex;
  ar.Field(direction);
  ar.Field(dataType);
  ar.Field(featureIndex);
  m_direction = direction;
  m_dataType = dataType;
  m_featureIndex = featureIndex;
  ar.Text(m_featureName);
  ar.Text(m_defaultText);
  // Older documents have no flags field. Loading one resets the flags to 0, while storing in that
  // form leaves the plug's own flags untouched.
  if (GetDocumentVersion() >= kFirstVersionWithFeatureFlags) {
    std::int32_t flags = m_flags;
    ar.Field(flags);
    m_flags = flags;
  } else if (ar.IsLoading()) {
    m_flags = 0;
  }
}

bool CPlugFeature::GetFeatureInfo(FeatureInfo& info) const {
  // A negative index, as a spare has, means no feature, so the owner is not asked. Callers may use
  // info only when this returns true.
  return m_featureIndex >= 0 && GetOwner() != nullptr && GetOwner()->GetFeature(m_featureIndex, info);
}

generic_variable* CPlugFeature::GetFeature() const {
  FeatureInfo info;
  // Asked afresh on each call, so no pointer to the feature is kept that could outlive it. A
  // feature that holds no value gives null through the cast.
  return GetFeatureInfo(info) ? dynamic_cast<generic_variable*>(info.feature) : nullptr;
}

generic_control* CPlugFeature::GetFeatureControl() const {
  FeatureInfo info;
  return GetFeatureInfo(info) ? info.control : nullptr;
}

void CPlugFeature::CopyKindTo(CPlugFeature& plug) const { plug.m_flags = m_flags; }

std::unique_ptr<CPlug2> CPlugFeature::CreateDuplicate() const {
  // The spare has feature index -1 and so no feature yet; Rename later gives it a real name and
  // default text. The current list text becomes its default text, which is empty for an output.
  auto spare = std::make_unique<CPlugFeature>(GetOwner(), -1, GetValue(), "Spare", m_direction, m_dataType, GetEnumList());
  CopyKindTo(*spare);
  return spare;
}

void CPlugFeature::OnLoaded() {
  CPlug2::OnLoaded();
  // Silent, so that restoring a stored value is not announced as a change.
  PushValueToFeature(true);
}

void CPlugFeature::SetName(const std::string& name) {
  if (name == m_featureName) return;
  m_featureName = name;
  // Notify takes a pointer to non-const data, so it gets a copy rather than the caller's string.
  std::string told = name;
  Notify(notify_code::kNameChanged, &told);
  if (CUG* owner = GetOwner()) owner->OnPlugRenamed(this);
  MarkDocumentModified();
  // Twins may name each other in turn. The name is already stored, so the call coming back meets
  // the equality check at the top and stops.
  if (CPlug2* twin = GetTwin()) twin->SetName(name);
}

void CPlugFeature::Rename(std::string featureName, std::string defaultText) {
  // Unlike SetName, this tells neither listeners, owner nor twin and does not mark the document
  // modified; a caller that needs those has to see to them.
  m_featureName = std::move(featureName);
  m_defaultText = std::move(defaultText);
}

int CPlugFeature::GetFlags() const {
  int flags = m_flags | io_flags::kNoEnginePlug;
  if (m_dataType == PT_TEXT) {
    // The file flag is worked out from the feature's current extension and not stored, so it
    // follows a later change. Without a feature the cast gives null and the flag stays off.
    if (auto* text = dynamic_cast<variable<std::string, ExtraData_filename>*>(GetFeature())) {
      if (!text->GetExtraData().extension.empty()) flags |= document_plug_flags::kFileName;
    }
  }
  return flags;
}

std::string CPlugFeature::GetEnumList() const {
  // Answered here without following the line, unlike the base class, which asks the connected
  // plug.
  if (m_direction == DR_OUT) return {};
  std::string list;
  if ((m_flags & document_plug_flags::kAutomaticFeatureList) != 0) {
    // The marker goes to the owner in place of a list, and the owner's answer is what callers see.
    list = "{AUTO}";
  } else if (auto* items = dynamic_cast<variable<short, ExtraData_enum>*>(GetFeature())) {
    list = items->GetExtraData().list;
  }
  return GetOwner() != nullptr ? GetOwner()->GetPlugEnumList(*this, list) : list;
}

// ---- CPlugFeature2

void CPlugFeature2::RemoveLine(CLine2* line) {
  FeatureInfo info;
  // Asked of the module, not of GetFeatureControl: a plug carrying its own control keeps it.
  if (GetDirection() == DR_OUT && GetFeatureInfo(info) && info.control != nullptr) {
    // Both directions of the link are undone: the feature drops the control, then the control
    // drops the feature. The feature has to be fetched first, since Detach ends the control's hold
    // on it.
    if (generic_feature* attached = info.control->GetFeature()) {
      attached->RemoveControl(info.control);
      info.control->Detach();
    }
  }
  CPlug2::RemoveLine(line);
}

// ---- CPlugFeature3

CPlugFeature3::CPlugFeature3(CUG* owner, int featureIndex, std::string value, std::string featureName, int direction,
                             int dataType, bool relay, std::string defaultText)
    : CPlugFeature2(owner, featureIndex, std::move(value), std::move(featureName), direction, dataType,
                    std::move(defaultText)),
      m_relay(relay) {}

void CPlugFeature3::Serialize(platform::archive::Archive& ar) {
  CPlugFeature2::Serialize(ar);
  // Stored as one byte; any value but 0 reads back as a relay.
  std::uint8_t relay = m_relay ? 1 : 0;
  ar.Field(relay);
  m_relay = relay != 0;
  // Has to follow all the reads, because the holder depends on the type, the default text and
  // m_relay.
  if (ar.IsLoading()) CreateVariable();
}

namespace {

template <class T, class Extra>
std::unique_ptr<generic_variable> ValueHolder(bool relay) {
  if (relay) return std::make_unique<control_relay<T, Extra>>();
  return std::make_unique<variable<T, Extra>>();
}

}  // namespace

void CPlugFeature3::CreateVariable() {
  std::unique_ptr<generic_variable> holder;
  switch (GetDataType()) {
    case feature_type::kList:
      holder = ValueHolder<short, ExtraData_enum>(m_relay);
      // The cast holds only for a plain holder, since ValueHolder makes a control_relay when
      // m_relay is set. For a list plug the default text is the list itself.
      if (!m_relay) static_cast<variable<short, ExtraData_enum>&>(*holder).SetExtraData(GetDefaultText());
      break;
    case feature_type::kText:
      holder = ValueHolder<std::string, ExtraData_filename>(m_relay);
      if (!m_relay) static_cast<variable<std::string, ExtraData_filename>&>(*holder).GetExtraData().extension = GetDefaultText();
      break;
    case feature_type::kBool:
      // There is no bool relay: the plug keeps the variable it had.
      if (m_relay) return;
      holder = std::make_unique<variable<bool, ExtraData_none>>();
      break;
    case feature_type::kFloat: holder = ValueHolder<float, ExtraData_none>(m_relay); break;
    case feature_type::kInt: holder = ValueHolder<int, ExtraData_none>(m_relay); break;
    default: return;
  }
  // Replaces and deletes any earlier holder, so pointers to the old variable end here. The
  // unsupported cases return before this line and keep it.
  SetBoundVariable(std::move(holder));
  // A plain holder starts at the value the project stored; a relay reads what it mirrors.
  if (!m_relay) PushValueToVariable(true);
}

// ---- CPlugFeature4

void CPlugFeature4::CreateAddins() {
  has_features* const owner = GetOwner();
  // An output gets a control and an input gets a variable, the two ends that a feature link joins.
  // Integer plugs have no case in either switch, so they get no add-in.
  if (GetDirection() == DR_OUT) {
    switch (GetDataType()) {
      case feature_type::kList: m_control = std::make_unique<control_addin<control_std<short, ExtraData_enum>>>(owner); break;
      case feature_type::kText:
        m_control = std::make_unique<control_addin<control_std<std::string, ExtraData_filename>>>(owner);
        break;
      case feature_type::kBool: m_control = std::make_unique<control_addin<control_std<bool, ExtraData_none>>>(owner); break;
      case feature_type::kFloat: m_control = std::make_unique<control_addin<control_std<float, ExtraData_none>>>(owner); break;
      default: break;
    }
    return;
  }
  switch (GetDataType()) {
    case feature_type::kList: {
      auto list = std::make_unique<variable_addin<short, ExtraData_enum>>(owner);
      // Set through the typed pointer, before ownership moves to m_variable.
      list->SetExtraData(GetDefaultText());
      m_variable = std::move(list);
      break;
    }
    case feature_type::kText: {
      auto text = std::make_unique<variable_addin<std::string, ExtraData_filename>>(owner);
      // For a text plug the default text is the file extension, which GetFlags reads to mark the
      // plug as a file name.
      text->GetExtraData().extension = GetDefaultText();
      m_variable = std::move(text);
      break;
    }
    case feature_type::kBool: m_variable = std::make_unique<variable_addin<bool, ExtraData_none>>(owner); break;
    case feature_type::kFloat: m_variable = std::make_unique<variable_addin<float, ExtraData_none>>(owner); break;
    default: break;
  }
}

std::unique_ptr<CPlug2> CPlugFeature4::CreateDuplicate() const {
  auto spare = std::make_unique<CPlugFeature4>(GetOwner(), -1, GetValue(), "Spare", GetDirection(), GetDataType(),
                                               GetEnumList());
  CopyKindTo(*spare);
  // A spare made while editing is not read from an archive, so its add-ins are made at once
  // instead of in OnLoaded. The type and default text are already set by the constructor.
  spare->CreateAddins();
  return spare;
}

void CPlugFeature4::OnLoaded() {
  // Made before the base call, so that the add-ins are in place when it links the feature and
  // pushes the stored value.
  CreateAddins();
  CPlugFeature2::OnLoaded();
}
