// "Paged Group": its plugs and pages, what a panel shows of it page by page, the rebuilt visuals
// of its objects, dropping objects in and out, deleting it, and its archive forms from
// hand-written bytes (the assignments read are kept only where they name a sibling that is no
// paged group).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/document_version.h"
#include "gui/panel_fixtures.h"
#include "modules/ui/ctab_box.h"
#include "modules/ui/panel_object_bytes.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/gfx/colour.h"
#include "support/captured_texts.h"

namespace {

using archive_test::Bytes;
using gui_test::StandIn;
using panel_test::FeaturePlug;
using panel_test::Module;
using platform::archive::Archive;
using platform::gfx::PixelOf;

// Ownership passes through a raw pointer because unique_ptr has no dynamic cast of its own. The
// result is null if the registry makes another type, which the first test checks.
std::unique_ptr<CTabBox> NewGroup() {
  return std::unique_ptr<CTabBox>(dynamic_cast<CTabBox*>(CDocOb::CreateByName("Paged Group").release()));
}

void SetPlug(CUG& module, const char* name, const std::string& value) { module.GetPlug(name)->SetValueText(value); }

TEST(PagedGroupTest, ANewGroupHasTwoPagesAndItsTwoPlugs) {
  std::unique_ptr<CTabBox> group = NewGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetViewRect(view_kind::kPanel), (Rect{0, 0, 200, 100}));
  EXPECT_TRUE(group->IsPanelControlObject());
  ASSERT_EQ(group->GetPlugs().size(), 2u);
  const CPlug2& page = *group->GetPlugs()[0];
  const CPlug2& names = *group->GetPlugs()[1];
  EXPECT_EQ(page.GetName(), "Page");
  EXPECT_EQ(page.GetDataType(), PT_ENUM);
  EXPECT_EQ(page.GetDirection(), DR_IN);
  // The list of "Page" is derived from the text of "Page Names"; the two must agree from the
  // start, before anyone sets a name.
  EXPECT_EQ(page.GetEnumList(), "Page 1,Page 2");
  EXPECT_EQ(names.GetName(), "Page Names");
  EXPECT_EQ(names.GetDataType(), PT_TEXT);
  EXPECT_EQ(names.GetValueText(), "Page 1,Page 2");
  EXPECT_EQ(group->GetPageNames(), (std::vector<std::string>{"Page 1", "Page 2"}));
  EXPECT_EQ(group->GetCurrentPage(), 0);
}

