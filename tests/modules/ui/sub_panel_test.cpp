// "Sub Panel": the list of siblings it can show, choosing one, where the panel shown sits and how
// it scrolls, a target that is renamed, missing or deleted, the open-window mark it leaves
// behind, and its archive forms at each version gate from hand-written bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/list_text.h"
#include "gui/panel_fixtures.h"
#include "gui/panel_view.h"
#include "gui/scroll_decorator.h"
#include "modules/ui/cportal.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/gfx/colour.h"
#include "registry/module_registry.h"

namespace {

using archive_test::Bytes;
using gui_test::StandIn;
using platform::archive::Archive;

// Walks the object's parameters and returns the first with this name. A missing name throws, so a
// misspelling ends the test instead of handing back a null. The iterator dies on return while
// tests keep the reference, so the parameter has to belong to the object and not to the iterator.
generic_parameter& Parameter(CDocOb& object, const std::string& name) {
  std::unique_ptr<GenericIterator<generic_parameter>> it = object.NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (it->CurrentItem()->GetName() == name) return *it->CurrentItem();
  }
  throw std::logic_error("no parameter " + name);
}

// A panel of containers "A" and "B", B holding a coloured stand-in at (10, 10, 30, 30), and a sub
// panel at (50, 20, 250, 170); the sub panel is the container's first child.
struct SubPanelTest : testing::Test, gui_test::PanelFixture {
  // Runs after the member initialisers below, so inner and portal already exist here. The rect
  // makes the sub panel 200 by 150 pixels, the size that later expectations start from.
  SubPanelTest() {
    inner.colour = 0x336699;
    portal.SetViewRect(view_kind::kPanel, {50, 20, 250, 170});
  }
  // The cast is unchecked and relies on "Container" creating a CContainer. The new object is
  // handed to the enclosing container, and the caller gets a reference.
  CContainer& AddContainer(const char* name) {
    CDocOb& made = container.AddObject(CDocOb::CreateByName("Container"));
    made.SetName(name);
    return static_cast<CContainer&>(made);
  }
  // Needs a window to have been made, so tests call OpenPanel() first; until then made is null.
  CPortalWnd& Window() { return *portal.made; }
  // Gives the first child, or null when there is none, which is how the tests see an empty sub
  // panel.
  static CVisualOb* ChildOf(CVisualOb& visual) {
    std::unique_ptr<VisualObIterator> it = visual.NewChildIterator();
    it->First();
    return it->IsDone() ? nullptr : it->CurrentItem();
  }
  // Paints before taking the snapshot, so the pixel shows the state after the latest change.
  std::uint32_t Pixel(int x, int y) {
    screen.Get().PaintAll();
    return screen.Snapshot().Pixel(x, y);
  }

  // Remembers the window it made.
  struct Portal : CPortal {
    Portal() : CPortal(ModuleRegistry::Instance().GetModuleInfo("Sub Panel")) {}
    // The cast gives null for a visual of another class, and a later call replaces the window
    // remembered.
    CVisualOb* CreateVisual(int viewKind) override {
      made = dynamic_cast<CPortalWnd*>(CPortal::CreateVisual(viewKind));
      return made;
    }
    CPortalWnd* made = nullptr;
  };

  // Each object added comes first: A before B.
  CContainer& b = AddContainer("B");
  CContainer& a = AddContainer("A");
  // Members initialise in the order they are declared, so b has to stand above this line. The
  // container comes from a base class and is ready before them.
  StandIn& inner = static_cast<StandIn&>(b.AddObject(std::make_unique<StandIn>(Rect{10, 10, 30, 30})));
  Portal& portal = static_cast<Portal&>(container.AddObject(std::make_unique<Portal>()));
};

