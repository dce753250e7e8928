// The visual tree: snap to grid, keeping children visible, presses and double clicks on the
// 32-bit clock, focus order, hit tests, layers, the process-wide pointers, and Open and Close
// when a child takes a sibling away.

#include <gtest/gtest.h>

#include <utility>

#include "document/cug.h"
#include "document/document_services.h"
#include "gui_fixtures.h"
#include "platform/os/messages.h"
#include "platform/ui/headless.h"

namespace gui_test {
namespace {

// The horizontal centre plus the step, and the top plus the step, are cut to a multiple of the
// grid, and the size is kept. In the first case the centre 12 + 5 = 17 becomes 16, so left is 16 -
// 9 = 7, and the top 5 + 6 = 11 becomes 8.
TEST(VisualObTest, MovesSnapTheCentreAndTopToTheParentsGrid) {
  struct Case {
    Rect from;
    Point by;
    Rect to;
  };
  for (const Case& c : {
           Case{{3, 5, 21, 15}, {5, 6}, {7, 8, 25, 18}},
           Case{{-20, -7, -10, 3}, {-2, 0}, {-21, 0, -11, 10}},  // truncation toward zero
           Case{{9, 0, 17, 8}, {4, 0}, {12, 0, 20, 8}},          // centre 13 + 4 lands on 16
           Case{{9, 0, 17, 8}, {-6, 0}, {-4, 0, 4, 8}},          // centre 13 - 6 lands on 0
           Case{{0, 0, 16, 8}, {3, 3}, {0, 0, 16, 8}},           // nothing reaches the grid
       }) {
    // A new parent for each case, so that no earlier move can affect the next.
    Group parent;
    parent.grid = 8;
    Leaf& child = parent.Add<Leaf>(c.from);
    child.MoveBy(c.by);
    EXPECT_EQ(child.GetRect(), c.to);
  }
}

// A child that has left its parent is pulled back until 20 units of it show, and only along the
// axis where it was out: top 300 - 20 = 280, right edge 20, left 400 - 20 = 380.
TEST(VisualObTest, KeepingAChildVisible) {
  Group parent;
  parent.SetRect({0, 0, 400, 300});
  Leaf& low = parent.Add<Leaf>({50, 800, 150, 850});
  Leaf& left = parent.Add<Leaf>({-200, 10, -150, 30});
  Leaf& right = parent.Add<Leaf>({900, 10, 950, 30});
  for (Leaf* child : {&low, &left, &right}) parent.KeepChildVisible(*child);
  EXPECT_EQ(low.GetRect().top, 280);
  EXPECT_EQ(left.GetRect(), (Rect{-30, 10, 20, 30}));
  EXPECT_EQ(right.GetRect().left, 380);
}

TEST(VisualObTest, ADoubleClickWithinTwoHundredMillisecondsOfTheUnsignedClock) {
  platform::ui::HeadlessScreen screen(10, 10);
  screen.Pump();  // the current screen gives the clock
  struct Case {
    std::uint32_t last, now;
    bool twice;
  };
  // The first two start 100 ms before the 32-bit clock wraps. At 50 the unsigned difference is
  // 150, a double click; at 100 it is exactly 200, which no longer counts. The last two check the
  // same bound, 199 against 200, without a wrap.
  for (const Case& c : {Case{4294967196u, 50, true}, Case{4294967196u, 100, false}, Case{1000, 1199, true},
                        Case{1000, 1200, false}}) {
    Group parent;
    Leaf& leaf = parent.Add<Leaf>({0, 0, 10, 10});
    CVisualOb::LastClickTime = c.last;
    // Moves the clock to exactly the case's time. The cases are in rising order of now, so from
    // one to the next the step is positive.
    screen.Step(c.now - screen.Now());
    // Set beforehand to show that a press ends resize mode, whether or not it is a double click.
    CVisualOb::ResizeMode = true;
    leaf.MouseDown(0, 3, 4);
    // Only the double click reaches the leaf's log; a single press leaves it empty. Both store
    // their time as the last click.
    EXPECT_EQ(leaf.log.size(), c.twice ? 1u : 0u) << c.now;
    EXPECT_EQ(CVisualOb::LastClickTime, c.now);
    EXPECT_FALSE(CVisualOb::ResizeMode);
  }
}

TEST(VisualObTest, FocusMovesInTabOrderWithinTheParent) {
  Group parent;
  std::vector<Leaf*> leaves;
  // Creation order differs from tab order on purpose: leaves[0] has 3, leaves[1] has 1 and
  // leaves[2] has 2, so following the child list would give other answers.
  for (const int order : {3, 1, 2}) {
    leaves.push_back(&parent.Add<Leaf>({0, 0, 1, 1}));
    leaves.back()->SetTabOrder(order);
  }
  leaves[0]->FocusNext(true);
  EXPECT_EQ(CVisualOb::FocusObject, leaves[1]);  // from 3 on: round to 1
  leaves[1]->FocusNext(false);
  EXPECT_EQ(CVisualOb::FocusObject, leaves[0]);  // from 1 back: round to 3
  leaves[1]->FocusNext(true);
  EXPECT_EQ(CVisualOb::FocusObject, leaves[2]);
  // The orders are now 1, 0 and 2. Going back from 1 must find 0, so zero is an ordinary place in
  // the order and not a mark for being left out.
  leaves[1]->SetTabOrder(0);
  leaves[0]->SetTabOrder(1);
  leaves[0]->FocusNext(false);
  EXPECT_EQ(CVisualOb::FocusObject, leaves[1]);
  CVisualOb::FocusObject = nullptr;
}

// The leaf that refuses the mouse still counts as solid ground for the hollow group around it, so
// whether the group is hit depends on the point being over that leaf and on the group itself
// wanting the mouse.
TEST(VisualObTest, HitTestsTakeTheTopLayerAndHollowObjectsOnlyOverSolidOnes) {
  Group root;
  root.SetRect({0, 0, 100, 100});
  Group& hollow = root.Add<Group>({10, 10, 60, 60});
  hollow.SetFlag(visual_flags::kHollow, true);
  Leaf& solid = hollow.Add<Leaf>({5, 5, 15, 15});
  solid.wants = false;
  EXPECT_EQ(root.FindObjectAt({40, 40}), nullptr);  // over the hollow group's empty area
  // The leaf covers 15 to 25 in root coordinates, so this point is over it and the hollow group is
  // considered.
  EXPECT_EQ(root.FindObjectAt({17, 17}), nullptr);  // the group itself does not want the mouse
  struct Wanting : Group {
    bool WantsMouse() const override { return true; }
  };
  Wanting& wanting = root.Add<Wanting>({0, 70, 50, 100});
  wanting.SetFlag(visual_flags::kHollow, true);
  Leaf& inside = wanting.Add<Leaf>({0, 0, 10, 10});
  inside.wants = false;
  // The inner leaf covers (0, 70) to (10, 80) in the root. It declines the mouse, and the group
  // under it takes the hit; the next point is over empty area only.
  EXPECT_EQ(root.FindObjectAt({5, 75}), &wanting);
  EXPECT_EQ(root.FindObjectAt({30, 75}), nullptr);

  Leaf& top = root.Add<Leaf>({0, 0, 100, 100});
  // The front of the child list is the top of the drawing order, so the last child is moved there
  // to cover the others.
  root.children.splice(root.children.begin(), root.children, std::prev(root.children.end()));
  EXPECT_EQ(root.FindObjectAt({5, 75}), &top);
  // Down through both parents: 20 - 10 - 5 = 5 on each axis.
  EXPECT_EQ(top.MapPointTo(solid, {20, 20}), (Point{5, 5}));
}

// An object moves only to the front of its own layer: the line in layer 0 stays behind both
// objects in layer 100, while one of those can pass the other.
TEST(VisualObTest, BringingToFrontKeepsLayers) {
  Group parent;
  Leaf& line = parent.Add<Leaf>({0, 0, 1, 1}, 0);
  Leaf& module = parent.Add<Leaf>({0, 0, 1, 1}, 100);
  Leaf& other = parent.Add<Leaf>({0, 0, 1, 1}, 100);
  line.BringToFront();
  EXPECT_EQ(parent.children, (std::list<CVisualOb*>{&module, &other, &line}));
  other.BringToFront();
  EXPECT_EQ(parent.children, (std::list<CVisualOb*>{&other, &module, &line}));
  EXPECT_EQ(other.GetParent(), &parent);
}

TEST(VisualObTest, ADeletedVisualLeavesNoProcessWidePointer) {
  Group parent;
  auto* doomed = &parent.Add<Leaf>({0, 0, 1, 1});
  // One object holds all the process-wide roles at once, so a single delete has to clear each of
  // them, and the key grab as well.
  for (CVisualOb** state : {&CVisualOb::FocusObject, &CVisualOb::CaptureObject, &CVisualOb::MenuTarget}) *state = doomed;
  CVisualOb::GrabKeys(*doomed);
  parent.DeleteChild(doomed);
  for (CVisualOb* state : {CVisualOb::FocusObject, CVisualOb::CaptureObject, CVisualOb::MenuTarget}) {
    EXPECT_EQ(state, nullptr);
  }
  EXPECT_EQ(parent.KeyGrabber(), nullptr);
}

// The whole captured list is compared, so messages left by earlier code must be cleared before the
// press.
TEST(VisualObTest, ALockedStructureObjectSaysSoOnAPress) {
  struct Structure : Group {
    int GetViewType() const override { return 256; }
  };
  Structure view;
  Leaf& leaf = view.Add<Leaf>({0, 0, 5, 5});
  leaf.SetFlag(visual_flags::kLocked, true);
  platform::os::ClearCapturedMessages();
  leaf.MouseDown(0, 1, 1);
  const std::vector<platform::os::Message> expected = {
      {"Orvanta is in 'Locked' Mode.  To make changes, first un-select menu 'Edit->Lock Layout'.",
       platform::os::MessageIcon::information}};
  EXPECT_EQ(platform::os::CapturedMessages(), expected);
}

TEST(VisualObTest, ResizeModeGrowsTheCapturedObjectFromTheAnchor) {
  Group parent;
  Leaf& leaf = parent.Add<Leaf>({0, 0, 10, 10});
  CVisualOb::ResizeMode = true;
  CVisualOb::DragAnchor = {10, 10};
  // The mouse went from the anchor (10, 10) to (14, 3), so the size changes by +4 and -7. The
  // anchor then follows the mouse, so the next move adds only its own distance.
  leaf.HandleMouseMove(0, 14, 3);
  EXPECT_EQ(leaf.GetRect(), (Rect{0, 0, 14, 3}));
  EXPECT_EQ(CVisualOb::DragAnchor, (Point{14, 3}));
  // The bottom would become 3 - 53 = -50 and is held at 0.
  leaf.HandleMouseMove(0, 0, -50);  // never below 0
  EXPECT_EQ(leaf.GetRect(), (Rect{0, 0, 0, 0}));
  CVisualOb::ResizeMode = false;
}

TEST(VisualObTest, ADragMovesTheSelectedMovableSiblingsAndKeepsTheAnchor) {
  struct Structure : Group {
    int GetViewType() const override { return view_kind::kStructure; }
  };
  Structure parent;
  CUG modules[3];
  std::vector<Leaf*> shown;
  for (int i = 0; i < 3; ++i) {
    modules[i].SetViewRect(view_kind::kStructure, {0, 0, 10, 10});
    shown.push_back(new Leaf);
    parent.AddChild(shown.back(), false);
    shown.back()->SetDocOb(&modules[i]);
    // The three cover the cases: the first is selected and movable, the second only movable, the
    // third only selected.
    shown.back()->SetFlag(visual_flags::kMovable, i != 2);
    modules[i].SetSelected(i != 1, false);
  }
  CVisualOb::DragAnchor = {5, 5};
  // The step is (8, 9) - (5, 5) = (3, 4). Mouse positions are relative to the object, which has
  // moved along with the mouse, so the anchor stays the same point inside it, unlike in resize
  // mode.
  shown[0]->HandleMouseMove(0, 8, 9);
  EXPECT_EQ(shown[0]->GetRect(), (Rect{3, 4, 13, 14}));
  EXPECT_EQ(shown[1]->GetRect(), (Rect{0, 0, 10, 10}));  // not selected
  EXPECT_EQ(shown[2]->GetRect(), (Rect{0, 0, 10, 10}));  // not movable
  EXPECT_EQ(CVisualOb::DragAnchor, (Point{5, 5}));
  // The modules are declared after the parent and so are destroyed before it and its children; the
  // leaves must let go of them first.
  for (Leaf* leaf : shown) leaf->SetDocOb(nullptr);
}

TEST(VisualObTest, NoticesOfTheDocumentObject) {
  // Declared before the parent, so it outlives the visual that refers to it.
  CUG module;
  module.SetViewRect(view_kind::kStructure, {0, 0, 5, 5});
  struct Structure : Group {
    int GetViewType() const override { return view_kind::kStructure; }
  };
  Structure parent;
  auto* shown = new Leaf;
  parent.AddChild(shown, false);
  shown->SetDocOb(&module);
  Leaf& other = parent.Add<Leaf>({0, 0, 1, 1});
  parent.Open();
  EXPECT_EQ(shown->GetRect(), (Rect{0, 0, 5, 5}));  // the document object's rect for the view kind
  // 51: the open children showing the object come to the front.
  parent.OnNotify(nullptr, notify_code::kObjectsArrived, static_cast<CDocOb*>(&module));
  EXPECT_EQ(parent.children.front(), shown);
  // 8 from the document object: the parent deletes the visual.
  module.AddListener(shown);
  // This deletes the visual while the module is still notifying; the pointer to it must not be
  // used afterwards.
  module.Notify(notify_code::kGoingAway);
  EXPECT_EQ(parent.children, std::list<CVisualOb*>{&other});
}

// Under ASan: the walks over the children read none that a sibling's Open or Close deleted.
TEST(VisualObTest, OpenAndCloseSkipChildrenThatASiblingTookAway) {
  // Each sibling is taken once: the exchange clears the pointer before the delete, so a second
  // Open or Close finds nothing to take.
  struct Taker : Leaf {
    void Open() override {
      Leaf::Open();
      if (takes != nullptr) GetParent()->DeleteChild(std::exchange(takes, nullptr));
    }
    void Close() override {
      Leaf::Close();
      if (takesAtClose != nullptr) GetParent()->DeleteChild(std::exchange(takesAtClose, nullptr));
    }
    CVisualOb* takes = nullptr;
    CVisualOb* takesAtClose = nullptr;
  };
  Group parent;
  Taker& taker = parent.Add<Taker>({0, 0, 1, 1});
  // Both victims stand right behind the taker, so each walk loses the very child it would visit
  // next.
  taker.takes = &parent.Add<Leaf>({0, 0, 1, 1});
  taker.takesAtClose = &parent.Add<Leaf>({0, 0, 1, 1});
  Leaf& kept = parent.Add<Leaf>({0, 0, 1, 1});
  parent.Open();
  EXPECT_EQ(parent.children.size(), 3u);
  // The last child shows that the walk went on past the gap instead of stopping there.
  EXPECT_TRUE(kept.IsOpen());
  parent.Close();
  EXPECT_EQ(parent.children, (std::list<CVisualOb*>{&taker, &kept}));
  EXPECT_FALSE(kept.IsOpen());

  // A temporary child whose deletion deletes a later temporary one.
  struct Owner : Leaf {
    // Runs while the group is deleting its temporary children in Close, so the list changes inside
    // the group's own loop.
    ~Owner() override {
      if (owned != nullptr) parent->DeleteChild(owned);
    }
    CVisualOb* owned = nullptr;
    CVisualOb* parent = nullptr;
  };
  Group group;
  auto* owner = new Owner;
  group.AddTemporaryChild(owner, false);
  auto* owned = new Leaf;
  group.AddTemporaryChild(owned, false);
  // Linked after both are in the list. The owner comes first, so its deletion removes an entry the
  // loop has not reached yet.
  owner->owned = owned;
  owner->parent = &group;
  group.Open();
  group.Close();
  EXPECT_TRUE(group.children.empty());
}

}  // namespace
}  // namespace gui_test

namespace {

// Removal unlinks an item without deleting it, which is why objects on the stack can be used. The
// next item becomes current without a call to move on, and removing past the end answers null.
TEST(VisualObIteratorTest, RemovingAnswersTheItemAndMovesOn) {
  gui_test::Leaf a, b;
  std::list<CVisualOb*> list{&a, &b};
  it_visual_ob_list it(list);
  it.First();
  EXPECT_EQ(it.RemoveCurrent(), &a);
  EXPECT_EQ(it.CurrentItem(), &b);
  EXPECT_EQ(it.RemoveCurrent(), &b);
  EXPECT_TRUE(it.IsDone());
  EXPECT_EQ(it.RemoveCurrent(), nullptr);
  EXPECT_TRUE(list.empty());

  // The single form works on a pointer variable in place of a list, and removal sets that variable
  // to null.
  CVisualOb* slot = &a;
  it_visual_ob_single single(slot);
  single.First();
  EXPECT_EQ(single.RemoveCurrent(), &a);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(single.RemoveCurrent(), nullptr);
}

}  // namespace
