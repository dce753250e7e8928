// Module boxes and plug labels in a headless structure view: what the labels show and tell, the
// tooltips reached through the view, the box's pixels and size, the lines that follow a moved
// box and a selected module, the mouse on box and label, and the box on the panel, which only
// places its content. The golden is two boxes joined by a line, one of them selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/control.h"
#include "document/line.h"
#include "document/plug.h"
#include "gui/line_wnd.h"
#include "platform/os/messages.h"
#include "support/captured_texts.h"
#include "support/golden.h"
#include "widgets/module_title.h"
#include "widgets/structure_fixture.h"

namespace widgets_test {
namespace {

using document_test::OpenedWindow;

class ModuleBoxTest : public StructureFixture {
 protected:
  CLineWnd& LineWndOf(const CLine2& line) { return dynamic_cast<CLineWnd&>(VisualOf(line)); }
  // The tooltip text of what the view finds at the point (view coordinates).
  std::string TipAt(Point at) {
    platform::ui::ToolInfo tool;
    CVisualOb* found = dynamic_cast<CWndOb&>(*view->GetContent()).ToolHitTest(at, tool);
    return found != nullptr ? found->GetToolTipText() : "(no tip)";
  }
  static Point Centre(const Rect& r) { return {r.left + static_cast<int>(r.Width() / 2), r.top + static_cast<int>(r.Height() / 2)}; }
};

TEST_F(ModuleBoxTest, LabelsShowTheirPlugsAndTheBoxStacksThemUnderItsCaption) {
  CUG& module = AddModule(BoxPlugsType(), {20, 30});
  Ctl_Wnd& box = BoxOf(module);
  const struct {
    const char* plug;
    const char* text;
    bool rightAligned;
    bool transparent;
    platform::gfx::ColourRef colour;
  } cases[] = {
      {"Gain", "-Gain", false, true, CPlug2::GetDataTypeColour(PT_AUDIO, false)},
      {"Level", "Level-", true, true, CPlug2::GetDataTypeColour(PT_AUDIO, false)},
      {"Link", "Link-", true, false, CPlug2::GetDataTypeColour(PT_ENUM, false)},
      {"Trim", "-Trim", false, true, CPlug2::GetDataTypeColour(PT_DOUBLE, false)},
  };
  int top = -1;
  for (const auto& c : cases) {
    CPlugWnd& label = LabelOf(box, c.plug);
    EXPECT_EQ(label.GetText(), c.text);
    EXPECT_EQ((label.GetLabelFlags() & label_flags::kRightAligned) != 0, c.rightAligned) << c.plug;
    EXPECT_EQ((label.GetLabelFlags() & label_flags::kTransparent) != 0, c.transparent) << c.plug;
    EXPECT_EQ(label.GetTextColour(), c.colour) << c.plug;
    EXPECT_EQ(label.GetFontCategory(), "plug");
    EXPECT_GT(label.GetRect().top, top) << c.plug << ": one row each, in plug order";
    top = label.GetRect().top;
  }
  EXPECT_EQ(LabelOf(box, "Link").GetBackColour(), 0xC9BCA7u) << "a GUI link";
  EXPECT_THROW(LabelOf(box, "Hidden"), std::logic_error) << "a parameter is not on the box";

  // Caption on top, as wide as the widest row; the box one pixel of edge larger, at the
  // module's corner, and the module keeps that rect.
  EXPECT_NE(dynamic_cast<CUGWndTitle*>(RowsOf(box).front()), nullptr);
  const Rect gain = LabelOf(box, "Gain").GetRect();
  EXPECT_EQ(gain.left, 0);
  EXPECT_EQ(gain.top, RowsOf(box).front()->GetRect().bottom) << "under the caption";
  const Rect r = box.GetRect();
  EXPECT_EQ((Point{r.left, r.top}), (Point{20, 30}));
  EXPECT_EQ(r.Width(), gain.Width() + 1);
  EXPECT_EQ(module.GetViewRect(view_kind::kStructure), r);

  module.RemovePlug(module.GetPlug("Trim"));
  EXPECT_THROW(LabelOf(BoxOf(module), "Trim"), std::logic_error) << "gone with its plug, which it let go of first";
}

TEST_F(ModuleBoxTest, TooltipsOfControlsAndPlugsThroughTheView) {
  CUG& plain = AddModule(BoxPlugsType(), {10, 10});
  auto owned = std::make_unique<CControl>(&BoxPlugsType());
  CControl& control = *owned;
  control.SetDatatype(CControl::kDouble);
  control.SetViewRect(view_kind::kStructure, {200, 10, 210, 20});
  container.AddChild(std::move(owned));
  Show();
  const auto captionCentre = [&](CUG& module) { return Centre(InView(*RowsOf(BoxOf(module)).front())); };

  // A control's hint and value ("hint : value"); only the value without a hint.
  const struct {
    const char* hint;
    double value;
    const char* tip;
  } controls[] = {{"Cutoff", 5.0, "Cutoff : 5.00"}, {"", 0.25, "0.250"}};
  for (const auto& c : controls) {
    control.SetHint(c.hint);
    control.SetPatchFloatValue(-1, c.value);
    EXPECT_EQ(TipAt(captionCentre(control)), c.tip);
  }
  EXPECT_EQ(TipAt(captionCentre(plain)), "") << "another module";

  // A plug's hint up to its first full stop, unless that is its first character.
  const struct {
    const char* plug;
    const char* tip;
  } plugs[] = {
      {"Gain", "Input level"}, {"Level", ""}, {"Link", "No full stop here"}, {"Trim", ".5 volt steps. Fine"}};
  for (const auto& c : plugs) EXPECT_EQ(TipAt(Centre(InView(LabelOf(BoxOf(plain), c.plug)))), c.tip) << c.plug;
}

TEST_F(ModuleBoxTest, AStructureBoxFillsItsAreaInsideItsEdge) {
  CUG& module = AddModule(BoxPlugsType(), {40, 50});
  Show();
  const Rect r = BoxOf(module).GetRect();
  EXPECT_EQ(PixelAt(r.right - 2, r.bottom - 2), 0x00F0F0F0u) << "the last row, right of \"-Trim\"";
  EXPECT_EQ(PixelAt(r.right - 1, r.top), 0x00A0A0A0u);
  EXPECT_EQ(PixelAt(r.right - 1, r.bottom - 1), 0x00A0A0A0u);
  EXPECT_EQ(PixelAt(r.left, r.bottom - 1), 0x00B4B4B4u);
  EXPECT_EQ(PixelAt(r.right, r.top), 0x00FFFFFFu) << "the view around it";
}

TEST_F(ModuleBoxTest, AMovedBoxMovesItsPlugsAndReroutesTheirLines) {
  CUG& from = AddModule(BoxPlugsType(), {20, 40});
  CUG& to = AddModule(BoxPlugsType(), {250, 60});
  CPlug2* out = from.GetPlug("Level");
  CPlug2* in = to.GetPlug("Gain");
  CLine2& line = *container.Connect(out, in);
  Show();
  Ctl_Wnd& box = BoxOf(from);
  // Where the labels attach: beside the outer edge, half way down, in the view's coordinates.
  const Rect level = InView(LabelOf(box, "Level"));
  EXPECT_EQ(out->GetPosition(), (Point{level.right + 1, level.top + static_cast<int>(level.Height() / 2)}));
  const Rect gain = InView(LabelOf(BoxOf(to), "Gain"));
  EXPECT_EQ(in->GetPosition(), (Point{gain.left - 1, gain.top + static_cast<int>(gain.Height() / 2)}));

  const auto routed = [&] {
    const Point a = out->GetPosition();
    const Point b = in->GetPosition();
    return Rect{a.x - 3, std::min(a.y, b.y) - 3, b.x + 3, std::max(a.y, b.y) + 3};
  };
  CLineWnd& shown = LineWndOf(line);
  EXPECT_EQ(shown.GetRect(), routed());
  const Point before = out->GetPosition();
  const Point inBefore = in->GetPosition();
  box.OffsetBy({7, 0});
  EXPECT_EQ(out->GetPosition(), (Point{before.x + 7, before.y}));
  EXPECT_EQ(from.GetPlug("Gain")->GetPosition().x, InView(LabelOf(box, "Gain")).left - 1);
  EXPECT_EQ(in->GetPosition(), inBefore);
  EXPECT_EQ(shown.GetRect(), routed()) << "re-routed";
}

TEST_F(ModuleBoxTest, SelectingAModuleRepaintsItsLines) {
  CUG& from = AddModule(BoxPlugsType(), {20, 40});
  CUG& to = AddModule(BoxPlugsType(), {250, 40});
  CPlug2* out = from.GetPlug("Level");
  CPlug2* in = to.GetPlug("Gain");
  container.Connect(out, in);
  Show();
  BoxOf(to).OffsetBy({0, out->GetPosition().y - in->GetPosition().y});  // a level line
  const Point mid{(out->GetPosition().x + in->GetPosition().x) / 2, out->GetPosition().y};
  const std::uint32_t plain = PixelAt(mid.x, mid.y);
  EXPECT_NE(plain, 0x00FFFFFFu) << "on the line";
  from.SetSelected(true, false);
  EXPECT_NE(PixelAt(mid.x, mid.y), plain) << "the box told its labels, the labels their lines";
  from.SetSelected(false, false);
  EXPECT_EQ(PixelAt(mid.x, mid.y), plain);
}

TEST_F(ModuleBoxTest, DeletedModulesTakeTheirBoxesAndLinesAlong) {
  std::unique_ptr<CContainer> sub = document_test::ContainerMadeByName();
  CContainer& inner = *sub;
  inner.AddObject(CDocOb::CreateByName("Patch Select"));  // a program box on its box
  container.AddChild(std::move(sub));
  CUG& module = AddModule(BoxPlugsType(), {200, 30});
  container.Connect(module.GetPlug("Level"), inner.GetPlug("Spare"));
  CMyView& shown = Show();
  const auto count = [&] {
    int n = 0;
    std::unique_ptr<VisualObIterator> it = shown.NewChildIterator();
    for (it->First(); !it->IsDone(); it->Next()) ++n;
    return n;
  };
  ASSERT_EQ(count(), 3);
  module.Delete();
  EXPECT_EQ(count(), 1) << "its box and its line";
  inner.Delete();
  EXPECT_EQ(count(), 0);
  screen.Get().PaintAll();
}

TEST_F(ModuleBoxTest, APressOnALabelIsSwallowedAndADoubleClickOpensTheModule) {
  std::unique_ptr<CContainer> sub = document_test::ContainerMadeByName();
  CContainer& inner = *sub;
  inner.SetViewRect(view_kind::kStructure, {30, 30, 40, 40});
  container.AddChild(std::move(sub));
  CUG& module = AddModule(BoxPlugsType(), {200, 30});
  Show();
  screen.Step(1000);  // no press of an earlier test makes the first one a double click
  platform::os::ClearCapturedMessages();
  const Point label = Centre(InView(LabelOf(BoxOf(module), "Gain")));
  screen.Click(label.x, label.y);
  screen.Pump();
  EXPECT_TRUE(os_test::CapturedTexts().empty()) << "no locked-layout message";

  const Rect box = InView(BoxOf(inner));
  screen.Click(box.left + 3, box.top + 3);
  screen.Step(50);
  screen.Click(box.left + 3, box.top + 3);
  screen.Pump();
  EXPECT_EQ(os_test::CapturedTexts(), (std::vector<std::string>{kLockedLayoutText, kLockedLayoutText}));
  ASSERT_EQ(document.windows.size(), 1u);
  EXPECT_EQ(document.windows[0], (OpenedWindow{&inner, view_kind::kStructure, inner.GetName(), -1}));
}

// A panel module that sets the thick-border flag on its box, as some panels do: the stored rect
// is then the box's least size.
class ThickBorderControl : public CControl {
 public:
  using CControl::CControl;
  void BuildVisual(ModuleFrame& frame) override {
    CControl::BuildVisual(frame);
    frame.AsVisual().SetFlag(visual_flags::kThickBorder, true);
  }
};

TEST_F(ModuleBoxTest, OnThePanelABoxOnlyPlacesItsContent) {
  // "Test Program" shows on the panel; a control keeps a panel rect.
  Module_Info& type = document_test::TestType(document_test::kProgramType);
  const auto add = [&](std::unique_ptr<CControl> control, Rect panelRect) -> CControl& {
    CControl& made = *control;
    made.SetViewRect(view_kind::kPanel, panelRect);
    container.AddChild(std::move(control));
    return made;
  };
  CControl& fitted = add(std::make_unique<CControl>(&type), {10, 20, 200, 200});
  CControl& kept = add(std::make_unique<ThickBorderControl>(&type), {220, 20, 300, 120});
  Show(view_kind::kPanel);
  Ctl_Wnd& fittedBox = BoxOf(fitted);
  const Point caption = fittedBox.GetPreferredSize();
  const Rect r = fitted.GetViewRect(view_kind::kPanel);
  EXPECT_EQ(r, (Rect{10, 20, 10 + caption.x, 20 + caption.y})) << "its content's size";
  EXPECT_EQ(kept.GetViewRect(view_kind::kPanel), (Rect{220, 20, 300, 120}));
  EXPECT_FALSE(fittedBox.HasFlag(visual_flags::kButtonFace));

  // Neither fill nor edge: the panel shows the same where the box was.
  std::vector<std::uint32_t> edge;
  for (int x = r.left; x < r.right; ++x) edge.push_back(PixelAt(x, r.bottom - 1));
  for (int y = r.top; y < r.bottom; ++y) edge.push_back(PixelAt(r.right - 1, y));
  fitted.Delete();
  std::vector<std::uint32_t> without;
  for (int x = r.left; x < r.right; ++x) without.push_back(PixelAt(x, r.bottom - 1));
  for (int y = r.top; y < r.bottom; ++y) without.push_back(PixelAt(r.right - 1, y));
  EXPECT_EQ(edge, without);
}

TEST_F(ModuleBoxTest, GoldenTwoBoxesJoinedByALineOneSelected) {
  CUG& from = AddModule(BoxPlugsType(), {20, 30});
  CUG& to = AddModule(BoxPlugsType(), {220, 90});
  from.SetName("Osc");
  to.SetName("Filter");
  container.Connect(from.GetPlug("Level"), to.GetPlug("Gain"));
  to.SetSelected(true, false);
  Show();
  screen.Get().PaintAll();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "structure_view"));
}

}  // namespace
}  // namespace widgets_test
