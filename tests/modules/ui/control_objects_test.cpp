// The panel's control objects: the class each type makes, the plugs each widget module gets from
// its widget, those a newer widget adds at the upgrade, the widget sharing the plugs' values, the
// panel rectangle, the control group owning its children, a paged group giving an image back to
// the panel, and the archive forms from hand-written bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/plug_feature.h"
#include "gui/control_frames.h"
#include "gui/panel_fixtures.h"
#include "modules/ui/control_group_ob.h"
#include "modules/ui/control_ob.h"
#include "modules/ui/ctab_box.h"
#include "modules/ui/panel_object_bytes.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "registry/class_record_catalogue.h"
#include "registry/module_registry.h"
#include "support/stored_and_read.h"
#include "skins/skin_info.h"
#include "widgets/bitmap_control2.h"
#include "widgets/feature_text.h"

namespace {

using archive_test::Bytes;
using panel_test::FeaturePlug;
using panel_test::Module;
using platform::archive::Archive;
using platform::archive::ArchiveException;
using test_support::StoredAndRead;

// Control objects reach these tests by two roads: made by type name through Make, or read from an
// archive whose bytes are put together by hand. Their plugs are compared as PlugKinds, and their
// widgets are looked at by letting AddInnerVisuals fill a bare gui_test::Group, where the widget's
// controls share values with the plugs. The older two-plug form is read and upgraded with kNow -
// 1, the current forms under kNow. The last test joins both roads: made objects must store to
// exactly the hand-written bytes, and those bytes must read back.
constexpr int kNow = kCurrentDocumentVersion;

// Gives null when nothing was made and when the class is not Object; in the second case `made`
// still owns the object and destroys it on return. Ownership is released once the cast has
// succeeded.
template <class Object = control_ob>
std::unique_ptr<Object> Make(const char* type) {
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
  if (dynamic_cast<Object*>(made.get()) == nullptr) return nullptr;
  return std::unique_ptr<Object>(static_cast<Object*>(made.release()));
}

// What the tests compare of a plug. The defaulted equality lets EXPECT_EQ check whole lists at
// once, so a plug out of order fails just as a missing one does.
struct PlugKind {
  std::string name;
  int dataType;
  bool operator==(const PlugKind&) const = default;
};

std::vector<PlugKind> PlugKinds(const CUG& module) {
  std::vector<PlugKind> kinds;
  for (const std::unique_ptr<CPlug2>& plug : module.GetPlugs()) kinds.push_back({plug->GetName(), plug->GetDataType()});
  return kinds;
}

// Throws both when the widget has no such control and when its value is of another type, so a
// wrong name or type ends the test instead of leading to a null dereference.
template <class Control>
Control& WidgetControl(has_features& widget, const char* name) {
  auto* control = dynamic_cast<Control*>(widget.FindControl(name));
  if (control == nullptr) throw std::logic_error(std::string("no control ") + name);
  return *control;
}

using TextControl = control_std<std::string, ExtraData_filename>;
using BoolControl = control_std<bool, ExtraData_none>;

TEST(ControlObjectTest, EachTypeMakesItsClassAndEveryRecordIsRegistered) {
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  // The names are searched as substrings, so "control_ob" also catches mismatches of
  // control_ob_bitmap, control_ob_list and the like. "control_group_ob" does not contain it and
  // needs its own entry.
  for (const char* name : {"control_ob", "control_group_ob"}) {
    for (const std::string& mismatch : mismatches) EXPECT_EQ(mismatch.find(name), std::string::npos) << mismatch;
  }
  const std::pair<const char*, const char*> types[] = {
      {"Control Group", "control_group_ob"},
      {"Image", "control_ob_bitmap"},
      {"Joystick Image", "control_ob_bitmap_joystick"},
      {"Tinted Image", "control_ob_bitmap_tinted"},
      {"List Entry2", "control_ob_list"},
      {"Text Entry2", "control_ob_text"},
  };
  for (const auto& [type, record] : types) {
    const std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
    ASSERT_NE(made, nullptr) << type;
    EXPECT_EQ(made->GetRuntimeClass().Name(), record);
  }
}

TEST(ControlObjectTest, EachWidgetModuleHasOnePlugPerFeatureOfItsWidget) {
  // The numbers are feature types. StoredImage below names those of "Image": 6 is kFloat, 1 kText,
  // 4 kBool and 8 kInt. The order counts, as a plug's place must equal its feature index.
  const struct {
    const char* type;
    std::vector<PlugKind> plugs;
  } cases[] = {
      {"Image", {{"Animation Position", 6}, {"Filename", 1}, {"Mouse Down", 4}, {"Frame Count", 8}}},
      {"Joystick Image",
       {{"Animation Position", 6}, {"Position X", 6}, {"Position Y", 6}, {"Filename", 1}, {"Mouse Down", 4}}},
      {"Tinted Image",
       {{"Animation Position", 6}, {"Filename", 1}, {"Hue", 6}, {"Saturation", 6}, {"Brightness", 6}, {"Mouse Down", 4}}},
      {"Text Entry2", {{"Text", 1}, {"Style", 0}, {"Mode", 0}}},
      {"List Entry2", {{"List", 0}, {"Style", 0}}},
  };
  // Stays alive for the whole loop, so that the store and the read of each module happen under the
  // same document version.
  const DocumentVersionScope scope(kNow);
  for (const auto& c : cases) {
    std::unique_ptr<control_ob> module = Make(c.type);
    ASSERT_NE(module, nullptr) << c.type;
    EXPECT_TRUE(module->IsPanelControlObject());
    EXPECT_EQ(PlugKinds(*module), c.plugs) << c.type;
    // Place and feature index must agree: "Frame Count" of "Image", fourth in the list, has to
    // carry index 3.
    for (std::size_t i = 0; i < module->GetPlugs().size(); ++i) {
      const auto* plug = dynamic_cast<const CPlugFeature3*>(module->GetPlugs()[i].get());
      ASSERT_NE(plug, nullptr) << c.type << " " << i;
      EXPECT_EQ(plug->GetFeatureIndex(), static_cast<int>(i));
      EXPECT_EQ(plug->GetDirection(), DR_OUT) << "a widget's feature is its control";
      EXPECT_EQ(plug->GetFlags(), 0x400) << c.type << " " << plug->GetName();
      EXPECT_NE(plug->GetValueHolder(), nullptr);
    }
    // Read back, and upgraded, it has the plugs it was stored with and no more.
    std::unique_ptr<control_ob> read = StoredAndRead(*module);
    ASSERT_NE(read, nullptr);
    // An upgrade from kNow - 1 is the one that adds plugs for newer features, as the two-plug
    // image shows below. Here each feature already has its plug, so adding without looking for it
    // first would give doubles.
    read->UpgradeFromVersion(kNow - 1);
    EXPECT_EQ(PlugKinds(*read), c.plugs) << c.type;
  }
}

// A plain control_ob offers no widget, so each method that asks for one must cope with getting
// none: adding plugs and visuals does nothing, and even feature 0 is refused.
TEST(ControlObjectTest, AKindWithoutAWidgetHasNoPlugsAndShowsNothing) {
  control_ob bare;
  bare.AddFeaturePlugs();
  EXPECT_TRUE(bare.GetPlugs().empty());
  FeatureInfo info;
  EXPECT_FALSE(bare.GetFeature(0, info));
  gui_test::Group parent;
  bare.AddInnerVisuals(parent);
  EXPECT_TRUE(parent.children.empty());
}

// An "Image" stored when its widget offered two features: "Animation Position" and "Filename"
// ("knob"), titled "Knob", at (10, 10, 30, 30) on the panel, its reference naming itself and
// two records before the end of its record list.
Bytes TwoPlugImage() {
  // The archive numbers classes and objects in one sequence as they appear. The image's class is 1
  // and the image 2, the plug class 3 and the first plug 4. The second plug names class 3 again
  // and so takes just one number, 5. The later ObjectTag(2) therefore points back at the image; a
  // class or object put in earlier would shift these numbers.
  Bytes bytes = Bytes().NewClass(1, "control_ob_bitmap").ShortText("Image").U16(2);  // 1, 2
  bytes.NewClass(1, "CPlugFeature3").Append(FeaturePlug("", feature_type::kFloat, 0, "Animation Position", DR_OUT)).U8(1);  // 3, 4
  bytes.ClassTag(3).Append(FeaturePlug("knob", feature_type::kText, 1, "Filename", DR_OUT, "bmp")).U8(0);  // 5
  // This rectangle is the module's own, in the structure view. The panel rectangle follows the
  // reference.
  bytes.ShortText("Knob").U16(0).I32(0).I32(0).I32(20).I32(20);
  bytes.ObjectTag(2).I32(10).I32(10).I32(30).I32(30);
  // Each record is four numbers, and -1 where the next would start ends the list. The second
  // record is all zeros to show that zeros do not end it.
  return bytes.I32(1).I32(2).I32(3).I32(4).I32(0).I32(0).I32(0).I32(0).I32(-1);
}

TEST(ControlObjectTest, AnImageReadWithTwoPlugsGainsTheNewerFeaturesAtTheUpgrade) {
  // The same version serves the read and the upgrade, as for a document stored one version back.
  const int stored = kNow - 1;
  const DocumentVersionScope scope(stored);
  const Bytes bytes = TwoPlugImage();
  Archive ar = Archive::Loading(bytes.Data());
  std::unique_ptr<control_ob> image = ar.ReadOwned<control_ob>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ar.Remaining(), 0u);
  image->OnLoaded();
  EXPECT_EQ(image->GetRuntimeClass().Name(), "control_ob_bitmap");
  EXPECT_EQ(image->GetName(), "Knob");
  EXPECT_EQ(image->GetViewRect(view_kind::kPanel), (Rect{10, 10, 30, 30}));
  ASSERT_EQ(image->GetPlugs().size(), 2u);

