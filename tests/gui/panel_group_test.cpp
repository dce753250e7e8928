// The panel group: the frame's pieces and its edge hits with the default skin's "lines", the
// mends for frame facts that would hang or overflow, its archive forms at each version gate
// (with a store round trip), the conversion of a legacy box, its notices, and the golden of
// titled, empty and too-wide groups on a panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_version.h"
#include "gui/gui_fixtures.h"
#include "gui/panel_group.h"
#include "gui/panel_visual_factory.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/ui/headless.h"
#include "registry/module_info.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "support/golden.h"

namespace {

using archive_test::Bytes;
using platform::archive::Archive;

// The default skin's "lines": 23 wide, frames of 21 x 21, line ends of 4; the title font 15 high.
constexpr FrameFacts kDefault{23, {21, 21}, 4, 15};
// A clip over the whole int32 range cuts nothing away, so these tests see each piece the layout
// makes. The fuzzer, by contrast, passes the clip box of a 128 x 128 tile.
constexpr Rect kEverywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

// Drops the source points, so that a whole list of places can be compared at once.
std::vector<Rect> Places(const std::vector<FramePiece>& pieces) {
  std::vector<Rect> places;
  for (const FramePiece& piece : pieces) places.push_back(piece.at);
  return places;
}

// The corners are 10 x 10 and stand 1 inside the sides and the bottom. The top line starts at 7,
// half the title font's 15, so that it runs through the middle of the title.
TEST(PanelGroupFrameTest, PiecesOfATitledFrame) {
  const FrameLayout layout = LayOutFrame({0, 0, 200, 100}, kDefault, true, 32, kEverywhere);
  EXPECT_EQ(Places(layout.corners), (std::vector<Rect>{{1, 7, 11, 17}, {189, 7, 199, 17}, {1, 89, 11, 99}, {189, 89, 199, 99}}));
  EXPECT_EQ(layout.corners[3].from, (Point{11, 11}));
  // The first line end covers 11 to 15 and a gap of 4 puts the title at 19. With its width of 32
  // the title ends at 51, and another gap of 4 puts the second line end at 55.
  EXPECT_EQ(layout.titleAt, (Point{19, 0}));
  ASSERT_GE(layout.pieces.size(), 2u);
  EXPECT_EQ(layout.pieces[0].at, (Rect{11, 7, 15, 9}));
  EXPECT_EQ(layout.pieces[0].from, (Point{17, 21}));
  EXPECT_EQ(layout.pieces[1].at, (Rect{55, 7, 59, 9}));
  std::vector<Rect> top, bottom, left, right;
  // The first two pieces are the line ends beside the title, checked above; the rest are repeats
  // of the plain line.
  for (std::size_t i = 2; i < layout.pieces.size(); ++i) {
    // Upright pieces start at 17 or lower and at 82 at the latest, so a top of 7 or 97 marks a
    // horizontal one without doubt.
    const Rect r = layout.pieces[i].at;
    (r.top == 7 ? top : r.top == 97 ? bottom : r.left == 1 ? left : right).push_back(r);
  }
  ASSERT_FALSE(top.empty());
  // A full piece is 13 long, the frame's 21 less two line ends of 4. From 59 to the corner at 189
  // exactly ten fit, so the last one at the top is whole.
  EXPECT_EQ(top.front(), (Rect{59, 7, 72, 9}));
  EXPECT_EQ(top.back(), (Rect{176, 7, 189, 9}));
  EXPECT_EQ(bottom.front(), (Rect{11, 97, 24, 99}));
  // Thirteen full pieces from 11 reach 180, so the last is cut to 9 to stop at the corner. In the
  // same way five from 17 reach 82 on the sides, and 7 remain.
  EXPECT_EQ(bottom.back(), (Rect{180, 97, 189, 99}));
  EXPECT_EQ(left.front(), (Rect{1, 17, 3, 30}));
  EXPECT_EQ(left.back(), (Rect{1, 82, 3, 89}));
  EXPECT_EQ(right.back(), (Rect{197, 82, 199, 89}));

  const FrameLayout untitled = LayOutFrame({0, 0, 200, 100}, kDefault, false, 0, kEverywhere);
  EXPECT_FALSE(untitled.title);
  EXPECT_EQ(untitled.pieces.front().at, (Rect{11, 7, 24, 9})) << "the top edge from corner to corner";
  const FrameLayout wide = LayOutFrame({0, 0, 200, 100}, kDefault, true, 5000, kEverywhere);
  // The right-hand corner starts at 189, and the line end needs 4 before it, whatever the title's
  // width.
  EXPECT_EQ(wide.pieces[1].at.left, 185) << "the right end stops before the corner";
}

// The hit band is deeper than the 2 pixels drawn: on the top line it takes 7 to 11 and misses 12,
// on the right it still takes 194 but not 193.
TEST(PanelGroupFrameTest, EdgeHits) {
  for (const Point p : {Point{3, 50}, Point{100, 11}, Point{194, 50}, Point{100, 94}}) {
    EXPECT_TRUE(FrameEdgeHit({0, 0, 200, 100}, kDefault, p)) << p.x << "," << p.y;
  }
  for (const Point p : {Point{100, 12}, Point{193, 50}, Point{100, 50}, Point{200, 50}}) {
    EXPECT_FALSE(FrameEdgeHit({0, 0, 200, 100}, kDefault, p)) << p.x << "," << p.y;
  }
  EXPECT_FALSE(FrameEdgeHit({200, 100, 0, 0}, kDefault, {100, 50})) << "an inverted rect hits nothing";
}

TEST(PanelGroupFrameTest, FactsThatWouldHangOrOverflowAreBounded) {
  // The line's thickness is the image width less the frame width, and a piece's length is the
  // frame width less two line ends. Facts of 10, 10 and 5 make both 0, and a step of 0 would never
  // reach the far corner. With 12, 10 and 5 only the length is 0, so at most the two line ends
  // beside the title may remain. The far right case lies 47 below the largest int32, where
  // careless sums would overflow.
  const struct {
    const char* what;
    Rect client;
    FrameFacts facts;
    std::size_t most;  // pieces beside the corners
  } cases[] = {
      {"10-px lines without a description", {0, 0, 200, 100}, {10, {10, 10}, 5, 15}, 0},
      {"pieces of width 0", {0, 0, 200, 100}, {12, {10, 10}, 5, 15}, 2},
      {"line end below 0 counts as 0", {0, 0, 200, 100}, {23, {21, 21}, -7, 15}, 200},
      {"inverted", {200, 100, 0, 0}, kDefault, 0},
      {"far right", {2147483000, 2147483000, 2147483600, 2147483600}, kDefault, 400},
      {"1 x 1", {0, 0, 200, 100}, {1, {1, 1}, 0, 15}, 0},
      {"as wide as int32 allows, pieces of 1", {INT32_MIN, 0, INT32_MAX, 100}, {23, {21, 21}, 10, 15}, 420},
  };
  for (const auto& c : cases) {
    // Of a frame as wide as int32 allows, only what a tile shows.
    const Rect clip = c.client.left == INT32_MIN ? Rect{0, 0, 128, 128} : kEverywhere;
    // Pieces of 1 (21 less twice 10) along the full int32 width would number over four billion for
    // each horizontal edge. The clip leaves at most 128 for each.
    const FrameLayout layout = LayOutFrame(c.client, c.facts, true, 40, clip);
    // The limits are ceilings, not exact counts: they show that the layout ends and stays small.
    EXPECT_LE(layout.pieces.size(), c.most) << c.what;
    if (c.facts.lineEnd < 0) {
      for (const FramePiece& piece : layout.pieces) EXPECT_GE(piece.at.Width(), 0) << c.what;
    }
  }
}

// The class record, the type, the title and the rect, as stored at the version.
Bytes Stored(int version, const std::string& title, const Rect& r) {
  // The type has three forms: its name from version 79 on, a number and an object tag from 41 to
  // 78, and nothing up to 40. Title and rect follow alike in all of them.
  Bytes bytes = Bytes().NewClass(1, "CPanelBox2");
  if (version >= 79) bytes.ShortText("Panel Group");
  if (version > 40 && version < 79) bytes.I32(35).ObjectTag(0);
  return bytes.ShortText(title).I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
}

// Versions 40, 50 and the current one each take a different branch of Stored.
TEST(PanelGroupArchiveTest, FormsAtEachGate) {
  for (const int version : {40, 50, kCurrentDocumentVersion}) {
    const DocumentVersionScope scope(version);
    const Bytes bytes = Stored(version, "Filter", {8, 8, 196, 142});
    Archive ar = Archive::Loading(bytes.Data());
    std::unique_ptr<CPanelBox2> group;
    ASSERT_NO_THROW(group = ar.ReadOwned<CPanelBox2>()) << version;
    ASSERT_NE(group, nullptr) << version;
    // Bytes left over would mean that the reader took the wrong form for this version.
    EXPECT_EQ(ar.Remaining(), 0u) << version;
    EXPECT_EQ(group->GetName(), "Filter");
    EXPECT_EQ(group->GetViewRect(view_kind::kPanel), (Rect{8, 8, 196, 142}));
    EXPECT_EQ(group->GetViewRect(view_kind::kStructure), Rect{});
    // Version 40 stores no type at all, yet the group must still come out with one.
    ASSERT_NE(group->GetModuleType(), nullptr) << version;
    EXPECT_EQ(group->GetModuleType()->GetUniqueName(), "Panel Group");
  }
  // Stored at the current version: exactly the bytes above, and read back the same.
  std::unique_ptr<CPanelBox2> group;
  {
    // The scope must end before the store below, which has to run at the current version. Starting
    // from the oldest form also shows that the type's name, absent from those bytes, is supplied
    // on storing.
    const DocumentVersionScope scope(40);
    const Bytes old = Stored(40, "Filter", {8, 8, 196, 142});
    Archive ar = Archive::Loading(old.Data());
    group = ar.ReadOwned<CPanelBox2>();
  }
  Archive out = Archive::Storing();
  out.WriteObject(group.get());
  EXPECT_EQ(out.TakeBytes(), Stored(kCurrentDocumentVersion, "Filter", {8, 8, 196, 142}).Data());
}

TEST(PanelGroupArchiveTest, EveryPrefixFailsCleanly) {
  const Bytes bytes = Stored(kCurrentDocumentVersion, std::string(200, 'x'), {1, 2, 3, 4});
  // Stops one byte short of the full length, since the complete bytes load without an exception.
  for (std::size_t length = 0; length < bytes.Data().size(); ++length) {
    Archive ar = Archive::Loading(std::span(bytes.Data().data(), length));
    EXPECT_THROW(ar.ReadOwned<CPanelBox2>(), platform::archive::ArchiveException) << length;
  }
}

TEST(PanelGroupTest, NoticesAndTheTitleParameter) {
  struct Listener : Notifiable {
    void OnNotify(Notifier* from, int code, void* extra) override {
      codes.push_back(code);
      extras.push_back(NotifiedValue(extra));
      // The group sends this notice as it is destroyed, so the listener takes itself off while the
      // notifier can still be called.
      if (code == notify_code::kRemoved) from->RemoveListener(this);
    }
    std::vector<int> codes;
    std::vector<std::intptr_t> extras;
  } listener;
  auto group = std::make_unique<CPanelBox2>(nullptr);
  EXPECT_EQ(group->GetName(), "Group");
  EXPECT_EQ(group->GetViewRect(view_kind::kPanel), (Rect{0, 0, 200, 150}));
  group->AddListener(&listener);
  // Two silent cases: a view kind for which the group keeps no rect, and a panel rect equal to the
  // present one.
  group->SetViewRect(view_kind::kStructure, {1, 2, 3, 4});
  group->SetViewRect(view_kind::kPanel, {0, 0, 200, 150});
  EXPECT_TRUE(listener.codes.empty()) << "no change, no notice";
  group->SetViewRect(view_kind::kPanel, {1, 2, 3, 4});
  std::unique_ptr<GenericIterator<generic_parameter>> parameters = group->NewParameterIterator();
  parameters->First();
  ASSERT_FALSE(parameters->IsDone());
  EXPECT_EQ(parameters->CurrentItem()->GetName(), "Title");
  // Setting the parameter's text renames the group itself, which is what sends the name notice
  // checked below.
  parameters->CurrentItem()->SetValueText("Osc");
  EXPECT_EQ(group->GetName(), "Osc");
  EXPECT_EQ(parameters->CurrentItem()->GetValueText(), "Osc");
  parameters->Next();
  EXPECT_TRUE(parameters->IsDone());
  EXPECT_EQ(group->CreateVisual(view_kind::kStructure), nullptr);
  // The iterator goes first, so that it does not outlive the group it came from.
  parameters.reset();
  group.reset();
  // Only the first two notices and the last are pinned down; others may come between them.
  ASSERT_GE(listener.codes.size(), 3u);
  EXPECT_EQ(listener.codes[0], notify_code::kRectChanged);
  // The rect notice carries the view kind whose rect changed, so listeners can pass over the other
  // views.
  EXPECT_EQ(listener.extras[0], view_kind::kPanel);
  EXPECT_EQ(listener.codes[1], notify_code::kNameChanged);
  EXPECT_EQ(listener.codes.back(), notify_code::kRemoved);
}

// A container holding one legacy box, in the oldest list and in the later one, then nothing of
// the later fields.
TEST(PanelGroupTest, ALegacyBoxBecomesAPanelGroup) {
  // The list's count is 16 bits wide up to version 9 and 32 bits from 10 on, so these two versions
  // stand on either side of that change.
  for (const int version : {9, 10}) {
    SCOPED_TRACE(version);
    const DocumentVersionScope scope(version);
    Bytes bytes = Bytes().NewClass(95, "CContainer").U16(0).ShortText("Box").U16(0);
    if (version <= 9) {
      bytes.U16(1);
    } else {
      bytes.U32(1);
    }
    // The legacy class stores its rect before its title, the reverse of CPanelBox2.
    bytes.NewClass(1, "CPanelBox").I32(-1).ObjectTag(2).I32(8).I32(8).I32(196).I32(142).ShortText("Old");
    bytes.I32(10).I32(11).I32(12).I32(13).I32(20).I32(21).I32(22).I32(23).I32(5).I32(6).I32(7).I32(8).I32(0);
    Archive ar = Archive::Loading(bytes.Data());
    std::unique_ptr<CContainer> container = ar.ReadOwned<CContainer>();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->GetChildren().size(), 1u);
    // The cast proves that the child was replaced by the new class, not merely read as the old
    // one.
    const auto* group = dynamic_cast<const CPanelBox2*>(container->GetChildren()[0].get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "Old");
    EXPECT_EQ(group->GetViewRect(view_kind::kPanel), (Rect{8, 8, 196, 142}));
  }
}

