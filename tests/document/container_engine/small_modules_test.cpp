// The engine builds of "Feedback Delay" and "Control Plugs" from a document: the pair that lets
// a loop build, a disabled pair that builds nothing, the text carriers of "Control Plugs" and
// what its refresh brings back into the plugs' variables.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/control_plugs.h"
#include "document/document_services.h"
#include "document/feedback_delay.h"
#include "document/plug.h"
#include "document/plug_controled.h"
#include "engine/ov_audio_master.h"
#include "engine/ov_exception.h"
#include "engine/ug_container.h"
#include "engine/ug_control_plugs.h"
#include "modules/signal/ug_feedback_delay.h"
#include "registry/module_class_binding.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"
#include "running_document.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"

namespace {

using container_engine_test::kHostBlock;
using container_engine_test::RunningDocument;

// 1.0 at sample 0, then 0.
class Impulse : public ug_base {
 public:
  // The routine is set at construction, so it is in place before Open() announces the output as
  // running.
  Impulse() { SetProcessRoutine(&Impulse::Fill); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Impulse>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    // The output has no value variable; the last argument hands over the address of out_, through
    // which Fill() gets its buffer. Fill() does not check it for null, so the buffer must be set
    // before the first slice.
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    // States that the output carries changing samples from the current clock on, since its signal
    // is not a constant.
    GetPlug(0)->SetState(GetSampleClock(), ST_RUN);
  }

 private:
  void Fill(int offset, int count) {
    // The sample clock stands at the start of the slice, so the distance from offset is added to
    // date each sample. At clock 0 and offset 0, i = 0 gives 0 and writes 1.0; a later slice at
    // clock 64 covers 64 to 127 and writes zeros.
    for (int i = offset; i < offset + count; ++i) out_[i] = GetSampleClock() + static_cast<sample_clock>(i - offset) == 0 ? 1.0f : 0.0f;
  }
  float* out_ = nullptr;
};

// A constant 5 V.
class Half : public engine_test::ConstantFeed {
 public:
  Half() : ConstantFeed(0.5f) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Half>(); }
};

// A text output holding "hello".
class TextSource : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TextSource>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&text_, "Text", DR_OUT, PT_TEXT, "hello", "", 0, "");
  }

 private:
  std::string text_ = "hello";
};

// Each name is used twice, to register the type and to create its document module, so both uses
// must share the constant.
constexpr const char* kImpulseType = "Small Modules Impulse";
constexpr const char* kTextType = "Small Modules Text";
constexpr const char* kHalfType = "Small Modules Half";
constexpr const char* kSmallProbeType = "Small Modules Probe";

void RegisterTypes() {
  // The registry is one per process while the fixture is constructed anew for each test. The
  // static initialiser runs on the first call alone, which keeps the types from being registered
  // twice.
  static const bool registered = [] {
    ModuleRegistry& registry = ModuleRegistry::Instance();
    registry.RegisterModule(
        std::make_unique<Module_Info>(kImpulseType, "", 0, 0, nullptr, &MakeEngineObject<Impulse>, 0x100, -1));
    registry.RegisterModule(
        std::make_unique<Module_Info>(kHalfType, "", 0, 0, nullptr, &MakeEngineObject<Half>, 0x100, -1));
    registry.RegisterModule(
        std::make_unique<Module_Info>(kTextType, "", 0, 0, nullptr, &MakeEngineObject<TextSource>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kSmallProbeType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<engine_test::AudioProbe>, 0x100, -1));
    return true;
  }();
  (void)registered;
}