  // Shown before the upgrade, the widget's features without a plug stay unattached.
  {
    // The braces close this showing before the upgrade, so the plugs added later do not meet a
    // widget already on display.
    gui_test::Group parent;
    image->AddInnerVisuals(parent);
    ASSERT_EQ(parent.children.size(), 1u);
    auto& widget = dynamic_cast<CMyBmpCtrl2&>(*parent.children.front());
    EXPECT_EQ(WidgetControl<TextControl>(widget, "Filename").GetValue(), "knob");
    // The widget offers the control although no plug holds its value yet, so it has to work
    // unattached.
    EXPECT_FALSE(WidgetControl<BoolControl>(widget, "Mouse Down").IsAttached());
  }

  image->UpgradeFromVersion(stored);
  // The two missing features come after the stored plugs and in the widget's order, so place and
  // feature index still agree: "Mouse Down" is 2 and "Frame Count" 3.
  EXPECT_EQ(PlugKinds(*image),
            (std::vector<PlugKind>{{"Animation Position", 6}, {"Filename", 1}, {"Mouse Down", 4}, {"Frame Count", 8}}));
  EXPECT_EQ(image->GetPlug("Filename")->GetValue(), "knob") << "the plugs held stay as they were";
  EXPECT_EQ(dynamic_cast<const CPlugFeature&>(*image->GetPlugs()[3]).GetFeatureIndex(), 3);
}

