// "Control Plugs" while its engine runs on an audio thread: the window thread refreshes the
// module's variables from the published averages and the texts that keep arriving, without a
// lock on the engine side. The ThreadSanitizer tree builds and runs this program.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/container.h"
#include "document/control_plugs.h"
#include "document/plug_controled.h"
#include "engine/ug_container.h"
#include "registry/module_class_binding.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"
#include "running_document.h"
#include "support/bench_modules.h"

namespace {

// Climbs from 0 to 0.4999 over 5000 samples, so t = 2500 gives 0.25. It is never negative and is
// zero only at the start of each period, which lets the test expect a level above zero without
// knowing when it was taken.
float Ramp(sample_clock t) { return static_cast<float>(t % 5000) / 10000.0f; }

class RampSource : public engine_test::StreamFeed {
 public:
  RampSource() : StreamFeed(&Ramp) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<RampSource>(); }
};

// A text output that changes every 100 samples.
class TextTicker : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TextTicker>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&text_, "Text", DR_OUT, PT_TEXT, "", "", 0, "");
  }
  void Open() override {
    ug_base::Open();
    // Starts the chain at the current sample, after the base class has opened. Each Tick then
    // schedules the next.
    ScheduleCall(GetSampleClock(), &TextTicker::Tick);
  }

 private:
  // The text is replaced before SetState announces it, so a receiver that reacts to the
  // announcement finds the new text. The first is "tick 1".
  void Tick() {
    text_ = "tick " + std::to_string(++ticks_);
    // Plug 0 is "Text", the only plug declared above.
    GetPlug(0)->SetState(GetSampleClock(), ST_STATIC);
    ScheduleCall(GetSampleClock() + 100, &TextTicker::Tick);
  }
  std::string text_;
  int ticks_ = 0;
};

TEST(ControlPlugsThreads, TheWindowThreadRefreshesWhileTheEngineRuns) {
  ModuleRegistry& registry = ModuleRegistry::Instance();
  // Both types must be registered before CreateByName asks for them below.
  registry.RegisterModule(
      std::make_unique<Module_Info>("Thread Ramp", "", 0, 0, nullptr, &MakeEngineObject<RampSource>, 0x100, -1));
  registry.RegisterModule(
      std::make_unique<Module_Info>("Thread Ticker", "", 0, 0, nullptr, &MakeEngineObject<TextTicker>, 0x100, -1));
  container_engine_test::RunningDocument document;
  std::unique_ptr<CContainer> root(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  root->SetDocument(&document);
  auto& plugs = dynamic_cast<CControlPlugs&>(root->AddObject(CDocOb::CreateByName("Control Plugs")));
  CUG& ramp = dynamic_cast<CUG&>(root->AddObject(CDocOb::CreateByName("Thread Ramp")));
  CUG& ticker = dynamic_cast<CUG&>(root->AddObject(CDocOb::CreateByName("Thread Ticker")));
  variable<std::string, ExtraData_filename> shownText;
  variable<float, ExtraData_none> shownLevel;
  for (const auto& [name, dataType, shown] :
       {std::tuple<const char*, int, generic_feature*>{"Name", PT_TEXT, &shownText}, {"Meter", PT_AUDIO, &shownLevel}}) {
    auto plug = std::make_unique<CPlugControled>(&plugs, name, DR_IN, dataType);
    plug->CreateVariable();
    // Fails if the variable's type does not fit the plug's data type: text for "Name", a float for
    // "Meter".
    ASSERT_TRUE(dynamic_cast<generic_control&>(*plug->GetVariable()).Attach(shown));
    plugs.AddPlug(std::move(plug));
  }
  ASSERT_NE(root->Connect(ticker.GetPlug("Text"), plugs.GetPlug("Name")), nullptr);
  ASSERT_NE(root->Connect(ramp.GetPlug("Out"), plugs.GetPlug("Meter")), nullptr);

  std::unique_ptr<ug_base> engine = root->CreateEngineObject();
  root->FinishEngineBuild();
  document.master.Start(dynamic_cast<ug_container&>(*engine));
  document.master.SetRunning(true);
  // Refreshes on this thread while the blocks run. The check for a count above zero makes sure
  // that the two really overlapped.
  const int refreshes = document.RunBlocksWhile(2000, [&](int) { plugs.Refresh(); });
  // One more pass picks up what the last blocks published.
  plugs.Refresh();
  document.master.SetRunning(false);
  EXPECT_GT(refreshes, 0);
  // Only the prefix is compared, because the tick number seen depends on timing.
  EXPECT_EQ(shownText.GetValue().rfind("tick ", 0), 0u) << shownText.GetValue();
  EXPECT_GT(shownLevel.GetValue(), 0.0f);
  // Lets the engine go while the document tree is still alive.
  engine.reset();
}

}  // namespace
