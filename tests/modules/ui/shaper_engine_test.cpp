// "WaveShaper" and "WaveShaper2" made by their document halves on the engine test bench: the
// shaping with its end clamps, separate curves per module, the formula's table, and program
// changes that refill the table once and announce one new output value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ulookup.h"
#include "modules/signal/ug_wave_shaper.h"
#include "modules/ui/ctl_wave_shape.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "panel_patch.h"
#include "widgets/evaluator.h"
#include "stepped_curve.h"

namespace {

using panel_test::PanelPatch;

TEST(ShaperEngineTest, InputsThroughTheCurveClampedAtTheEnds) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  patch.panel->SetPatchValueText(-1, kSteppedCurve);
  auto& shaper = patch.BuildEngine<ug_wave_shaper>(*patch.panel);
  const std::vector<float> volts_in = {-7.0f, -2.5f, -0.5f, 1.3f, 2.5f, 7.0f};
  const std::vector<double> volts_out = {-2.0, -1.748062, -0.492308, 1.151362, 1.751938, 2.0};
  std::vector<float> in;
  for (float v : volts_in) in.push_back(v * 0.1f);
  patch.bench.FeedBuffer(shaper, "Signal In", in, true);
  engine_test::AudioProbe& out = patch.bench.Capture(shaper, "Signal Out");
  patch.bench.Run(256);
  for (std::size_t i = 0; i < volts_out.size(); ++i) {
    EXPECT_NEAR(out.GetSamples()[i + 6] * 10.0, volts_out[i], 1e-5) << volts_in[i] << " V in";
  }
}

// Only "Signal In" decides the output's state: a parameter change while the input streams leaves
// the output streaming, so that what it feeds does not take one sample and sleep.
TEST(ShaperEngineTest, AnotherPlugsChangeLeavesAStreamingOutputRunning) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  auto& shaper = patch.BuildEngine<ug_wave_shaper>(*patch.panel);
  patch.bench.FeedSine(shaper, "Signal In", 440.0, 0.3);
  engine_test::AudioProbe& out = patch.bench.Capture(shaper, "Signal Out");
  patch.bench.Run(512);
  const std::size_t states_before = out.GetStates().size();
  shaper.GetPlug(ug_wave_shaper::kIgnoreProgramChange)->SetValueFromText("1");
  patch.bench.Run(512);
  ASSERT_FALSE(out.GetStates().empty());
  EXPECT_EQ(out.GetStates().back().state, ST_RUN);
  EXPECT_EQ(out.GetStates().size(), states_before) << "nothing announced";
}

TEST(ShaperEngineTest, EachShaperHasItsOwnCurve) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  Ctl_WaveShape& second = patch.Add("WaveShaper");
  second.SetPatchValueText(-1, kSteppedCurve);
  auto& first_engine = patch.BuildEngine<ug_wave_shaper>(*patch.panel);
  auto& second_engine = patch.BuildEngine<ug_wave_shaper>(second);
  ASSERT_NE(first_engine.GetCurveTable(), second_engine.GetCurveTable());
  EXPECT_FLOAT_EQ(first_engine.GetCurveTable()->GetValue(0), -0.5f) << "the identity line";
  EXPECT_FLOAT_EQ(second_engine.GetCurveTable()->GetValue(0), -0.2f);
  EXPECT_EQ(ug_wave_shaper::CurveTableName(patch.panel),
            "ug_wave_shaper Curve " + [&] {
              char hex[32];
              std::snprintf(hex, sizeof hex, "%jx",
                            static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(patch.panel)));
              return std::string(hex);
            }());
}

TEST(ShaperEngineTest, FormulaTable) {
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  const ULookup& table = *patch.BuildEngine<ug_wave_shaper>(*patch.panel).GetCurveTable();
  for (int i = 0; i <= 512; i += 32) {
    const double x = (i / 512.0 - 0.5) * 10.0;
    EXPECT_NEAR(table.GetValue(i), 0.5 * std::sin(x / 3.141592653589793), 1e-6) << i;
  }
  EXPECT_EQ(table.GetValue(513), 0.0f);

  patch.panel->SetPatchValueText(-1, "1/x");
  patch.bench.Run(128);
  EXPECT_FLOAT_EQ(table.GetValue(256), 0.1f) << "x = 0 stops at the division with 1";
  EXPECT_FLOAT_EQ(table.GetValue(512), 0.02f);
  patch.panel->SetPatchValueText(-1, "sqrt(x)");
  patch.bench.Run(128);
  EXPECT_EQ(table.GetValue(0), 0.0f) << "not a number is kept out of the table";
}