TEST(ControlObjectTest, TheWidgetAndThePlugsMoveTogetherAfterAReload) {
  std::unique_ptr<control_ob> made = Make("Image");
  ASSERT_NE(made, nullptr);
  // Both values are set before the store, since the copy read back is what the rest of the test
  // uses. "1" is the text form of true.
  made->GetPlug("Filename")->SetValueText("knob");
  made->GetPlug("Mouse Down")->SetValueText("1");
  std::unique_ptr<control_ob> image = StoredAndRead(*made);
  ASSERT_NE(image, nullptr);

  gui_test::Group parent;
  image->AddInnerVisuals(parent);
  ASSERT_EQ(parent.children.size(), 1u);
  EXPECT_TRUE(parent.children.front()->HasFlag(visual_flags::kTemporary)) << "it goes when its frame closes";
  auto& widget = dynamic_cast<CMyBmpCtrl2&>(*parent.children.front());
  auto& filename = WidgetControl<TextControl>(widget, "Filename");
  EXPECT_EQ(filename.GetValue(), "knob");
  // First from plug to widget, then below from widget to plug: the widget's control sees a new
  // plug text without being shown again, and its false turns up in the plug as "0".
  image->GetPlug("Filename")->SetValueText("slider");
  EXPECT_EQ(filename.GetValue(), "slider");
  auto& mouseDown = WidgetControl<BoolControl>(widget, "Mouse Down");
  EXPECT_TRUE(mouseDown.GetValue()) << "an output's stored value survives the reload";
  mouseDown.SetValue(false);
  EXPECT_EQ(image->GetPlug("Mouse Down")->GetValue(), "0");

  // The record a plug's feature gives: the value as a control for an output, named and typed as
  // the plug.
  FeatureInfo info;
  ASSERT_TRUE(image->GetFeature(1, info));
  EXPECT_EQ(info.name, "Filename");
  EXPECT_EQ(info.dataType, feature_type::kText);
  EXPECT_EQ(info.feature, nullptr);
  // Four plugs have the indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_FALSE(image->GetFeature(4, info));
}