// Holds a document patch and the engine built from it. A test adds modules and lines first, then
// calls Build(), then Run(); Build() creates the engine from the patch as it stands at that
// moment.
class SmallModulesTest : public ::testing::Test {
 protected:
  SmallModulesTest() {
    RegisterTypes();
    // The factory returns a pointer to the base class, so ownership is released and taken up again
    // under the derived type.
    root.reset(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
    root->SetDocument(&document);
  }
  // The master is stopped before the engine it plays is destroyed. This also covers a test that
  // builds without running.
  ~SmallModulesTest() override {
    if (engine != nullptr) document.master.SetRunning(false);
    engine.reset();
  }
  CUG& Add(const char* type) { return dynamic_cast<CUG&>(root->AddObject(CDocOb::CreateByName(type))); }
  // A failed assertion here leaves this helper but not the test that called it; the message names
  // the two plugs because the test carries on.
  void Line(CUG& from, const char* output, CUG& to, const char* input) {
    ASSERT_NE(root->Connect(from.GetPlug(output), to.GetPlug(input)), nullptr) << output << " -> " << input;
  }
  ug_container& Build() {
    engine = root->CreateEngineObject();
    root->FinishEngineBuild();
    return dynamic_cast<ug_container&>(*engine);
  }
  // Needs Build() first, as it dereferences the engine. The master is started once, so a second
  // call goes on from the clock where the first ended.
  void Run(int blocks) {
    if (!started) {
      document.master.Start(dynamic_cast<ug_container&>(*engine));
      document.master.SetRunning(true);
      started = true;
    }
    for (int block = 0; block < blocks; ++block) document.master.ProcessBlock(kHostBlock);
  }
  static const std::vector<float>& Recorded(const CUG& probe) {
    return dynamic_cast<engine_test::AudioProbe&>(*probe.GetEngineObject()).GetSamples();
  }

  // Declared first and so destroyed last: the container keeps working with this document, and the
  // engine with its master.
  RunningDocument document;
  std::unique_ptr<CContainer> root;
  std::unique_ptr<ug_base> engine;  // destroyed before the master
  bool started = false;
};

// An impulse and "Multiply" by 0.5 V both into "Audio In"; "Audio Out" back into "Multiply".
TEST_F(SmallModulesTest, ALoopThroughTheFeedbackDelayBuildsAndHalvesEachSubBlock) {
  CUG& impulse = Add(kImpulseType);
  CUG& delay = Add("Feedback Delay");
  CUG& multiply = Add("Multiply");
  CUG& probe = Add(kSmallProbeType);
  multiply.GetPlug("Input 2")->SetValueText("0.5");
  Line(impulse, "Out", delay, "Audio In");
  Line(multiply, "Output", delay, "Audio In");
  Line(delay, "Audio Out", multiply, "Input 1");
  Line(delay, "Audio Out", probe, "In");

  ASSERT_NO_THROW(Build());
  // The document module points at the input half; the output half is reached as its partner.
  auto* in = dynamic_cast<ug_feedback_delay*>(delay.GetEngineObject());
  ASSERT_NE(in, nullptr);
  auto& feedback = dynamic_cast<CFeedbackDelay&>(delay);
  EXPECT_EQ(in->GetPartner(), feedback.GetCompanion());
  EXPECT_EQ(in->GetPartner()->GetPartner(), in);
  EXPECT_EQ(in->GetPartner()->GetParent(), in->GetParent()) << "adopted by the same container";
  EXPECT_EQ(in->GetPartner()->GetProgramChangeTarget(), in->GetProgramChangeTarget());
  // Five blocks of 64 make 320 samples, enough for four pulses; a fifth, 0.0625, would fall at
  // sample 320, just past the end.
  Run(5);
  const std::vector<float>& samples = Recorded(probe);
  for (std::size_t t = 0; t < samples.size(); ++t) {
    // The pulse sent at 0 leaves the delay one sub-block later, at 64. Every trip round the loop
    // costs another 64 samples and halves it: 0.5 at 128, 0.25 at 192, 0.125 at 256, with silence
    // between.
    const float expected = t == 64 ? 1.0f : t == 128 ? 0.5f : t == 192 ? 0.25f : t == 256 ? 0.125f : 0.0f;
    ASSERT_FLOAT_EQ(samples[t], expected) << "at " << t;
  }
}

TEST_F(SmallModulesTest, ADisabledFeedbackDelayBuildsNeitherHalf) {
  CUG& delay = Add("Feedback Delay");
  delay.ToggleDisabled();
  ug_container& built = Build();
  EXPECT_EQ(delay.GetEngineObject(), nullptr);
  EXPECT_EQ(dynamic_cast<CFeedbackDelay&>(delay).GetCompanion(), nullptr);
  // The output half has no document module of its own to ask, so the voice's modules are searched
  // by type.
  for (int i = 0; i < built.GetVoiceAt(0).GetModuleCount(); ++i) {
    EXPECT_EQ(dynamic_cast<ug_feedback_delay_out*>(&built.GetVoiceAt(0).GetModule(i)), nullptr);
  }
}

// Plugs of a "Control Plugs" module as a document gives them, with their variables.
CPlugControled& AddControlled(CUG& module, const char* name, int direction, int dataType) {
  auto plug = std::make_unique<CPlugControled>(&module, name, direction, dataType);
  plug->CreateVariable();
  // The reference is taken before the move, which leaves the local pointer empty. It stays good
  // while the module keeps the plug.
  CPlugControled& added = *plug;
  module.AddPlug(std::move(plug));
  return added;
}

// Follows a text and an audio level from the engine into carriers, and from there, on Refresh(),
// through the relays into the attached variables.
TEST_F(SmallModulesTest, ControlPlugsCarryTextsAndAveragesBackToTheirVariables) {
  CUG& plugs = Add("Control Plugs");
  auto& control = dynamic_cast<CControlPlugs&>(plugs);
  CUG& half = Add(kHalfType);
  CUG& text = Add(kTextType);
  AddControlled(plugs, "Level", DR_OUT, PT_FLOAT);
  CPlugControled& textIn = AddControlled(plugs, "Name", DR_IN, PT_TEXT);
  AddControlled(plugs, "Name Out", DR_OUT, PT_TEXT);
  CPlugControled& audioIn = AddControlled(plugs, "Meter", DR_IN, PT_AUDIO);
  Line(text, "Text", plugs, "Name");
  Line(half, "Out", plugs, "Meter");
  variable<std::string, ExtraData_filename> shownText;
  // Starts at a value that the average of a constant 0.5 cannot have, so the later comparison
  // shows that Refresh() wrote it.
  variable<float, ExtraData_none> shownLevel(-1.0f);
  using TextRelay = control_relay<std::string, ExtraData_filename>;
  using FloatRelay = control_relay<float, ExtraData_none>;
  ASSERT_TRUE(dynamic_cast<TextRelay&>(*textIn.GetVariable()).Attach(&shownText));
  ASSERT_TRUE(dynamic_cast<FloatRelay&>(*audioIn.GetVariable()).Attach(&shownLevel));

  // Each of its own plugs is a feature: its variable under its name.
  FeatureInfo feature;
  // Features count the added plugs in order: Level 0, Name 1, Name Out 2, Meter 3. Index 4 is
  // therefore refused below.
  ASSERT_TRUE(control.GetFeature(1, feature));
  EXPECT_EQ(feature.name, "Name");
  EXPECT_EQ(feature.feature, textIn.GetVariable());
  EXPECT_EQ(feature.control, dynamic_cast<generic_control*>(textIn.GetVariable())) << "an input's relay";
  EXPECT_FALSE(control.GetFeature(4, feature));

  Build();
  const auto& carriers = control.GetTextCarriers();
  ASSERT_EQ(carriers.size(), 1u) << "only the text input";
  // A carrier stores the place in the module's whole plug list, which need not equal the feature
  // index, so the plug is looked up by address.
  const int position = static_cast<int>(std::find_if(plugs.GetPlugs().begin(), plugs.GetPlugs().end(),
                                                     [&](const auto& plug) { return plug.get() == &textIn; }) -
                                        plugs.GetPlugs().begin());
  EXPECT_EQ(carriers.front().plugIndex, position);
  EXPECT_EQ(carriers.front().changed.load(), 0);

  control.SetTextValue(99, "stray");
  EXPECT_EQ(carriers.front().changed.load(), 0) << "no carrier has that plug";
  EXPECT_EQ(carriers.front().text.Get(), "");

  // 80 blocks of 64 are 5120 samples; 68 blocks would stop at 4352, short of the publish.
  Run(80);  // past the first publish at 4410
  ASSERT_EQ(carriers.front().changed.load(), 1) << "the text reached the carrier";
  EXPECT_EQ(carriers.front().text.Get(), "hello");
  auto& engineSide = dynamic_cast<ug_control_plugs&>(*plugs.GetEngineObject());
  ASSERT_EQ(engineSide.GetAudioCarriers().size(), 1u);
  EXPECT_TRUE(engineSide.GetAudioCarriers().front().changed.load());
  // Takes over both kinds of carrier at once and clears their changed marks, while the stored
  // average stays readable for the comparison below.
  control.Refresh();
  EXPECT_EQ(shownText.GetValue(), "hello");
  EXPECT_EQ(carriers.front().changed.load(), 0);
  EXPECT_FLOAT_EQ(shownLevel.GetValue(), engineSide.GetAudioCarriers().front().average.load());
  EXPECT_FALSE(engineSide.GetAudioCarriers().front().changed.load());
}

}  // namespace
