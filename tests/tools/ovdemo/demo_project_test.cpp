// The demo project as the plug-in meets it: written to a file, read back by the document, its
// settings and host parameters, and its engine built and played with a note, standing in for
// the host's input and output modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/doc_base.h"
#include "document/container.h"
#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "ovdemo/demo_project.h"
#include "platform/archive/archive.h"
#include "registry/module_class_binding.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"
#include "support/bench_modules.h"
#include "support/engine_only_application.h"
#include "support/fake_application.h"

namespace {

// Both the master's sub-block size and the length of each ProcessBlock call.
constexpr int kHostBlock = 128;
constexpr const char* kProbeType = "Demo Test Probe";     // "In"
constexpr const char* kMidiFeedType = "Demo Test MIDI Feed";  // "MIDI Out"

// The registry is shared by the whole process; the local static runs the lambda on the first call
// only, so each type is registered once however many tests call this.
void RegisterHostStandIns() {
  static const bool registered = [] {
    ModuleRegistry& registry = ModuleRegistry::Instance();
    registry.RegisterModule(std::make_unique<Module_Info>(kProbeType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<engine_test::AudioProbe>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kMidiFeedType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<engine_test::MidiFeed>, 0x100, -1));
    return true;
  }();
  (void)registered;
}

// The document of a plug-in instance, with an application that builds engines for its master.
class PlayingDocument : public COrvantaDocBase, public engine_test::EngineOnlyApplication {
 public:
  // Bases are constructed before members, so master does not exist yet when EngineOnlyApplication
  // receives it; that constructor may keep the reference but must not use the object.
  PlayingDocument() : COrvantaDocBase(nullptr), EngineOnlyApplication(master) {
    host.sample_rate = 44100.0f;
    master.SetSubBlockSize(kHostBlock);
  }
  ApplicationServices* GetApplication() const override { return const_cast<PlayingDocument*>(this); }

  // Declared before master, which is built on it and is destroyed first.
  engine_test::FakeApplication host;
  mutable OvAudioMaster master{host};
};

// Gives each test a project that has been through a file: one document writes it, another reads
// it, and main points at the inner container of the one that was read.
class DemoProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the file name keeps tests that run side by side from overwriting each
    // other's project.
    path = std::filesystem::temp_directory_path() /
           ("ovdemo_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".dat");
    // A document separate from the member, so nothing the tests see can come from memory instead
    // of the file.
    COrvantaDocBase written(nullptr);
    ovdemo::BuildDemoProject(written);
    ovdemo::WriteProject(written, path.string());
    platform::archive::Archive archive = platform::archive::Archive::LoadingFile(path.string());
    // A fatal failure here keeps the test body from running, so the tests can use main without
    // checking it.
    ASSERT_TRUE(document.ReadDocument(archive));
    main = document.GetInnerContainer();
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    // The engine has to go while the document, and the master inside it, still exist.
    engine.reset();
    std::filesystem::remove(path);
  }

  std::filesystem::path path;
  PlayingDocument document;
  CContainer* main = nullptr;
  std::unique_ptr<ug_base> engine;  // destroyed before the master
};

TEST_F(DemoProjectTest, ReadsBackAsASynthWithItsAutomatedParameters) {
  EXPECT_EQ(document.GetIdText(), "OvDm");
  EXPECT_EQ(document.GetPluginFlags(), COrvantaDocBase::kFlagSynth | COrvantaDocBase::kFlagStereoPairs);
  EXPECT_EQ(main->GetName(), "Orvanta Demo");
  EXPECT_EQ(main->CountAudioPlugs(DR_OUT), 2);
  EXPECT_EQ(main->CountAudioPlugs(DR_IN), 0);
  EXPECT_NE(main->FindMidiInputPlug(), nullptr);
  std::vector<std::string> names;
  for (const generic_parameter* parameter : main->CollectParameters()) {
    // Parameters that the host cannot automate are left out, and the comparison below also fixes
    // the order of the rest.
    if (parameter->CanBeAutomated()) names.push_back(parameter->GetName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{ovdemo::kCutoff, ovdemo::kRelease, ovdemo::kResonance, ovdemo::kVolume,
                                             ovdemo::kLevel}))
      << "the sliders, then the output meter";
  EXPECT_FALSE(main->GetPatchName(0).empty());
}