TEST(ControlObjectTest, ATextEntrysLabelTakesItsStyleAndModeFromThePlugs) {
  std::unique_ptr<control_ob> entry = Make("Text Entry2");
  ASSERT_NE(entry, nullptr);
  // The lists the widget offers are the plugs' values' lists.
  const auto items = [&](const char* plug) {
    // Any link missing on the way from plug to list gives "no list" rather than a crash: a null
    // pointer passes through each dynamic_cast as null.
    auto* feature = dynamic_cast<const CPlugFeature3*>(entry->GetPlug(plug));
    auto* list = feature != nullptr ? dynamic_cast<variable<short, ExtraData_enum>*>(feature->GetValueHolder()) : nullptr;
    return list != nullptr ? list->GetExtraData().list : "no list";
  };
  EXPECT_EQ(items("Style"), kFontCategoryList);
  EXPECT_EQ(items("Mode"), "Normal,Read-Only");
  gui_test::Group parent;
  entry->AddInnerVisuals(parent);
  ASSERT_EQ(parent.children.size(), 1u);
  auto& label = dynamic_cast<CMyTextLabel2&>(*parent.children.front());
  // Set while the label is already shown, so the change must reach it through the shared value.
  // The text is a position in the plug's list: for "Mode" below, "1" picks the second item of
  // "Normal,Read-Only".
  entry->GetPlug("Style")->SetValueText("2");
  EXPECT_EQ(label.GetStyle(), 2);
  EXPECT_FALSE(label.IsReadOnlyMode());
  entry->GetPlug("Mode")->SetValueText("1");
  EXPECT_TRUE(label.IsReadOnlyMode());
}

