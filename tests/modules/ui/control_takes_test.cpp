// What the engine half of each control type that takes values (a MIDI controller, a host value)
// keeps of a value taken for a program it does not hold yet, while the window thread stores the
// take in the document: a program change on the audio thread meanwhile plays it, as the document
// tells the engine nothing of a value the engine took.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "document/control.h"
#include "engine/ug_control.h"
#include "engine/value_stamp.h"
#include "list_inputs.h"
#include "panel_patch.h"

namespace panel_test {
namespace {

struct TakeCase {
  const char* type;
  bool list;  // its "Choice" feeds a list input
};

// The controller value for the program, stamped now, as the container relays one.
void SendForProgram(PanelPatch<CControl>& patch, ug_control& engine, sample_clock time, int program, float normalised) {
  ug_event* event = patch.bench.GetMaster().NewEvent(time, UET_CONTROLLER, 7, std::bit_cast<int>(normalised));
  event->param3 = program + 1;
  event->stamp = NextValueStamp();
  engine.AddEvent(event, true);
}

TEST(ControlTakesTest, AProgramLoadedWhileTheWindowStoresItsTakePlaysTheTake) {
  const TakeCase cases[] = {
      {"Slider", false},
      {"Patch Parameter - Voltage", false},
      {"List Entry", true},
      {"Patch Parameter - List", true},
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.type);
    PanelPatch<CControl> patch(c.type);
    if (c.list) {
      ASSERT_NE(patch.panel->GetPlug("Choice")->ConnectTo(AddListInputs(*patch.container).GetPlug("Wave")), nullptr);
    }
    patch.Set("Ignore Program Change", "0");
    auto& engine = patch.BuildEngine<ug_control>();
    patch.bench.Run(64);
    const float stored = engine.GetValueNormalised();
    ASSERT_NE(stored, 1.0f);
    SendForProgram(patch, engine, 64, 1, 1.0f);
    patch.bench.Run(64);
    EXPECT_EQ(engine.GetValueNormalised(), stored) << "kept for program 1, not played in 0";

    std::vector<int> stores;
    engine.TakeValues([&](int program, StampedValue taken) {
      stores.push_back(program);
      EXPECT_EQ(taken.value, 1.0f);
      // The audio thread's program change, before the document holds the take.
      engine.HandleProgramChange(0, 1);
      EXPECT_EQ(engine.GetValueNormalised(), 1.0f) << "the take plays";
      // A newer take meanwhile waits for the next refresh.
      SendForProgram(patch, engine, 128, 1, 0.0f);
      patch.bench.Run(64);
    });
    EXPECT_EQ(stores, std::vector<int>{1});
    std::vector<float> later;
    engine.TakeValues([&](int, StampedValue taken) { later.push_back(taken.value); });
    EXPECT_EQ(later, std::vector<float>{0.0f});
    engine.TakeValues([&](int, StampedValue) { ADD_FAILURE() << "a take is stored once"; });
  }
}

}  // namespace
}  // namespace panel_test