TEST_F(SubPanelTest, ChoosingASiblingShowsItsPanelFourPixelsIn) {
  OpenPanel();
  generic_parameter& choice = Parameter(portal, "Sub Panel");
  EXPECT_EQ(choice.GetEnumList(), "<none>,A,B");
  EXPECT_EQ(choice.GetValueText(), "0");
  EXPECT_EQ(ChildOf(Window()), nullptr) << "no target yet";

  choice.SetValueText("2");
  // The sub panel keeps its choice as its own name, which ties it to the sibling.
  EXPECT_EQ(portal.GetName(), "B");
  EXPECT_EQ(choice.GetValueText(), "2");
  CPortalWnd& window = Window();
  EXPECT_EQ(window.GetTarget(), &b);
  ASSERT_NE(ChildOf(window), nullptr);
  // 200 by 150 with four pixels left free on each side puts the right edge at 196 and the bottom
  // at 146.
  EXPECT_EQ(ChildOf(window)->GetRect(), (Rect{4, 4, 196, 146}));
  EXPECT_EQ(Pixel(50 + 4 + 15, 20 + 4 + 15), platform::gfx::PixelOf(inner.colour));
  if (b.GetSkin() != nullptr) {
    EXPECT_EQ(window.GetSkin(), b.GetSkin());
  }

  // Too small to show anything: an empty rect.
  portal.SetViewRect(view_kind::kPanel, {50, 20, 58, 26});
  // The window is now 8 by 6, so the far edges would come to 4 and 2; the bottom is held at 4 so
  // that it doesn't pass above the top.
  EXPECT_EQ(ChildOf(window)->GetRect(), (Rect{4, 4, 4, 4}));
}

TEST_F(SubPanelTest, ScrollBarsReachThePanelShown) {
  OpenPanel();
  Parameter(portal, "Sub Panel").SetValueText("2");
  const struct {
    const char* value;
    int mode;
  } cases[] = {{"1", 1}, {"2", 2}, {"0", 0}, {"7", 0}};
  // A mode is a position in "Auto,None,Enable"; "7" lies outside that list and gives 0.
  for (const auto& c : cases) {
    Parameter(portal, "Scroll Bars").SetValueText(c.value);
    EXPECT_EQ(portal.GetScrollBarMode(), c.mode) << c.value;
    // Fetched again in each round, so the check holds whether or not a new mode replaces the
    // child.
    auto* decorator = dynamic_cast<ScrollDecorator*>(ChildOf(Window()));
    ASSERT_NE(decorator, nullptr) << c.value;
    EXPECT_EQ(decorator->GetScrollMode(), c.mode) << c.value;
  }
  EXPECT_EQ(Parameter(portal, "Scroll Bars").GetEnumList(), "Auto,None,Enable");
}

TEST_F(SubPanelTest, ATargetRenamedMissingOrDeletedLeavesItEmpty) {
  OpenPanel();
  generic_parameter& choice = Parameter(portal, "Sub Panel");
  choice.SetValueText("2");
  b.SetName("C");
  // Opening again makes the window look for its target by name, and the sub panel still holds "B"
  // while the sibling is now "C".
  Window().Close();
  Window().Open();
  EXPECT_EQ(ChildOf(Window()), nullptr) << "nobody bears the name now";
  // The value is the name's place in the list as last shown.
  EXPECT_EQ(choice.GetEnumList(), "<none>,A,C");
  EXPECT_EQ(choice.GetValueText(), "0");

  choice.SetValueText("1");
  ASSERT_EQ(Window().GetTarget(), &a);
  // RemoveObject leaves the object alive, so this pointer takes it over and frees it when the test
  // ends.
  std::unique_ptr<CDocOb> taken(&a);
  container.RemoveObject(&a);
  // A itself still exists here, so it is the removal that clears the target and not A's
  // destruction.
  EXPECT_EQ(Window().GetTarget(), nullptr) << "dropped at once";
  EXPECT_EQ(ChildOf(Window()), nullptr);

  choice.SetValueText("9");
  EXPECT_EQ(portal.GetName(), "A") << "a position outside the list changes nothing";
}

TEST_F(SubPanelTest, ASiblingNamedWithACommaOrEqualsIsOneChoiceAndShown) {
  OpenPanel();
  a.SetName("Pads, slow");
  b.SetName("B=2");
  generic_parameter& choice = Parameter(portal, "Sub Panel");
  const std::string list = choice.GetEnumList();
  // A bare comma would split one name into two choices. The expected text goes through
  // ListItemName, so the test doesn't fix how such names are written.
  EXPECT_EQ(list, "<none>," + ListItemName("Pads, slow") + "," + ListItemName("B=2"));
  choice.SetValueText("2");
  EXPECT_EQ(portal.GetName(), "B=2") << "the sibling's own name";
  EXPECT_EQ(Window().GetTarget(), &b);
  EXPECT_EQ(choice.GetValueText(), "2");
  choice.SetValueText("1");
  EXPECT_EQ(Window().GetTarget(), &a);
  EXPECT_EQ(choice.GetValueText(), "1");
}