TEST(ControlObjectTest, TheSamePanelRectangleTellsNothing) {
  std::unique_ptr<control_ob> image = Make("Tinted Image");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetViewRect(view_kind::kPanel), (Rect{0, 0, 20, 20}));
  document_test::RecordingListener heard;
  image->AddListener(&heard);
  image->SetViewRect(view_kind::kPanel, {0, 0, 20, 20});
  EXPECT_TRUE(heard.notices.empty());
  image->SetViewRect(view_kind::kPanel, {5, 5, 40, 40});
  ASSERT_EQ(heard.notices.size(), 1u);
  EXPECT_EQ(heard.notices[0].code, notify_code::kRectChanged);
  // The notice carries the view whose rectangle changed, because an object has one for the panel
  // and another for the structure view.
  EXPECT_EQ(heard.notices[0].extra, NotifyValue(view_kind::kPanel));
  EXPECT_EQ(image->GetViewRect(view_kind::kPanel), (Rect{5, 5, 40, 40}));
  EXPECT_EQ(image->GetViewRect(view_kind::kStructure), (Rect{0, 0, 20, 20})) << "the module's own rect";
  // `heard` is declared after the image and so is destroyed first. Left registered, it would be a
  // dangling pointer when the image goes and tells its listeners.
  image->RemoveListener(&heard);

  // CreateVisual returns a plain pointer that the caller owns. The frame is declared after the
  // image, so it is destroyed before it.
  const std::unique_ptr<CVisualOb> frame(image->CreateVisual(view_kind::kPanel));
  EXPECT_NE(dynamic_cast<control_frame2*>(frame.get()), nullptr);
}

// A paged group at (100, 40, 300, 140) holding an image at (10, 5, 30, 25) on its first page.
struct ImageInPagedGroupTest : testing::Test, gui_test::PanelFixture {
  // The container comes from the PanelFixture base, which is built before these members and can
  // therefore take objects here. It owns both; the members are just references.
  CDocOb& image = container.AddObject(CDocOb::CreateByName("Image"));
  CTabBox& group = static_cast<CTabBox&>(container.AddObject(CDocOb::CreateByName("Paged Group")));
};

// While assigned, the image's rectangle counts from the group's corner. Deleting the group adds
// that corner (100, 40) to it: 10 and 30 become 110 and 130, 5 and 25 become 45 and 65.
TEST_F(ImageInPagedGroupTest, DeletingTheGroupShowsTheImageWhereItWasOnThePanel) {
  group.SetViewRect(view_kind::kPanel, {100, 40, 300, 140});
  image.SetViewRect(view_kind::kPanel, {10, 5, 30, 25});
  group.AddAssignment(image, 0);
  // Opened before the deletion, so that the deletion itself has to put an open frame on the view.
  // A panel opened afterwards would build its frames anew and show nothing about this.
  CMyView& view = OpenPanel();
  group.Delete();
  EXPECT_EQ(image.GetViewRect(view_kind::kPanel), (Rect{110, 45, 130, 65}));
  std::vector<CVisualOb*> frames;
  for (CVisualOb* child : gui_test::ChildrenOf(view)) {
    // The view may hold other children, so frames are counted by their object. Exactly one must
    // remain: none would mean a lost image, two a frame left over.
    if (child->GetDocOb() == &image) frames.push_back(child);
  }
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_NE(dynamic_cast<control_frame2*>(frames[0]), nullptr);
  EXPECT_TRUE(frames[0]->IsOpen());
  const std::vector<CVisualOb*> inside = gui_test::ChildrenOf(*frames[0]);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_NE(dynamic_cast<CMyBmpCtrl2*>(inside[0]), nullptr);
  EXPECT_TRUE(inside[0]->IsOpen());
}

// ---- Control groups

// A group "Group" at (1, 2, 3, 4) holding "A", an image without plugs at (5, 6, 7, 8), and "B",
// a tinted image with one record; each child's reference and the group's are null.
Bytes GroupOfTwo() {
  // The order is module, reference, panel rectangle, then the children one after another. The
  // group stores no child count; the null object tag at the end closes the list.
  Bytes bytes = Bytes().NewClass(1, "control_group_ob").Append(Module("Control Group", "Group"));  // 1, 2
  bytes.ObjectTag(0).I32(1).I32(2).I32(3).I32(4);
  bytes.NewClass(1, "control_ob_bitmap").Append(Module("Image", "A")).ObjectTag(0).I32(5).I32(6).I32(7).I32(8).I32(-1);  // 3, 4
  bytes.NewClass(1, "control_ob_bitmap_tinted").Append(Module("Tinted Image", "B")).ObjectTag(0);  // 5, 6
  bytes.I32(0).I32(0).I32(0).I32(0).I32(9).I32(9).I32(9).I32(9).I32(-1);
  return bytes.ObjectTag(0);
}