TEST(PagedGroupTest, PageNamesRebuildThePagesAndHoldPagesToThem) {
  document_test::FakeDocument document;
  CContainer container;
  container.SetDocument(&document);
  CTabBox& group = static_cast<CTabBox&>(container.AddObject(NewGroup()));
  CDocOb& a = container.AddObject(std::make_unique<StandIn>(Rect{0, 0, 10, 10}));
  CDocOb& b = container.AddObject(std::make_unique<StandIn>(Rect{0, 0, 10, 10}));
  CDocOb& every = container.AddObject(std::make_unique<StandIn>(Rect{0, 0, 10, 10}));
  document_test::RecordingListener heard;
  group.AddListener(&heard);
  SetPlug(group, "Page Names", "One,Two,Three");
  // The three assignments cover a page that stays valid for a while (1), the last page (2) and the
  // special value -1, which means every page.
  group.AddAssignment(a, 1);
  group.AddAssignment(b, 2);
  group.AddAssignment(every, -1);
  SetPlug(group, "Page", "1");
  EXPECT_EQ(group.GetCurrentPage(), 1);
  // ASSERT, since back() on an empty vector is undefined.
  ASSERT_FALSE(heard.notices.empty());
  EXPECT_EQ(heard.notices.back().code, notify_code::kPageChanged);

  SetPlug(group, "Page Names", "Uno,Dos,Tres");
  EXPECT_EQ(group.GetCurrentPage(), 1) << "three names keep page 1";
  EXPECT_EQ(group.GetPlug("Page")->GetEnumList(), "Uno,Dos,Tres");
  // With one page left, 0 is the only valid number: the current page 1 and the assigned pages 1
  // and 2 all drop to 0, while -1 is no page number and is left alone.
  SetPlug(group, "Page Names", "Solo");
  EXPECT_EQ(group.GetCurrentPage(), 0);
  EXPECT_EQ(group.FindAssignment(a)->page, 0);
  EXPECT_EQ(group.FindAssignment(b)->page, 0);
  EXPECT_EQ(group.FindAssignment(every)->page, -1) << "every page stays every page";
  // An empty text still makes one page, with an empty name, so page 0 exists at all times here.
  SetPlug(group, "Page Names", "");
  EXPECT_EQ(group.GetPageNames(), std::vector<std::string>{""});
  // The range asks for two thousand million pages. They are cut to 0..32767, which is 32768 names,
  // before a huge vector is built.
  SetPlug(group, "Page Names", "range 0,2000000000");
  EXPECT_EQ(group.GetPageNames().size(), 32768u) << "no more pages than \"Page\" reaches";

  SetPlug(group, "Page Names", "x,y");
  // With the two pages x and y, 5 is held to 1 and -3 to 0; the last pair shows that a valid
  // number passes unchanged.
  for (const auto& [value, page] : {std::pair{"5", 1}, {"-3", 0}, {"1", 1}}) {
    SetPlug(group, "Page", value);
    EXPECT_EQ(group.GetCurrentPage(), page) << value;
  }
  // The listener is declared after the container and so destroyed first; it has to be taken off
  // while it still exists.
  group.RemoveListener(&heard);

  // An assigned object that goes takes its assignment along.
  std::unique_ptr<CDocOb> taken(&a);
  container.RemoveObject(&a);
  EXPECT_EQ(group.FindAssignment(a), nullptr);
  EXPECT_EQ(group.GetAssignments().size(), 2u);
}

TEST(PagedGroupTest, ItStopsListeningToItsObjectsWhenItGoes) {
  // Declared outside the block so that it outlives the group and can still send a notice
  // afterwards.
  StandIn object({0, 0, 10, 10});
  {
    std::unique_ptr<CTabBox> group = NewGroup();
    group->AddAssignment(object, 0);
    // Assigning an object again replaces its page and adds no second record. A listener registered
    // twice but removed once would show up in the notice below as well.
    group->AddAssignment(object, 1);
    EXPECT_EQ(group->GetAssignments().size(), 1u) << "assigned again: another page";
    EXPECT_EQ(group->FindAssignment(object)->page, 1);
  }
  object.Notify(notify_code::kRemoved);  // under ASan: the group, freed, is not told
}

// A panel holding a paged group at (100, 40, 300, 140) and three objects in group coordinates:
// a on page 0, b on page 1, c on every page. The group is the container's first child, so that
// the panel opens its frame before the objects' visuals, which the frame takes away.
struct PagedPanelTest : testing::Test, gui_test::PanelFixture {
  PagedPanelTest() {
    // Three different colours let a single pixel tell which object is painted there.
    a.colour = 0x0000FF;
    b.colour = 0x00FF00;
    c.colour = 0xFF0000;
    group.SetViewRect(view_kind::kPanel, {100, 40, 300, 140});
    // AddAssignment leaves an object's rect as it is, so the rects given to a, b and c below count
    // as group coordinates from here on: a at (10, 5) appears at (110, 45) on the panel.
    group.AddAssignment(a, 0);
    group.AddAssignment(b, 1);
    group.AddAssignment(c, -1);
  }
  // Finds the group's frame among the view's children, then takes the frame's first child, the
  // window that holds the page's visuals. It throws when there is none, as it has no reference to
  // return. Look the box up again after the panel is rebuilt.
  CTabBoxWnd& Box(CMyView& view) {
    for (CVisualOb* child : gui_test::ChildrenOf(view)) {
      if (child->GetDocOb() == &group) return dynamic_cast<CTabBoxWnd&>(*gui_test::ChildrenOf(*child).front());
    }
    throw std::logic_error("no frame of the group");
  }
  // Maps visuals to their document objects in child order, so the tests can compare both which
  // objects are shown and in what order.
  static std::vector<CDocOb*> Shown(CVisualOb& visual) {
    std::vector<CDocOb*> shown;
    for (CVisualOb* child : gui_test::ChildrenOf(visual)) shown.push_back(child->GetDocOb());
    return shown;
  }
  std::uint32_t Pixel(int x, int y) {
    // Paints first, so the snapshot shows the changes made since the last call.
    screen.Get().PaintAll();
    return screen.Snapshot().Pixel(x, y);
  }