// A window in the panel's view kind with the built-in skin.
struct SkinnedWindow : gui_test::TestWindow {
  SkinInfo* GetSkin() override { return &SkinManager::BuiltInSkin(); }
  int GetViewType() const override { return 128; }
};

TEST(PanelGroupTest, TitledEmptyAndTooWideOnAPanel) {
  PanelVisualFactory factory;
  // The factory is a program-wide setting and the one above lives only as long as this test, so
  // the earlier one is kept to be put back at the end.
  const DocumentVisualFactory* before = GetDocumentVisualFactory();
  SetDocumentVisualFactory(&factory);
  CContainer container;
  // The last group is only 20 wide: its left corners take 1 to 11 and its right ones 9 to 19, so
  // they overlap and leave no room for a line between them.
  const struct {
    const char* title;
    Rect place;
  } groups[] = {{"Filter", {8, 8, 196, 92}},
                {"", {204, 8, 312, 92}},
                {"A title far too wide for its frame", {8, 100, 120, 150}},
                {"Tiny", {130, 100, 150, 150}}};
  for (const auto& g : groups) {
    auto group = std::make_unique<CPanelBox2>(nullptr);
    group->SetName(g.title);
    group->SetViewRect(view_kind::kPanel, g.place);
    container.AddChild(std::move(group));
  }
  platform::ui::HeadlessScreen screen(320, 160);
  SkinnedWindow window;
  window.root = &screen.Root();
  window.SetRect({0, 0, 320, 160});
  // Without the scroll decorator the container's view is the window's direct and only child, which
  // the count and the sizing below rely on.
  window.SetFlag(visual_flags::kNoScrollDecorator, true);
  factory.BuildContainerWindow(container, window);
  ASSERT_EQ(window.children.size(), 1u);
  window.children.front()->SetRect({0, 0, 320, 160});
  window.Open();
  screen.Get().PaintAll();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "panel_groups"));
  // Closed while the local factory is still installed and the container still exists.
  window.Close();
  SetDocumentVisualFactory(const_cast<DocumentVisualFactory*>(before));
}

}  // namespace