TEST_F(DemoProjectTest, EachProgramHoldsItsPreset) {
  generic_parameter* cutoff = nullptr;
  for (generic_parameter* parameter : main->CollectParameters()) {
    // Found before the program changes and read afterwards, so the test sees the change arrive in
    // the same parameter object.
    if (parameter->GetName() == ovdemo::kCutoff) cutoff = parameter;
  }
  ASSERT_NE(cutoff, nullptr);
  main->SetCurrentProgram(1);
  EXPECT_EQ(main->GetPatchName(1), "Soft Pad");
  EXPECT_EQ(cutoff->GetValueText(), "5.50");
  // The text and the normalised value are two views of one setting; both must follow the program.
  EXPECT_FLOAT_EQ(cutoff->GetValueNormalised(), 0.4375f);
}

// Root mean square of the samples from from up to but not including to. The range must not be
// empty, as the sum is divided by its length.
double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Wires a MIDI source and a recording probe around the synth in the root container, builds the
// engine from that, plays one note and measures the recording before, during and after it.
TEST_F(DemoProjectTest, PlaysANote) {
  RegisterHostStandIns();
  CContainer& root = *document.GetRootContainer();
  auto& probe = dynamic_cast<CUG&>(root.AddObject(CDocOb::CreateByName(kProbeType)));
  auto& feed = dynamic_cast<CUG&>(root.AddObject(CDocOb::CreateByName(kMidiFeedType)));
  ASSERT_NE(root.Connect(main->FindPlug(DR_OUT, PT_AUDIO, 0), probe.GetPlug("In")), nullptr);
  ASSERT_NE(root.Connect(feed.GetPlug("MIDI Out"), main->FindMidiInputPlug()), nullptr);

  // The connections are made first because the engine is created from the document; the engine
  // objects of feed and probe are fetched only after this.
  engine = root.CreateEngineObject();
  ASSERT_NE(engine, nullptr);
  root.FinishEngineBuild();
  document.master.Start(*engine);
  document.master.SetRunning(true);
  auto& midi = dynamic_cast<engine_test::MidiFeed&>(*feed.GetEngineObject());
  // Times are in samples at 44100 Hz: the note starts at 0.1 s and is held for 0.5 s, up to sample
  // 26460.
  const sample_clock noteOn = 4410;
  const sample_clock noteOff = noteOn + 22050;
  // Status in the low byte, then key, then velocity: note on for key 60 at velocity 100 is
  // 0x643C90. Both messages are queued with their times before any block runs.
  midi.Send(noteOn, 0x90 | 60 << 8 | 100 << 16);
  midi.Send(noteOff, 0x80 | 60 << 8);
  // Runs for about a second past the note off: 70560 / 128 is cut to 551 blocks, which is 70528
  // samples.
  const int blocks = static_cast<int>((noteOff + 44100) / kHostBlock);
  for (int block = 0; block < blocks; ++block) document.master.ProcessBlock(kHostBlock);
  document.master.SetRunning(false);

  const std::vector<float>& out = dynamic_cast<engine_test::AudioProbe&>(*probe.GetEngineObject()).GetSamples();
  // One sample for each frame processed, so an index into out is also a time on the sample clock,
  // as the ranges below assume.
  ASSERT_EQ(out.size(), static_cast<std::size_t>(blocks) * kHostBlock);
  EXPECT_EQ(Rms(out, 0, noteOn), 0.0) << "silent before the note";
  // Leaves out the first 2205 samples, 50 ms, so that the onset does not weigh on the level.
  EXPECT_GT(Rms(out, noteOn + 2205, noteOff), 0.01) << "sounds while held";
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return std::isfinite(s) && std::fabs(s) < 2.0f; }));
  // The last 0.1 s, which starts about 0.9 s after the note off.
  EXPECT_LT(Rms(out, out.size() - 4410, out.size()), 1e-4) << "dies away after the release";
}

}  // namespace
