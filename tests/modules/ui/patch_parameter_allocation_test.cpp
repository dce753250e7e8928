// Steady-state processing of the patch parameters' engine halves allocates nothing: controller
// values and their ramps, panel notices, program changes, controller numbers changed while they
// run, and the level reports of every response. A program of its own: support/allocation_counter.cpp
// replaces the global allocation functions.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "modules/ui/ug_param_enum_in.h"
#include "modules/ui/ug_param_float_in.h"
#include "modules/ui/ug_param_float_out.h"
#include "document/control.h"
#include "panel_patch.h"
#include "support/allocation_counter.h"

namespace {

TEST(PatchParameterAllocation, SteadyStateProcessingAllocatesNothing) {
  panel_test::PanelPatch<CControl> patch("Patch Parameter - Voltage");
  patch.panel->SetPatchFloatValue(1, 7.5);
  auto& voltage = patch.BuildEngine<ug_param_float_in>();
  CControl& list_document = patch.Add("Patch Parameter - List");
  list_document.SetPatchIntValue(1, 1);
  auto& list = patch.BuildEngine<ug_param_enum_in>(list_document);
  list.SetBounds(0, 6);
  std::vector<ug_base*> controls = {&voltage, &list};
  for (const char* response : {"0", "1", "2", "3", "4", "5"}) {
    CControl& meter = patch.Add("Patch Parameter - Level Out");
    meter.GetPlug("Response")->SetValueText(response);
    meter.GetPlug("Update Rate")->SetValueText("40");
    patch.bench.FeedSine(patch.BuildEngine<ug_param_float_out>(meter), "Signal in", 300.0, 0.5);
  }

  std::vector<Refreshable*>& refreshes = patch.bench.GetApplication().refreshes;
  refreshes.reserve(1 << 16);
  int block = 0;
  std::size_t reports = 0;
  patch.bench.before_block = [&](int) {
    reports += refreshes.size();
    for (Refreshable* item : refreshes) item->ClearRefreshQueued();
    refreshes.clear();
    const sample_clock now = patch.bench.Now();
    for (ug_base* control : controls) {
      switch (block % 4) {
        case 0: patch.SendNormalisedAt(*control, now + 5, block % 8 == 0 ? 0.25f : 0.75f); break;
        case 1: control->PostUiNotify(ug_control::kUserChangedValue, 0); break;
        case 2: patch.SendProgramChangeAt(*control, now + 7, block % 8 == 2 ? 1 : 0); break;
        default: control->PostUiNotify(ug_control::kControllerIdChanged, block % 128); break;
      }
    }
    ++block;
  };
  patch.bench.Run(100 * 128);  // warm up
  reports = 0;
  EXPECT_EQ(engine_test::CountAllocations([&] { patch.bench.Run(3000 * 128); }), 0);
  EXPECT_GT(reports, 3000u) << "the controls and the meters asked for refreshes";
}

}  // namespace
