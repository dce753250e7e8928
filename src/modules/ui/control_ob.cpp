/*
 * Connects a module's plugs with the features of the widget it shows. AddFeaturePlugs creates a
 * widget just to ask for its features and adds plugs for them; AddInnerVisuals creates the one
 * that is displayed and attaches its controls to the plugs' values. The feature index links the
 * two, so it must keep its meaning between widget versions. GetFeature works from the plugs alone
 * and needs no widget. The derived classes differ in the widget they make, by a kind number or
 * their own CreateWidget.
 */
#include "modules/ui/control_ob.h"

#include <algorithm>

#include "document/plug_feature.h"
#include "gui/visual_ob.h"
#include "registry/module_class_binding.h"
#include "widgets/bitmap_control2.h"
#include "widgets/widget_factory.h"

using platform::archive::ClassRecord;

const ClassRecord control_ob::kClassRecord = ClassRecord::For<control_ob>("control_ob", 1);
const ClassRecord control_ob_bitmap::kClassRecord = ClassRecord::For<control_ob_bitmap>("control_ob_bitmap", 1);
const ClassRecord control_ob_bitmap_joystick::kClassRecord =
    ClassRecord::For<control_ob_bitmap_joystick>("control_ob_bitmap_joystick", 1);
const ClassRecord control_ob_bitmap_tinted::kClassRecord =
    ClassRecord::For<control_ob_bitmap_tinted>("control_ob_bitmap_tinted", 1);
const ClassRecord control_ob_list::kClassRecord = ClassRecord::For<control_ob_list>("control_ob_list", 1);
const ClassRecord control_ob_text::kClassRecord = ClassRecord::For<control_ob_text>("control_ob_text", 1);

// The base control_ob has a class record but no binding here, as it names no widget kind of its
// own.
OV_DOCUMENT_CLASS(control_ob_bitmap);
OV_DOCUMENT_CLASS(control_ob_bitmap_joystick);
OV_DOCUMENT_CLASS(control_ob_bitmap_tinted);
OV_DOCUMENT_CLASS(control_ob_list);
OV_DOCUMENT_CLASS(control_ob_text);

namespace {

constexpr std::int32_t kEndOfRecords = -1;

}  // namespace

void control_ob::Serialize(platform::archive::Archive& ar) {
  control_ob_base::Serialize(ar);
  if (ar.IsStoring()) {
    ar.Write(kEndOfRecords);
    return;
  }
  // Each read throws at the end of the bytes, so a list without its end stops there.
  while (ar.Read<std::int32_t>() != kEndOfRecords) {
    // The loop's test has already read the first word of the record, so three are left.
    for (int word = 0; word < 3; ++word) (void)ar.Read<std::int32_t>();
  }
}

// The leading :: is needed to reach the factory function, since the plain name would find this
// member, which takes no argument.
std::unique_ptr<CVisualOb> control_ob::CreateWidget() { return std::unique_ptr<CVisualOb>(::CreateWidget(GetWidgetKind())); }

// Returns the first plug with that index, or null. The module keeps ownership of it.
CPlugFeature* control_ob::FindFeaturePlug(int index) const {
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    auto* feature = dynamic_cast<CPlugFeature*>(plug.get());
    if (feature != nullptr && feature->GetFeatureIndex() == index) return feature;
  }
  return nullptr;
}

// The widget made here only answers questions about its features and is deleted on return. Without
// a widget, or with one that has no features, no plug is added.
void control_ob::AddFeaturePlugs() {
  const std::unique_ptr<CVisualOb> widget = CreateWidget();
  auto* features = dynamic_cast<has_features*>(widget.get());
  if (features == nullptr) return;
  // Numbering goes on after the highest index held: with features 0 to 2 present the loop starts
  // at 3, and with none at 0. A second call therefore adds no duplicates, but a gap below the
  // highest index is not filled.
  int highest = -1;
  for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
    if (const auto* feature = dynamic_cast<const CPlugFeature*>(plug.get())) highest = std::max(highest, feature->GetFeatureIndex());
  }
  FeatureInfo info;
  for (int index = highest + 1; features->GetFeature(index, info); ++index) {
    // A feature with a control becomes an output plug and one without becomes an input. GetFeature
    // relies on the same split when it reads the direction back.
    auto plug = std::make_unique<CPlugFeature3>(this, index, "", info.name, info.HasControl() ? DR_OUT : DR_IN,
                                                info.dataType, info.HasControl() && info.relay, info.text);
    plug->SetFlags(info.flags);
    plug->CreateVariable();
    AddPlug(std::move(plug));
    // Starts each query from a blank record, so that a field the widget leaves unset does not
    // carry over from the previous feature.
    info = FeatureInfo{};
  }
}

void control_ob::UpgradeFromVersion(int version) {
  control_ob_base::UpgradeFromVersion(version);
  AddFeaturePlugs();
}

void control_ob::AddInnerVisuals(CVisualOb& parent) {
  std::unique_ptr<CVisualOb> widget = CreateWidget();
  if (widget == nullptr) return;
  if (auto* features = dynamic_cast<has_features*>(widget.get())) {
    for (const std::unique_ptr<CPlug2>& plug : GetPlugs()) {
      const auto* feature = dynamic_cast<const CPlugFeature*>(plug.get());
      generic_variable* value = feature != nullptr ? feature->GetValueHolder() : nullptr;
      // Plugs that are no feature plugs, hold no value or have an index this widget does not know
      // are passed over, as are features without a control.
      FeatureInfo info;
      // A control refuses a value of another type, as a damaged project may pair them.
      if (value != nullptr && features->GetFeature(feature->GetFeatureIndex(), info) && info.HasControl()) {
        info.control->Attach(value);
      }
    }
  }
  // Shown only while its frame is open: the frame's Close deletes it.
  parent.AddTemporaryChild(widget.release(), false);
}

void control_ob::BuildVisual(ModuleFrame& frame) {
  if (frame.GetViewKind() != view_kind::kPanel) control_ob_base::BuildVisual(frame);
  AddInnerVisuals(frame.AsVisual());
}

bool control_ob::GetFeature(int index, FeatureInfo& info) {
  const CPlugFeature* plug = FindFeaturePlug(index);
  if (plug == nullptr) return false;
  generic_variable* const value = plug->GetValueHolder();
  info = FeatureInfo{};
  if (plug->GetDirection() != DR_IN) {
    // If the value is missing or is not a control, the cast gives null and the call still returns
    // true, so a caller has to check info.control.
    info.control = dynamic_cast<generic_control*>(value);
  } else {
    info.feature = value;
  }
  info.name = plug->GetName();
  info.dataType = plug->GetDataType();
  // The text comes from info.feature, which only the input branch sets; the type of the value
  // decides between list items and a file extension.
  if (const auto* list = dynamic_cast<const variable<short, ExtraData_enum>*>(info.feature)) {
    info.text = list->GetExtraData().list;
  } else if (const auto* file = dynamic_cast<const variable<std::string, ExtraData_filename>*>(info.feature)) {
    info.text = file->GetExtraData().extension;
  }
  return true;
}

// Makes its widget directly, so GetWidgetKind stays at -1 for this class and must not be used to
// tell whether it has one.
std::unique_ptr<CVisualOb> control_ob_bitmap::CreateWidget() { return std::make_unique<CMyBmpCtrl2>(); }