  StandIn& a = Add({10, 5, 30, 25});
  StandIn& b = Add({50, 10, 70, 30});
  StandIn& c = Add({150, 60, 170, 80});
  StandIn& outside = Add({350, 150, 370, 170});
  CTabBox& group = static_cast<CTabBox&>(container.AddObject(NewGroup()));
};

TEST_F(PagedPanelTest, ShowsTheCurrentPageInTheGroupsCoordinates) {
  CMyView& view = OpenPanel();
  CTabBoxWnd& box = Box(view);
  EXPECT_EQ(Shown(view), (std::vector<CDocOb*>{&group, &outside})) << "the assigned objects' visuals are the group's";
  EXPECT_EQ(Shown(box), (std::vector<CDocOb*>{&a, &c}));
  // The box's rect is relative to its frame, so it starts at 0, 0 and has the group's size of 200
  // by 100.
  EXPECT_EQ(box.GetRect(), (Rect{0, 0, 200, 100}));
  EXPECT_EQ(Pixel(115, 50), PixelOf(a.colour)) << "a at (10, 5) inside the group";
  EXPECT_EQ(Pixel(255, 105), PixelOf(c.colour)) << "c on every page";

  // The box is not looked up again: turning the page swaps its children and keeps the window
  // itself.
  SetPlug(group, "Page", "1");
  EXPECT_EQ(Shown(box), (std::vector<CDocOb*>{&b, &c}));
  EXPECT_NE(Pixel(115, 50), PixelOf(a.colour));
  EXPECT_EQ(Pixel(155, 55), PixelOf(b.colour));
  EXPECT_EQ(Pixel(255, 105), PixelOf(c.colour));
}

TEST_F(PagedPanelTest, ARebuiltObjectIsRebuiltInTheGroup) {
  CMyView& view = OpenPanel();
  CTabBoxWnd& box = Box(view);
  const int builds = a.builds;
  container.Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(&a));
  // The panel view answers the notice first and builds a visual of its own; the group then takes
  // that one away and builds another inside its box.
  EXPECT_EQ(a.builds, builds + 2) << "by the panel view, then by the group";
  EXPECT_EQ(Shown(view), (std::vector<CDocOb*>{&group, &outside}));
  // The new visual joins at the end, so a now follows c.
  EXPECT_EQ(Shown(box), (std::vector<CDocOb*>{&c, &a}));
  container.Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(&b));
  // The panel view builds a visual for b here too. The group has to remove it although it puts
  // nothing in its place, or b would be left on the panel.
  EXPECT_EQ(Shown(view), (std::vector<CDocOb*>{&group, &outside})) << "b is on no page shown";
  EXPECT_EQ(Shown(box), (std::vector<CDocOb*>{&c, &a}));
  container.Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(&outside));
  EXPECT_EQ(Shown(box), (std::vector<CDocOb*>{&c, &a})) << "an object of the panel stays there";
  EXPECT_EQ(Shown(view).size(), 2u);
}

// A stand-in whose visual runs the object's press inside its own button handler and then notes
// whether it is still there (the note is kept outside it, so a visual freed meanwhile is not
// touched).
class Presser : public StandIn {
 public:
  using StandIn::StandIn;
  CVisualOb* CreateVisual(int viewKind) override;
  std::function<void()> press;
  std::vector<std::string> log;
};