TEST_F(SubPanelTest, AClosedSubPanelLeavesNoOpenWindowMark) {
  OpenPanel();
  Parameter(portal, "Sub Panel").SetValueText("2");
  Window().Close();
  // Would open B's panel again if choosing B had left it marked as open and closing had not
  // cleared the mark.
  b.ReopenWindows();
  EXPECT_TRUE(document.windows.empty()) << "the panel of B is not open any more";
}

TEST_F(SubPanelTest, ThePortalsWindowGoesWithIt) {
  CMyView& view = OpenPanel();
  // Keeps the portal alive past its removal, so the address compared below still belongs to it.
  std::unique_ptr<CDocOb> taken(&portal);
  container.RemoveObject(&portal);
  std::unique_ptr<VisualObIterator> it = view.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) EXPECT_NE(it->CurrentItem()->GetDocOb(), &portal);
}

TEST(SubPanelArchiveTest, FormsAtEachGate) {
  // Versions 67 and 68 store the module type as the number 102, the current one as its name.
  // Version 67 has no scroll mode and reads as 3; from 68 on the mode follows the rect, and a
  // stored -4 reads as 0.
  const struct {
    int version;
    Bytes bytes;
    int mode;
  } cases[] = {
      {67, Bytes().NewClass(1, "CPortal").I32(102).ShortText("Inner").I32(10).I32(10).I32(310).I32(160), 3},
      {68, Bytes().NewClass(1, "CPortal").I32(102).ShortText("Inner").I32(10).I32(10).I32(310).I32(160).I32(1), 1},
      {kCurrentDocumentVersion,
       Bytes().NewClass(1, "CPortal").ShortText("Sub Panel").ShortText("Inner").I32(10).I32(10).I32(310).I32(160).I32(2), 2},
      {kCurrentDocumentVersion,
       Bytes().NewClass(1, "CPortal").ShortText("Sub Panel").ShortText("Inner").I32(10).I32(10).I32(310).I32(160).I32(-4), 0},
  };
  for (const auto& c : cases) {
    // Has to be in force before the read, because the version decides which fields are expected.
    const DocumentVersionScope scope(c.version);
    Archive ar = Archive::Loading(c.bytes.Data());
    const std::unique_ptr<CPortal> portal = ar.ReadOwned<CPortal>();
    ASSERT_NE(portal, nullptr) << c.version;
    EXPECT_EQ(ar.Remaining(), 0u) << c.version;
    EXPECT_EQ(portal->GetName(), "Inner");
    EXPECT_EQ(portal->GetViewRect(view_kind::kPanel), (Rect{10, 10, 310, 160}));
    EXPECT_EQ(portal->GetViewRect(view_kind::kStructure), Rect{});
    EXPECT_EQ(portal->GetScrollBarMode(), c.mode) << c.version;
    ASSERT_NE(portal->GetModuleType(), nullptr);
    EXPECT_EQ(portal->GetModuleType()->GetUniqueName(), "Sub Panel");
    // Cuts the bytes at each length short of the whole, from 0 up, so a read that runs out in any
    // field has to throw.
    for (std::size_t length = 0; length < c.bytes.Data().size(); ++length) {
      Archive cut = Archive::Loading(std::span(c.bytes.Data().data(), length));
      EXPECT_THROW(cut.ReadOwned<CPortal>(), platform::archive::ArchiveException) << length;
    }
  }
  // Stored at the current version as read there.
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName("Sub Panel");
  ASSERT_NE(dynamic_cast<CPortal*>(made.get()), nullptr);
  EXPECT_EQ(made->GetViewRect(view_kind::kPanel), (Rect{0, 0, 200, 150}));
  Archive out = Archive::Storing();
  out.WriteObject(made.get());
  // The same field order as the current form above, with an empty name for no target and mode 0.
  EXPECT_EQ(out.TakeBytes(), Bytes().NewClass(1, "CPortal").ShortText("Sub Panel").ShortText("").I32(0).I32(0).I32(200).I32(150).I32(0).Data());
}

}  // namespace
