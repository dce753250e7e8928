// The audio thread's part of the panel hand-overs allocates nothing: an envelope taking a new
// table (also each of a drag's), a shaper refilling its curve from points or from a formula, and program changes. This
// program counts allocations (support/allocation_counter.cpp replaces the allocation functions).
#include <gtest/gtest.h>

#include "modules/signal/ug_envelope_ms.h"
#include "modules/signal/ug_wave_shaper.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "panel_patch.h"
#include "support/allocation_counter.h"

namespace {

using engine_test::CountAllocations;
using Record = SegmentTableRecords::Record;
using panel_test::PanelPatch;

TEST(ShapingAllocationTest, EnvelopeTakesNewTablesAndProgramsWithoutAllocating) {
  PanelPatch<Ctl_Env_Edit> patch("Multistage Env");
  auto& env = patch.BuildEngine<ug_envelope_ms>(*patch.panel);
  patch.bench.FeedConstant(env, "Gate", 1.0f);
  // Program 1 gets its own envelope while program 0 is playing, for the switch further down.
  patch.panel->SetPatchValueText(1, "(0.05,0.5)(0.25,1.0)S(0.5,0.2)(2.0,0.0)");
  // The first blocks run uncounted, so start-up work does not enter the figures.
  patch.bench.Run(1024);
  patch.panel->SetPatchValueText(-1, "(0.1,1.0)S(0.4,0.5)(1.0,0.0)");
  // Only the engine's block is counted; the document's edit above stays outside and may allocate.
  EXPECT_EQ(CountAllocations([&] { patch.bench.ProcessHostBlock(128); }), 0);
  patch.container->SetCurrentProgram(1);
  EXPECT_EQ(CountAllocations([&] { patch.bench.ProcessHostBlock(128); }), 0);
  // Zero allocations would also result from ignoring the new tables, so this proves that the
  // engine took the newest one.
  EXPECT_EQ(env.GetHeldRecord(), patch.panel->GetSegmentTables().Newest());
}

TEST(ShapingAllocationTest, EnvelopeTakesADragsTablesWithoutAllocating) {
  PanelPatch<Ctl_Env_Edit> patch("Multistage Env");
  auto& env = patch.BuildEngine<ug_envelope_ms>(*patch.panel);
  patch.bench.FeedConstant(env, "Gate", 1.0f);
  patch.bench.Run(1024);
  const Point size = patch.panel->GetPreferredSize();
  patch.panel->OnPanelButtonDown({13, 5}, size);  // the sustain point
  // Together with the press at 5, each y differs from the one before it, so every move changes the
  // point and must produce a new record.
  for (const int y : {10, 15, 12}) {
    const Record* before = patch.panel->GetSegmentTables().Newest();
    patch.panel->OnPanelMouseMove({13, y}, size, true);
    ASSERT_NE(patch.panel->GetSegmentTables().Newest(), before) << "each move hands a table over";
    EXPECT_EQ(CountAllocations([&] { patch.bench.ProcessHostBlock(128); }), 0) << y;
    EXPECT_EQ(env.GetHeldRecord(), patch.panel->GetSegmentTables().Newest());
  }
  patch.panel->OnPanelButtonUp();
  EXPECT_EQ(CountAllocations([&] { patch.bench.ProcessHostBlock(128); }), 0) << "the release";
}

// The default curve, the edited text and program 1's text must differ at table entry 300, since
// the checks take a changed value there as proof of a refill.
template <class Panel>
void ExpectQuietRefills(const char* type, const char* edited, const char* program_text) {
  PanelPatch<Panel> patch(type);
  auto& shaper = patch.template BuildEngine<ug_wave_shaper>(*patch.panel);
  patch.bench.FeedConstant(shaper, "Signal In", 0.1f);
  patch.panel->SetPatchValueText(1, program_text);
  patch.bench.Run(1024);
  // Entry 300 stands for x = (300 / 512 - 0.5) * 10, about 0.86, away from the zero crossing where
  // different curves could agree.
  const float before = shaper.GetCurveTable()->GetValue(300);
  patch.panel->SetPatchValueText(-1, edited);
  EXPECT_EQ(CountAllocations([&] { patch.bench.ProcessHostBlock(128); }), 0) << "the user's edit";
  const float edited_value = shaper.GetCurveTable()->GetValue(300);
  EXPECT_NE(edited_value, before);
  // The change is timed for the present moment so that it falls inside the one block counted next.
  // It goes to the engine alone; the document's current program is not switched.
  patch.SendProgramChangeAt(shaper, patch.bench.Now(), 1);
  EXPECT_EQ(CountAllocations([&] { patch.bench.ProcessHostBlock(128); }), 0) << "a program change";
  EXPECT_NE(shaper.GetCurveTable()->GetValue(300), edited_value);
}

TEST(ShapingAllocationTest, ShapersRefillWithoutAllocating) {
  ExpectQuietRefills<Ctl_WaveShape>(
      "WaveShaper", "(-5.0,5.0)(-4.0,4.0)(-3.0,3.0)(-2.0,2.0)(-1.0,1.0)(0.0,0.0)(1.0,-1.0)(2.0,-2.0)",
      "(-5.0,0.0)(5.0,0.0)");
  ExpectQuietRefills<Ctl_WaveShape2>("WaveShaper2", "2 * x", "max(x, 0) - _home");
}

}  // namespace