TEST(ControlGroupTest, ItHoldsTheChildrenReadAndDeletesThemWithItself) {
  const DocumentVersionScope scope(kNow);
  const Bytes bytes = GroupOfTwo();
  Archive ar = Archive::Loading(bytes.Data());
  std::unique_ptr<control_group_ob> group = ar.ReadOwned<control_group_ob>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(ar.Remaining(), 0u);
  EXPECT_EQ(group->GetViewRect(view_kind::kPanel), (Rect{1, 2, 3, 4}));
  ASSERT_EQ(group->GetChildren().size(), 2u);
  // The references stay valid when the group is moved into the container below, as that moves the
  // pointer and not the objects.
  control_ob_base& a = *group->GetChildren()[0];
  control_ob_base& b = *group->GetChildren()[1];
  EXPECT_EQ(a.GetName(), "A");
  EXPECT_EQ(a.GetViewRect(view_kind::kPanel), (Rect{5, 6, 7, 8}));
  EXPECT_EQ(b.GetRuntimeClass().Name(), "control_ob_bitmap_tinted");

  // It shows nothing of its own.
  gui_test::Group parent;
  group->AddInnerVisuals(parent);
  EXPECT_TRUE(parent.children.empty());

  // In a container the children share it.
  CContainer container;
  document_test::RecordingListener heard;
  b.AddListener(&heard);
  CDocOb& held = container.AddObject(std::move(group));
  held.OnLoaded();
  EXPECT_EQ(a.GetParent(), &container);
  EXPECT_EQ(b.GetParent(), &container);
  // Takes the group over, since RemoveObject takes it out of the container without destroying it.
  // From here `taken` is the owner, and resetting it is what ends the group.
  std::unique_ptr<CDocOb> taken(&held);
  container.RemoveObject(&held);
  // Drops the notices of adding and removing, so that what is heard next comes from the
  // destruction alone. After the reset `a`, `b` and `held` refer to destroyed objects, and just
  // the listener is looked at.
  heard.notices.clear();
  taken.reset();
  ASSERT_FALSE(heard.notices.empty()) << "the child went with the group";
  EXPECT_EQ(heard.notices.back().code, notify_code::kRemoved);
}

TEST(ControlGroupTest, AChildThatIsNoControlObjectIsAClassError) {
  const DocumentVersionScope scope(kNow);
  Bytes bytes = Bytes().NewClass(1, "control_group_ob").Append(Module("Control Group", "Group"));
  bytes.ObjectTag(0).I32(0).I32(0).I32(20).I32(20);
  // The child names the type "Image" but its class is CUG: the class decides, not the type name.
  // The closing null tag keeps the bytes complete, so the class is the one thing to refuse.
  bytes.NewClass(1, "CUG").Append(Module("Image", "Plain")).ObjectTag(0);
  Archive ar = Archive::Loading(bytes.Data());
  try {
    (void)ar.ReadOwned<control_group_ob>();
    FAIL() << "a plain module was taken as a child";
  } catch (const ArchiveException& error) {
    // Bytes that end too early raise the same exception type, so the cause has to be checked to
    // know that the class was refused.
    EXPECT_EQ(error.GetCause(), ArchiveException::Cause::badClass);
  }
}

// ---- Stored forms