TEST(ShaperEngineTest, AProgramWithoutAFormulaShapesAsTheDefaultOne) {
  // A project read with a program that was never live: its formula is empty. The program change
  // reaches the engine before the panel.
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  patch.panel->SetPatchValueText(3, "");
  patch.panel->OnLoaded();
  auto& shaper = patch.BuildEngine<ug_wave_shaper>(*patch.panel);
  patch.bench.FeedConstant(shaper, "Signal In", 0.25f);
  engine_test::AudioProbe& out = patch.bench.Capture(shaper, "Signal Out");
  patch.bench.Run(512);
  const float shaped = out.GetSamples().back();
  EXPECT_NEAR(shaped, 0.5 * std::sin(2.5 / 3.141592653589793), 2e-3);
  patch.SendProgramChangeAt(shaper, 512, 3);
  patch.bench.Run(512);
  EXPECT_EQ(out.GetSamples().back(), shaped);
}

// A program that holds no formula plays the default one: when the table holds that already,
// the program change fills nothing. A fill parses its formula once.
TEST(ShaperEngineTest, AFormulaIsParsedOncePerFillAndNotAtAllWhenTheTableHoldsIt) {
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  patch.panel->SetPatchValueText(3, "");
  patch.panel->OnLoaded();
  auto& shaper = patch.BuildEngine<ug_wave_shaper>(*patch.panel);
  patch.bench.Run(512);
  ULookup& table = *shaper.GetCurveTable();
  table.SetValue(100, 9.0f);
  patch.SendProgramChangeAt(shaper, 512, 3);
  patch.bench.Run(512);
  EXPECT_EQ(table.GetValue(100), 9.0f);

  Evaluator evaluator;
  FillFormulaTable(evaluator, "a = sin(x) * cos(x / 2) + tanh(x) ^ 2 - (b = max(x, 1)) * 0.5", table);
  EXPECT_EQ(evaluator.GetParseCount(), 1);
}

TEST(ShaperEngineTest, ProgramChangeRefillsOnceAndAnnouncesOneValue) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  Ctl_WaveShape& panel = *patch.panel;
  panel.SetPatchValueText(1, kSteppedCurve);
  panel.SetPatchValueText(2, kSteppedCurve);
  auto& shaper = patch.BuildEngine<ug_wave_shaper>(panel);
  patch.bench.FeedConstant(shaper, "Signal In", 0.25f);
  engine_test::AudioProbe& out = patch.bench.Capture(shaper, "Signal Out");
  patch.bench.Run(512);
  EXPECT_NEAR(out.GetSamples().back(), 0.25f, 1e-3f) << "the identity line";
  const std::size_t states_before = out.GetStates().size();

  patch.container->SetCurrentProgram(1);
  patch.SendProgramChangeAt(shaper, 512, 1);
  patch.bench.Run(512);
  EXPECT_NEAR(out.GetSamples().back(), 0.1751938f, 1e-6f) << "program 1's curve";
  int announced = 0;
  for (std::size_t i = states_before; i < out.GetStates().size(); ++i) {
    if (out.GetStates()[i].state == ST_STATIC) ++announced;
  }
  EXPECT_EQ(announced, 1);

  // The same text in program 2: the table is left alone.
  ULookup& table = *shaper.GetCurveTable();
  table.SetValue(100, 9.0f);
  patch.container->SetCurrentProgram(2);
  patch.SendProgramChangeAt(shaper, 1024, 2);
  patch.bench.Run(512);
  EXPECT_EQ(table.GetValue(100), 9.0f);

  // Back to program 0's own curve, not the live points of the program before.
  patch.SendProgramChangeAt(shaper, 1536, 0);
  patch.bench.Run(512);
  EXPECT_NEAR(out.GetSamples().back(), 0.25f, 1e-3f);
  EXPECT_NE(table.GetValue(100), 9.0f);
}

}  // namespace