class PresserVisual : public gui_test::StandInVisual {
 public:
  explicit PresserVisual(Presser& object) : StandInVisual(object), m_object(object) {}
  // The flag is shared and not a plain member, so it can still be read once the visual that set it
  // has been destroyed.
  ~PresserVisual() override { *m_gone = true; }
  void OnLButtonDown(unsigned flags, int x, int y) override {
    // Both locals are copied before the press, since reading m_gone or m_object afterwards would
    // touch freed memory if the press had destroyed this visual.
    const std::shared_ptr<bool> gone = m_gone;
    Presser& object = m_object;
    object.press();
    object.log.push_back(*gone ? "freed under its handler" : "handler ended");
    // The normal handling goes on only with the visual still there, as it works on the visual
    // itself.
    if (!*gone) HandleMouseDown(flags, x, y);
  }

 private:
  Presser& m_object;
  std::shared_ptr<bool> m_gone = std::make_shared<bool>(false);
};

// Defined after PresserVisual because it needs the complete class. Builds are counted for the
// panel view only, so the numbers in the tests are not raised by other views.
CVisualOb* Presser::CreateVisual(int viewKind) {
  if (viewKind != view_kind::kPanel) return nullptr;
  ++builds;
  return made = new PresserVisual(*this);
}

// A click whose handler turns its own page away or has its own visual rebuilt (as a button wired
// to its container's "Controls on Panel" does): the rebuild waits for the handler.
TEST_F(PagedPanelTest, AClickThatRebuildsItsOwnVisualFinishesFirst) {
  // Each case gives the action to run inside the click and the state expected once the click is
  // over. inGroup decides where the object stands, whether it is assigned to page 0 and where the
  // click goes.
  const struct {
    const char* what;
    bool inGroup;
    std::function<void(PagedPanelTest&, Presser&)> press;
    std::function<void(PagedPanelTest&, Presser&, CMyView&)> check;
  } cases[] = {
      {"the page turned", true, [](PagedPanelTest& t, Presser&) { SetPlug(t.group, "Page", "1"); },
       [](PagedPanelTest& t, Presser&, CMyView& view) {
         EXPECT_EQ(Shown(t.Box(view)), (std::vector<CDocOb*>{&t.b, &t.c}));
       }},
      {"rebuilt in the group", true,
       [](PagedPanelTest& t, Presser& presser) { t.container.Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(&presser)); },
       [](PagedPanelTest& t, Presser& presser, CMyView& view) {
         EXPECT_EQ(Shown(t.Box(view)).back(), &presser);
         EXPECT_EQ(presser.builds, 4) << "built by the panel, the group; again by both";
       }},
      {"rebuilt in the panel", false,
       [](PagedPanelTest& t, Presser& presser) { t.container.Notify(notify_code::kAppearanceChanged, static_cast<CDocOb*>(&presser)); },
       [](PagedPanelTest&, Presser& presser, CMyView& view) {
         EXPECT_EQ(Shown(view).back(), &presser);
         EXPECT_EQ(presser.builds, 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto made = std::make_unique<Presser>(c.inGroup ? Rect{60, 50, 80, 70} : Rect{320, 20, 340, 40});
    Presser& presser = *made;
    container.AddChild(std::move(made));
    presser.press = [&] { c.press(*this, presser); };
    if (c.inGroup) group.AddAssignment(presser, 0);
    CMyView& view = OpenPanel();
    // The click must hit the object: in the group it covers (160, 90) to (180, 110) on the panel,
    // being offset by (100, 40); otherwise it covers (320, 20) to (340, 40), right of the group.
    screen.Click(c.inGroup ? 170 : 330, c.inGroup ? 100 : 30);
    // A single entry shows that the handler ran once and that its visual survived it. The check
    // that follows shows that the rebuild was put off, not dropped.
    EXPECT_EQ(presser.log, std::vector<std::string>{"handler ended"});
    c.check(*this, presser, view);
    // The next case builds its panel anew without this one.
    root.Close();
    root.DeleteChildren();
    // The first case leaves page 1 showing; the next object is assigned to page 0 and could not be
    // clicked there.
    SetPlug(group, "Page", "0");
    if (c.inGroup) group.RemoveAssignment(presser);
    // The container gives the object up in RemoveObject, and this pointer then deletes it at the
    // end of the pass.
    std::unique_ptr<CDocOb> gone(&presser);
    container.RemoveObject(&presser);
  }
}

TEST_F(PagedPanelTest, DeletingTheGroupPutsItsObjectsBackWhereTheyWere) {
  CMyView& view = OpenPanel();
  group.Delete();
  // The group's corner (100, 40) is added back: (10, 5) becomes (110, 45). b moves as well,
  // although its page was not showing.
  EXPECT_EQ(a.rect, (Rect{110, 45, 130, 65}));
  EXPECT_EQ(b.rect, (Rect{150, 50, 170, 70}));
  const std::vector<CDocOb*> shown = Shown(view);
  for (CDocOb* object : {static_cast<CDocOb*>(&a), static_cast<CDocOb*>(&b), static_cast<CDocOb*>(&c)}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), object), shown.end());
  }
  // The three released objects and the one outside; the group's own frame is gone. The pixel below
  // is the one that showed a inside the group, so nothing has moved on the screen.
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(Pixel(115, 50), PixelOf(a.colour));
}

