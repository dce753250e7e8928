// What the panels of "Multistage Env" and "WaveShaper" do to their documents: segment commands
// and point moves on the envelope, point drags on the curve, the parameters of the current
// segment, defaults for empty texts, and the tables handed on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/generic_parameter.h"
#include "document/notifier.h"
#include "document/plug.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "panel_patch.h"

namespace {

using panel_test::PanelPatch;

// One row of the operations table: the point selected beforehand, the edit made, and the text and
// selection expected from it.
struct EnvelopeOperation {
  const char* name;
  int current;
  std::function<void(Ctl_Env_Edit&)> apply;
  const char* text;  // the live program's text afterwards
  int current_after;
};

// Each row starts from the default envelope, whose points 0 to 2 are (0.1, 1.0), the sustain point
// (0.4, 0.8) and (1.0, 0.0). The expected values follow from these numbers.
TEST(DocumentOperationsTest, EnvelopeCommandsAndMoves) {
  const auto command = [](int id) { return [id](Ctl_Env_Edit& env) { env.OnMenuCommand(128, id); }; };
  // MoveCurrentPoint changes only the points, so WriteText has to follow before the text can be
  // compared. A positive dl lowers the level, as a window's y does: 0.8 moved by 5 ends at the
  // bound -1.
  const auto move = [](float dt, float dl) {
    return [dt, dl](Ctl_Env_Edit& env) {
      env.MoveCurrentPoint(dt, dl);
      env.WriteText();
    };
  };
  // An insertion puts the new point halfway between the selected point and the one before it, with
  // (0, 0) standing before the first: (0.4, 0.8) and (1.0, 0.0) give (0.7, 0.4). The selection
  // stays with the old point, whose index rises by one. Deleting the sustain point leaves no
  // sustain mark, and deleting the last point changes nothing. A moved point may share its
  // neighbour's time but not pass it.
  const EnvelopeOperation operations[] = {
      {"Ins Segment on the first point", 0, command(Ctl_Env_Edit::kInsSegment),
       "(0.050000,0.500000)(0.100000,1.000000)S(0.400000,0.800000)(1.000000,0.000000)", 1},
      {"Ins Segment on the last point", 2, command(Ctl_Env_Edit::kInsSegment),
       "(0.100000,1.000000)S(0.400000,0.800000)(0.700000,0.400000)(1.000000,0.000000)", 3},
      {"Del Segment on the first point", 0, command(Ctl_Env_Edit::kDelSegment),
       "S(0.400000,0.800000)(1.000000,0.000000)", 0},
      {"Del Segment on the sustain point", 1, command(Ctl_Env_Edit::kDelSegment),
       "(0.100000,1.000000)(1.000000,0.000000)", 1},
      {"Del Segment on the last point", 2, command(Ctl_Env_Edit::kDelSegment), Ctl_Env_Edit::kDefaultText, 2},
      {"Sustain Seg on another point", 0, command(Ctl_Env_Edit::kSustainSeg),
       "S(0.100000,1.000000)(0.400000,0.800000)(1.000000,0.000000)", 0},
      {"Sustain Seg on the sustain point", 1, command(Ctl_Env_Edit::kSustainSeg),
       "(0.100000,1.000000)(0.400000,0.800000)(1.000000,0.000000)", 1},
      {"the last point keeps level 0", 2, move(0.0f, -0.5f),
       "(0.100000,1.000000)S(0.400000,0.800000)(1.000000,0.000000)", 2},
      {"no later than the next point", 1, move(5.0f, 0.0f),
       "(0.100000,1.000000)S(1.000000,0.800000)(1.000000,0.000000)", 1},
      {"no earlier than the previous point", 1, move(-5.0f, 0.0f),
       "(0.100000,1.000000)S(0.100000,0.800000)(1.000000,0.000000)", 1},
      {"the first no earlier than 0", 0, move(-1.0f, 0.0f),
       "(0.000000,1.000000)S(0.400000,0.800000)(1.000000,0.000000)", 0},
      {"the last no later than 999", 2, move(2000.0f, 0.0f),
       "(0.100000,1.000000)S(0.400000,0.800000)(999.000000,0.000000)", 2},
      {"levels stay inside -1..1", 1, move(0.0f, 5.0f),
       "(0.100000,1.000000)S(0.400000,-1.000000)(1.000000,0.000000)", 1},
  };
  for (const EnvelopeOperation& op : operations) {
    SCOPED_TRACE(op.name);
    PanelPatch<Ctl_Env_Edit> patch("Multistage Env");
    Ctl_Env_Edit& env = *patch.panel;
    // The commands and moves act on the current point, so the selection comes first.
    env.SelectPoint(op.current);
    op.apply(env);
    EXPECT_EQ(env.GetPatchValueText(-1), op.text);
    EXPECT_EQ(env.GetCurrentPoint(), op.current_after);
  }
}

// "Cur Segment" counts from 0. "Segment Rate" is the time since the previous point, 0.4 - 0.1 =
// 0.3, and "Segment Level" is ten times the stored level, so 0.8 reads as 8.
TEST(DocumentOperationsTest, EnvelopeSegmentParameters) {
  PanelPatch<Ctl_Env_Edit> patch("Multistage Env");
  Ctl_Env_Edit& env = *patch.panel;
  generic_parameter* current = env.FindParameter("Cur Segment", false);
  generic_parameter* rate = env.FindParameter("Segment Rate", false);
  generic_parameter* level = env.FindParameter("Segment Level", false);
  ASSERT_NE(current, nullptr);
  ASSERT_NE(rate, nullptr);
  ASSERT_NE(level, nullptr);
  current->SetValueText("1");
  EXPECT_EQ(env.GetCurrentPoint(), 1);
  EXPECT_NEAR(std::stod(rate->GetValueText()), 0.3, 1e-6);
  EXPECT_NEAR(std::stod(level->GetValueText()), 8.0, 1e-5);
  level->SetValueText("5");
  rate->SetValueText("0.5");
  EXPECT_FLOAT_EQ(env.GetPoints()[1].level, 0.5f);
  // The new rate counts from point 0: 0.1 + 0.5 = 0.6, still before the next point at 1.0.
  EXPECT_FLOAT_EQ(env.GetPoints()[1].time, 0.6f);
  current->SetValueText("2");
  level->SetValueText("5");
  EXPECT_EQ(env.GetPoints()[2].level, 0.0f) << "the last point's level stays 0";
  current->SetValueText("7");
  EXPECT_EQ(env.GetCurrentPoint(), 2) << "no such point";
}

TEST(DocumentOperationsTest, EnvelopeDefaultsAndPrograms) {
  PanelPatch<Ctl_Env_Edit> patch("Multistage Env");
  Ctl_Env_Edit& env = *patch.panel;
  EXPECT_EQ(env.GetPatchValueText(-1), Ctl_Env_Edit::kDefaultText);
  EXPECT_EQ(env.GetPoints().size(), 3u) << "a new module has segments";
  EXPECT_EQ(env.GetSustainPoint(), 1);
  // A program never edited gets the default, parsed, when it becomes the live one.
  env.SetPatchValueText(2, "(0.5,0.5)(1.0,0.0)");
  // The switch reads program 2's two points in place of the three shown so far, so a count left at
  // 3 would mean a stale table.
  patch.container->SetCurrentProgram(2);
  EXPECT_EQ(env.GetPoints().size(), 2u);
  patch.container->SetCurrentProgram(3);
  EXPECT_EQ(env.GetPatchValueText(3), Ctl_Env_Edit::kDefaultText);
  EXPECT_EQ(env.GetPoints().size(), 3u);
}

// x and y are the place asked for, and `to` is where the point must end up. Both are in pixels,
// with y counted downwards.
struct CurveMove {
  const char* name;
  int index;
  int x;
  int y;
  CurvePoint to;
};

// On the identity curve point i lies at (10i, 100 - 10i). Point 5 starts at (50, 50) between
// neighbours at x 40 and 60, so its x is held to 41..59. The end points keep their x and move only
// in y, within 0..100.
TEST(DocumentOperationsTest, CurvePointDrags) {
  const CurveMove moves[] = {
      {"up by 10 pixels", 5, 50, 40, {50, 40}},
      {"one pixel short of the next point", 5, 80, 50, {59, 50}},
      {"one pixel short of the previous point", 5, 0, 50, {41, 50}},
      {"the first stays on the left edge", 0, 30, 120, {0, 100}},
      {"the last stays on the right edge", 10, 50, -5, {100, 0}},
      {"below 1 is the top", 3, 30, 0, {30, 0}},
  };
  for (const CurveMove& move : moves) {
    SCOPED_TRACE(move.name);
    PanelPatch<Ctl_WaveShape> patch("WaveShaper");
    Ctl_WaveShape& shaper = *patch.panel;
    EXPECT_EQ(shaper.MovePoint(move.index, move.x, move.y), move.to);
    EXPECT_EQ(shaper.GetPoints()[static_cast<std::size_t>(move.index)], move.to);
    // Only the dragged point may differ from the identity curve. MovePoint writes the text itself,
    // with no separate call as on the envelope.
    CurvePoints expected = IdentityCurvePoints();
    expected[static_cast<std::size_t>(move.index)] = move.to;
    EXPECT_EQ(shaper.GetPatchValueText(-1), WriteCurveText(expected));
  }
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  patch.panel->MovePoint(5, 50, 40);
  // Each of the five points before this one takes 11 characters, like "(-5.0,-5.0)", so point 5
  // starts at 55. Pixel (50, 40) is written as 0.0 and (50 - 40) / 10 = 1.0.
  EXPECT_EQ(patch.panel->GetPatchValueText(-1).substr(55, 11), "(0.0,1.0)(1");
  // A stored point that reads just below its pixel is written back as it was.
  std::string text = Ctl_WaveShape::kDefaultText;
  text.replace(text.find("(-4.0,-4.0)"), 11, "(-3.7,4.4)");
  patch.panel->SetPatchValueText(-1, text);
  // Point 9 already lies at (90, 10), so this move only makes the whole text be written again.
  // Were -3.7 cut down to pixel 12 instead of 13, it would come back as -3.8.
  patch.panel->MovePoint(9, 90, 10);
  EXPECT_NE(patch.panel->GetPatchValueText(-1).find("(-5.0,-5.0)(-3.7,4.4)(-3.0,-3.0)"), std::string::npos);
}

TEST(DocumentOperationsTest, ShaperDefaults) {
  PanelPatch<Ctl_WaveShape> curve("WaveShaper");
  EXPECT_EQ(curve.panel->GetPatchValueText(-1), Ctl_WaveShape::kDefaultText);
  EXPECT_EQ(curve.panel->GetPoints(), IdentityCurvePoints());
  curve.panel->SetPatchValueText(-1, "");
  EXPECT_EQ(curve.panel->GetPatchValueText(-1), Ctl_WaveShape::kDefaultText);

  PanelPatch<Ctl_WaveShape2> formula("WaveShaper2");
  EXPECT_EQ(formula.panel->GetPatchValueText(-1), "5 * sin(x/PI)");
  formula.panel->SetPatchValueText(-1, "");
  EXPECT_EQ(formula.panel->GetPatchValueText(-1), "5 * sin(x/PI)");
  // At x = PI * PI / 2 the sine's argument x / PI is PI / 2, where the sine is 1 and the formula
  // gives its peak of 5.
  EXPECT_NEAR(formula.panel->EvaluateAt(3.141592653589793 * 3.141592653589793 / 2.0), 5.0, 1e-9);
}

TEST(DocumentOperationsTest, PointsAreReadFromTheLoadedText) {
  PanelPatch<Ctl_Env_Edit> envelope("Multistage Env");
  envelope.panel->StorePatchValueText(0, "(0.2,0.5)(0.6,0.0)");  // as the archive leaves it
  // OnLoaded must come after the text is stored, as it is the step that reads the points. Two
  // points instead of the default three show that it did.
  envelope.panel->OnLoaded();
  EXPECT_EQ(envelope.panel->GetPoints().size(), 2u);

  PanelPatch<Ctl_WaveShape> curve("WaveShaper");
  curve.panel->StorePatchValueText(0, "(-5.0,1.0)");
  curve.panel->OnLoaded();
  // -5.0 is the left edge, x 0, and 1.0 lies ten pixels above the middle: 50 - 10 = 40.
  EXPECT_EQ(curve.panel->GetPoints()[0], (CurvePoint{0, 40}));
}

// Keeps the codes in the order they arrive, so a test can check both which notifications came and
// how many.
class RecordingListener : public Notifiable {
 public:
  void OnNotify(Notifier*, int code, void*) override { codes.push_back(code); }
  std::vector<int> codes;
};

TEST(DocumentOperationsTest, SelfDrawingPanelsKeepTheirOwnsAndRepaintOnRefresh) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  Ctl_WaveShape& shaper = *patch.panel;
  shaper.SetName("Shape");
  auto* oscillator = dynamic_cast<CUG*>(&patch.container->AddObject(CDocOb::CreateByName("Oscillator")));
  ASSERT_NE(oscillator, nullptr);
  // Connecting the output to a named plug must leave the shaper's own name and curve text as they
  // were.
  ASSERT_NE(shaper.GetPlug("Signal Out")->ConnectTo(oscillator->GetPlug("Pitch")), nullptr);
  EXPECT_EQ(shaper.GetName(), "Shape");
  EXPECT_EQ(shaper.GetPatchValueText(-1), Ctl_WaveShape::kDefaultText);

  RecordingListener listener;
  // The cast selects the CDocOb base's AddListener, and the removal below goes through the same
  // base.
  static_cast<CDocOb&>(shaper).AddListener(&listener);
  shaper.Refresh();
  // Comparing the whole list demands exactly one notification for one Refresh.
  EXPECT_EQ(listener.codes, std::vector<int>{notify_code::kProgramDisplay});
  // The listener is declared after the patch and so destroyed before it. Without the removal the
  // shaper would outlive an object it still has registered.
  static_cast<CDocOb&>(shaper).RemoveListener(&listener);
}

}  // namespace