// An image titled "Knob" at (1, 2, 3, 4) as stored: its four plugs (the values empty, relays
// on "Animation Position" and "Frame Count"), the reference as null, the record list as its end.
Bytes StoredImage() {
  Bytes bytes = Bytes().NewClass(1, "control_ob_bitmap").ShortText("Image").U16(4);  // 1, 2
  bytes.NewClass(1, "CPlugFeature3").Append(FeaturePlug("", feature_type::kFloat, 0, "Animation Position", DR_OUT)).U8(1);
  bytes.ClassTag(3).Append(FeaturePlug("", feature_type::kText, 1, "Filename", DR_OUT, "bmp")).U8(0);
  bytes.ClassTag(3).Append(FeaturePlug("", feature_type::kBool, 2, "Mouse Down", DR_OUT)).U8(0);
  bytes.ClassTag(3).Append(FeaturePlug("", feature_type::kInt, 3, "Frame Count", DR_OUT)).U8(1);
  bytes.ShortText("Knob").U16(0).I32(0).I32(0).I32(20).I32(20);
  // Without records the -1 follows the panel rectangle directly.
  return bytes.ObjectTag(0).I32(1).I32(2).I32(3).I32(4).I32(-1);
}

// A group at (0, 0, 20, 20) titled "Group" holding "A" (an image made without plugs) at (5, 6, 7,
// 8).
Bytes StoredGroup() {
  Bytes bytes = Bytes().NewClass(1, "control_group_ob").Append(Module("Control Group", "Group"));
  bytes.ObjectTag(0).I32(0).I32(0).I32(20).I32(20);
  bytes.NewClass(1, "control_ob_bitmap").Append(Module("Image", "A")).ObjectTag(0).I32(5).I32(6).I32(7).I32(8).I32(-1);
  return bytes.ObjectTag(0);
}

// Comparing with hand-written bytes catches a change made alike to storing and reading, which a
// round trip alone would let pass.
TEST(ControlObjectArchiveTest, StoredFormsReadBackAndEndTheirListsWithinTheBytes) {
  const DocumentVersionScope scope(kNow);
  std::unique_ptr<control_ob> image = Make("Image");
  ASSERT_NE(image, nullptr);
  image->SetName("Knob");
  // Four different numbers, so that two sides stored in the wrong order would show.
  image->SetViewRect(view_kind::kPanel, {1, 2, 3, 4});
  std::unique_ptr<control_group_ob> group = Make<control_group_ob>("Control Group");
  ASSERT_NE(group, nullptr);
  group->SetName("Group");
  // Built directly rather than by type name: Make("Image") would give it four plugs, while the "A"
  // in StoredGroup has none.
  auto child = std::make_unique<control_ob_bitmap>(ModuleRegistry::Instance().GetModuleInfo("Image"));
  child->SetName("A");
  child->SetViewRect(view_kind::kPanel, {5, 6, 7, 8});
  group->AddChild(std::move(child));

  const struct {
    CDocOb* object;
    Bytes bytes;
  } cases[] = {{image.get(), StoredImage()}, {group.get(), StoredGroup()}};
  for (const auto& c : cases) {
    Archive out = Archive::Storing();
    out.WriteObject(c.object);
    EXPECT_EQ(out.TakeBytes(), c.bytes.Data()) << c.object->GetName();

    Archive in = Archive::Loading(c.bytes.Data());
    const std::unique_ptr<control_ob_base> read = in.ReadOwned<control_ob_base>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(read->GetViewRect(view_kind::kPanel), c.object->GetViewRect(view_kind::kPanel));
    // The record list, and the children, end where the bytes do.
    for (std::size_t length = 0; length < c.bytes.Data().size(); ++length) {
      // Tries each length from 0 to one byte short. Since the lists are closed by an end mark and
      // not by a count, a missing or partly missing mark must throw and must not pass for the end.
      Archive cut = Archive::Loading(std::span(c.bytes.Data().data(), length));
      EXPECT_THROW(cut.ReadOwned<control_ob_base>(), ArchiveException) << c.object->GetName() << " " << length;
    }
  }
}

}  // namespace