TEST_F(PagedPanelTest, SelectedObjectsDropInAndOut) {
  CMyView& view = OpenPanel();
  CTabBoxWnd& box = Box(view);
  // Stands on the panel inside the group's area, so taking off the corner (100, 40) gives (20,
  // 10).
  StandIn& dropped = static_cast<StandIn&>(container.AddObject(std::make_unique<StandIn>(Rect{120, 50, 140, 70})));
  dropped.SetSelected(true, false);
  box.AcceptDrop(view);
  ASSERT_NE(group.FindAssignment(dropped), nullptr);
  // A dropped object goes to the page that is showing, here 0.
  EXPECT_EQ(group.FindAssignment(dropped)->page, 0);
  EXPECT_EQ(dropped.rect, (Rect{20, 10, 40, 30})) << "in the group's coordinates";
  EXPECT_EQ(Shown(box).back(), &dropped);

  // The point is in the group's coordinates, which run to 200 by 100: (50, 50) lies inside and
  // (250, 50) to the right of it. Only the second ends the assignment and gives the object its
  // panel rect back.
  box.DropSelection({50, 50});
  EXPECT_NE(group.FindAssignment(dropped), nullptr) << "a drop inside keeps it";
  box.DropSelection({250, 50});
  EXPECT_EQ(group.FindAssignment(dropped), nullptr);
  EXPECT_EQ(dropped.rect, (Rect{120, 50, 140, 70}));
  EXPECT_EQ(Shown(view).back(), &dropped);

  // Another paged group among the selection is refused, and nothing moves.
  dropped.SetSelected(false, false);
  CTabBox& inner = static_cast<CTabBox&>(container.AddObject(NewGroup()));
  inner.SetViewRect(view_kind::kPanel, {110, 50, 160, 90});
  inner.SetSelected(true, false);
  // Cleared, so that the one text expected below must come from this drop.
  platform::os::ClearCapturedMessages();
  box.AcceptDrop(view);
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{kNestedPagedGroupText});
  EXPECT_EQ(group.FindAssignment(inner), nullptr);
}

// ---- Archive forms

constexpr int kPagedNow = kCurrentDocumentVersion;

// A container read as a plain list: modules B and A, a group "Pages" whose plugs set page 7 of
// "A,B,C" and whose assignments name B (page 9), A (page 2), the group itself, the container, a
// second group (whose own list is empty), a module that nothing else holds, a plug (no document
// object: no page follows) and A again (page -5); then the second group as the last child.
Bytes ContainerWithAGroup() {
  // The numbers at the line ends are the indexes that the archive hands out as it reads, one for
  // each new class and one for each object. ClassTag and ObjectTag refer back to them, so
  // inserting a class or an object shifts the tags after it. The 4 is the count of children: B, A,
  // "Pages" and the second group.
  Bytes bytes = Bytes().NewClass(1, "TestContainer").U16(4);  // 1, 2
  bytes.NewClass(1, "CUG").Append(Module("Test Signals", "B"));          // 3, 4
  bytes.ClassTag(3).Append(Module("Test Signals", "A"));                 // 5
  bytes.NewClass(1, "CTabBox").ShortText("Paged Group").U16(2);          // 6, 7
  // Page 7 is stored ahead of the names that limit it, so it can only be held to the last of
  // "A,B,C", page 2, once both plugs have been read.
  bytes.NewClass(1, "CPlugFeature2").Append(FeaturePlug("7", PT_ENUM, 0, "Page"));  // 8, 9
  bytes.ClassTag(8).Append(FeaturePlug("A,B,C", PT_TEXT, 1, "Page Names"));          // 10
  bytes.ShortText("Pages").U16(0).I32(0).I32(0).I32(20).I32(20);
  // Two rects follow the null tag. They differ here, unlike in a stored group, to show which one
  // is kept: the second, from (10, 170) to (210, 230).
  bytes.ObjectTag(0).I32(1).I32(2).I32(3).I32(4).I32(10).I32(170).I32(210).I32(230);
  // Each record is an object followed by its page. Tag 7 is the group being read and tag 2 the
  // container around it; neither has been read to its end at this point.
  bytes.ObjectTag(4).I32(9).ObjectTag(5).I32(2).ObjectTag(7).I32(0).ObjectTag(2).I32(0);
  // The second group is written out in full inside the first one's list. The 32 zero bytes are its
  // two rects, the null tag ends its own empty list, and the last number is the page in the outer
  // record.
  bytes.ClassTag(6).Append(Module("Paged Group", "Other")).ObjectTag(0).Fill(32, 0).ObjectTag(0).I32(1);  // 11
  bytes.ClassTag(3).Append(Module("Test Signals", "Lost")).I32(1);                                         // 12
  // A plug is no document object, so no page number may be read after it; taking one would shift
  // everything that follows.
  bytes.ClassTag(8).Append(FeaturePlug("0", PT_ENUM, 0, "Stray"));                                         // 13
  // The null tag ends the list. After it comes the container's fourth child, by tag, as the second
  // group has already been read above.
  bytes.ObjectTag(5).I32(-5).ObjectTag(0);
  return bytes.ObjectTag(11);
}

TEST(PagedGroupArchiveTest, OnlySiblingsThatAreNoPagedGroupStayAssigned) {
  std::unique_ptr<document_test::FakeContainer> container;
  {
    // The scope and the archive both end with this block, so OnLoaded below runs on what the
    // objects themselves have kept.
    const DocumentVersionScope scope(kPagedNow);
    const Bytes bytes = ContainerWithAGroup();
    Archive ar = Archive::Loading(bytes.Data());
    container = ar.ReadOwned<document_test::FakeContainer>();
    ASSERT_NE(container, nullptr);
    // Nothing left over means that each record was read at its proper length, the one without a
    // page included.
    EXPECT_EQ(ar.Remaining(), 0u);
  }
  // The module read only by the group has died with the archive.
  container->OnLoaded();
  // Each child read comes first.
  const auto& children = container->GetChildren();
  // Read as B, A, "Pages" and "Other", the children stand in the opposite order.
  ASSERT_EQ(children.size(), 4u);
  auto* other = dynamic_cast<CTabBox*>(children[0].get());
  auto* group = dynamic_cast<CTabBox*>(children[1].get());
  const CDocOb* a = children[2].get();
  const CDocOb* b = children[3].get();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(other, nullptr);
  // Eight records come down to two. The group itself, its container, the second group, the lost
  // module and the plug are dropped, and A's two records become one.
  ASSERT_EQ(group->GetAssignments().size(), 2u);
  EXPECT_EQ(group->GetAssignments()[0].object, b);
  // The stored 9 is past the last of the three pages, so it becomes 2.
  EXPECT_EQ(group->GetAssignments()[0].page, 2) << "held to the last page";
  EXPECT_EQ(group->GetAssignments()[1].object, a);
  // The later record replaces the page 2 of the earlier one but keeps its place in the list, so A
  // still follows B.
  EXPECT_EQ(group->GetAssignments()[1].page, 0) << "the second record's page, below -1 made 0";
  EXPECT_EQ(group->GetCurrentPage(), 2);
  EXPECT_EQ(group->GetPageNames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(group->GetViewRect(view_kind::kPanel), (Rect{10, 170, 210, 230})) << "the second rect";
  EXPECT_TRUE(other->GetAssignments().empty());
  EXPECT_EQ(other->GetName(), "Other");
}

// A new group titled "Pages" at (5, 6, 7, 8) holding a panel group on page 1, as stored.
Bytes StoredPagedGroup() {
  Bytes bytes = Bytes().NewClass(1, "CTabBox").ShortText("Paged Group").U16(2);
  bytes.NewClass(1, "CPlugFeature2").Append(FeaturePlug("0", PT_ENUM, 0, "Page"));
  bytes.ClassTag(3).Append(FeaturePlug("Page 1,Page 2", PT_TEXT, 1, "Page Names"));
  bytes.ShortText("Pages").U16(0).I32(0).I32(0).I32(20).I32(20);
  // Current groups store the same rect twice, so a reader that takes either one gets (5, 6, 7, 8).
  bytes.ObjectTag(0).I32(5).I32(6).I32(7).I32(8).I32(5).I32(6).I32(7).I32(8);
  // The assigned object is written in full, class name included, as this is its first appearance
  // in the archive. Its page, 1, follows, and the null tag then ends the list.
  bytes.NewClass(1, "CPanelBox2").ShortText("Panel Group").ShortText("Group").I32(0).I32(0).I32(200).I32(150).I32(1);
  return bytes.ObjectTag(0);
}

TEST(PagedGroupArchiveTest, StoredWithTheRectTwiceAndReadBack) {
  const DocumentVersionScope scope(kPagedNow);
  CContainer container;
  CTabBox& group = static_cast<CTabBox&>(container.AddObject(NewGroup()));
  CDocOb& box = container.AddObject(CDocOb::CreateByName("Panel Group"));
  group.SetName("Pages");
  group.SetViewRect(view_kind::kPanel, {5, 6, 7, 8});
  group.AddAssignment(box, 1);
  Archive out = Archive::Storing();
  out.WriteObject(&group);
  // Compares the whole byte sequence, so a change in the order or width of a stored field fails
  // here even if the reader were changed to match.
  EXPECT_EQ(out.TakeBytes(), StoredPagedGroup().Data());

  const Bytes stored = StoredPagedGroup();
  Archive in = Archive::Loading(stored.Data());
  const std::unique_ptr<CTabBox> read = in.ReadOwned<CTabBox>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(read->GetViewRect(view_kind::kPanel), (Rect{5, 6, 7, 8}));
  // OnLoaded is what checks the assignments against the siblings. The group read here has no
  // container, so the panel group that came with it is not kept.
  read->OnLoaded();
  EXPECT_TRUE(read->GetAssignments().empty()) << "outside a container nothing is its sibling";
  // Cuts the stored form at each length from 0 to one byte short. Wherever it ends, in a tag, a
  // text or a number, reading has to throw and not return a half-read group.
  for (std::size_t length = 0; length < stored.Data().size(); ++length) {
    Archive cut = Archive::Loading(std::span(stored.Data().data(), length));
    EXPECT_THROW(cut.ReadOwned<CTabBox>(), platform::archive::ArchiveException) << length;
  }
}

}  // namespace
