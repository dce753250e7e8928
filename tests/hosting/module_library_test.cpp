/*
 * Loads libraries made for these tests through Module_Info_Plugin, which reads a library's
 * description and makes engine objects from it. An EngineBench then feeds such an object, runs it
 * for a number of samples and captures what comes out. What reached the library itself is read
 * from a FixtureLog, and what the user would be told from the captured messages; both gather
 * across calls, so tests clear them or compare with a count taken just before the step. The later
 * tests put a CPlugin over the type and follow it through help, reload, a missing type and
 * storing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "engine/uplug.h"
#include "hosting/cplugin.h"
#include "hosting/gain_library.h"
#include "hosting/module_info_plugin.h"
#include "hosting/plugin_wrapper_list.h"
#include "hosting/ug_plugin.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "support/captured_texts.h"
#include "support/engine_bench.h"

namespace {

using hosting_test::Fixture;
using hosting_test::FixtureLog;
using hosting_test::FloatSource;

// Messages are captured for the whole process, so each test starts by clearing them. Without that,
// a check for no message or for one exact list would see the texts of a test that ran earlier.
class ModuleLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::os::ClearCapturedMessages(); }
};

TEST_F(ModuleLibraryTest, DescriptionGivesKeyNameHelpAndPinsInOrder) {
  Module_Info_Plugin type(Fixture("gain"), "gain", "", 0x100, 0);
  EXPECT_EQ(type.GetUniqueName(), "ovtest.gain");
  EXPECT_EQ(type.GetDisplayName(), "Test Gain");
  EXPECT_EQ(type.GetSecondName(), "Doubles its input");
  // Name, help and pins are known although the library is not held loaded: reading the description
  // leaves the type unloaded.
  EXPECT_FALSE(type.IsLoaded());
  std::vector<std::string> names;
  for (const InterfaceObject& plug : type.GetPlugDeclarations()) names.push_back(plug.GetName());
  // The position in this list is the pin index that the library and the host use with each other:
  // "In" is 0, "Out" 1, "Gain" 2, "Label" 3, the MIDI inputs 4 to 6 and "MIDI Out" 7. The host
  // callback tests below count on these numbers, and on 8 being the first index that names no pin.
  EXPECT_EQ(names, (std::vector<std::string>{"In", "Out", "Gain", "Label", "MIDI In 1", "MIDI In 2",
                                             "MIDI In 3", "MIDI Out"}));
  EXPECT_EQ(type.GetPlugDeclarations()[2].GetDefault(), "2");
  EXPECT_TRUE(os_test::CapturedTexts().empty());
}

TEST_F(ModuleLibraryTest, WithoutIdNameAndIdComeFromTheirRequestsAndHelpIsTheId) {
  FixtureLog log("no_id");  // first: keeps the library and its log loaded
  Module_Info_Plugin type(Fixture("no_id"), "no_id", "", 0x100, 0);
  EXPECT_EQ(type.GetUniqueName(), "ovtest.gain");
  EXPECT_EQ(type.GetDisplayName(), "Test Gain");
  EXPECT_EQ(type.GetSecondName(), "ovtest.gain");
  std::vector<int> opcodes = log.Opcodes();
  ASSERT_GE(opcodes.size(), 4u);
  // The pins are checked while attaching; then 9, 5, 4 and 11 once.
  const std::vector<int> description(opcodes.end() - 4 - 9, opcodes.end() - 9);
  // The range leaves out the last nine opcodes and takes the four before them: of 20 recorded
  // ones, those at 7 to 10. The name and id requests come after the properties, which lack an id
  // in this library.
  EXPECT_EQ(description, (std::vector<int>{OVP_GET_PROPERTIES, OVP_GET_NAME, OVP_GET_ID,
                                           OVP_DESCRIPTION_READ}));
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), OVP_DESCRIPTION_READ), 1);
}

// A library that adds no type, with the message it shows first (none when empty).
void ExpectRefused(const std::string& path, const std::string& message) {
  SCOPED_TRACE(path);
  platform::os::ClearCapturedMessages();
  Module_Info_Plugin type(path, "x", "", 0x100, 0);
  EXPECT_EQ(type.GetUniqueName(), "");
  EXPECT_TRUE(type.GetPlugDeclarations().empty());
  // Asked for before the messages are collected, so a message shown by the failed attempt to make
  // an object counts too. A type that was refused answers with null instead of an object.
  EXPECT_EQ(type.CreateEngineObject(), nullptr);
  const std::vector<std::string> messages = os_test::CapturedTexts();
  if (message.empty()) {
    EXPECT_TRUE(messages.empty());
  } else {
    // Guards front() against an empty list. An ASSERT in a helper leaves only the helper, so the
    // caller still goes on to its next library.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), message);
  }
}

TEST_F(ModuleLibraryTest, RefusedLibrariesAddNoType) {
  const std::string text_file = ::testing::TempDir() + "x.ovp";
  // A hundred bytes are more than a 64-byte ELF header, so the loader reads a whole header and
  // finds it invalid. A shorter file would get another error text, and the expected message below
  // would not match.
  std::ofstream(text_file) << std::string(100, 'x');
  // The path stands in the message twice, once inside the loader's own error text and once added
  // by the host at the end.
  ExpectRefused(text_file, "Can't load OV Plugin(" + text_file + ": invalid ELF header). (" + text_file + ").");
  ExpectRefused(Fixture("no_main"),
                "Can't load OV Plugin. (dosn't export 'main()' function). (" + Fixture("no_main") + ").");
  // These variants are turned down without a word to the user, hence the empty message, which
  // makes ExpectRefused demand that nothing at all was shown.
  for (const char* variant : {"null_record", "bad_magic", "null_dispatcher", "endless_pins"}) {
    ExpectRefused(Fixture(variant), "");
  }
}

// A VST 2 plug-in exports a "main" too; its record has another magic.
TEST_F(ModuleLibraryTest, VstPluginNamedAsModuleLibraryAddsNoType) {
  const std::filesystem::path plugin = "/usr/lib/vst/MaFreeverb-vst.so";  // Debian's dpf-plugins-vst
  if (!std::filesystem::exists(plugin)) GTEST_SKIP() << plugin << " is missing (scripts/setup installs it)";
  const std::string copy = ::testing::TempDir() + "fv.ovp";
  // The temporary folder may still hold the copy of an earlier run, and copy_file would throw on
  // an existing target without overwrite_existing.
  std::filesystem::copy_file(plugin, copy, std::filesystem::copy_options::overwrite_existing);
  ExpectRefused(copy, "");
}

// The gain library in the engine bench: a sine into "In", "Out" captured.
class GainEngineTest : public ModuleLibraryTest {
 protected:
  GainEngineTest() : log("gain"), type(Fixture("gain"), "gain", "", 0x100, 0) {}
  // The bench takes ownership of the made object, so the reference is good for as long as the
  // bench is.
  ug_plugin& AddGain() { return static_cast<ug_plugin&>(bench.AddMade(type.CreateEngineObject())); }

  // The order of these members matters. The log comes first and keeps the library loaded, so the
  // calls made while the type reads its description are recorded. Destruction runs backwards: the
  // bench goes first with its engine objects, then the type they were made from, then the log.
  FixtureLog log;
  Module_Info_Plugin type;
  engine_test::EngineBench bench{{.sample_rate = 44100.0f, .host_block_size = 64}};
};

TEST_F(GainEngineTest, OutputIsGainTimesInputFromEachChangesTime) {
  ug_plugin& gain = AddGain();
  bench.SetFixed(gain, "Gain", "2");
  bench.FeedSine(gain, "In", 1000.0, 0.5);
  engine_test::AudioProbe& out = bench.Capture(gain, "Out");
  bench.Run(256);
  const std::vector<float>& samples = out.GetSamples();
  ASSERT_EQ(samples.size(), 256u);
  // The phase step is about 0.1425 radians, so at t = 1 the input is about 0.071 and the expected
  // output about 0.142. The expected value is rounded to float before it is doubled, in the order
  // the signal takes; that is what allows an exact comparison.
  const double step = 2.0 * std::numbers::pi * 1000.0 / 44100.0;
  for (std::size_t t = 0; t < samples.size(); ++t) {
    // Doubling a float is exact.
    ASSERT_EQ(samples[t], 2.0f * static_cast<float>(0.5 * std::sin(step * static_cast<double>(t)))) << t;
  }
}

}  // namespace

namespace {

TEST_F(GainEngineTest, ChangedGainReachesTheLibraryFromTheChangesTime) {
  ug_plugin& gain = AddGain();
  FloatSource& source = bench.Add<FloatSource>();
  bench.Connect(source, "Value", gain, "Gain");
  bench.FeedConstant(gain, "In", 0.5f);
  engine_test::AudioProbe& out = bench.Capture(gain, "Out");
  bench.Run(128);
  // Sample 160 lies 32 samples into the block that starts at 128, so a gain applied only at block
  // borders would fail. Up to 159 the output is 0.5 * 2 = 1.0, from 160 on it is 0.5 * 0.25 =
  // 0.125; both are exact as floats.
  source.SetAt(160, 0.25f);
  bench.Run(128);
  const std::vector<float>& samples = out.GetSamples();
  ASSERT_EQ(samples.size(), 256u);
  for (std::size_t t = 0; t < samples.size(); ++t) {
    ASSERT_EQ(samples[t], t < 160 ? 1.0f : 0.125f) << t;
  }
}

TEST_F(GainEngineTest, MidiCarriesInputNumbersAndTheEchoReachesMidiOutInTime) {
  ug_plugin& gain = AddGain();
  bench.FeedSine(gain, "In", 1000.0, 0.5);
  engine_test::MidiFeed* feeds[3] = {&bench.FeedMidi(gain, "MIDI In 1"),
                                     &bench.FeedMidi(gain, "MIDI In 2"),
                                     &bench.FeedMidi(gain, "MIDI In 3")};
  engine_test::MidiProbe& echo = bench.CaptureMidi(gain, "MIDI Out");
  bench.Start();
  // The status byte is lowest, then the note, then the velocity: for i = 1 the message is
  // 0x7F4190, sent at time 20. The times 10, 20 and 30 fall within one block of 64, so each event
  // has to keep its own time.
  for (int i = 0; i < 3; ++i) feeds[i]->Send(10 + 10 * i, 0x90 | (0x40 + i) << 8 | 0x7F << 16);
  bench.Run(64);
  // The numbers run down while the feeds send in pin order at rising times. A logged input number
  // is therefore not the position of the pin among the MIDI inputs.
  EXPECT_EQ(log.MidiInputs(), (std::vector<int>{2, 1, 0}));
  ASSERT_EQ(echo.GetEvents().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(echo.GetEvents()[i].time, static_cast<sample_clock>(10 + 10 * i));
    EXPECT_EQ(echo.GetEvents()[i].message, 0x90 | (0x40 + i) << 8 | 0x7F << 16);
  }
}

TEST_F(GainEngineTest, HostCallbackAnswersAndRefusesBadIndexes) {
  ug_plugin& gain = AddGain();
  bench.FeedSine(gain, "In", 1000.0, 0.5);
  bench.Capture(gain, "Out");
  bench.Run(64);
  plugin_description* record = gain.GetRecord();
  // Calls the host the way the library does, with the object's own record; the defaults fill the
  // arguments that an opcode doesn't use.
  auto call = [&](std::int32_t opcode, std::int32_t index, std::intptr_t value = 0,
                  void* ptr = nullptr) { return ModuleHostCallback(record, opcode, index, value, ptr, 0.0f); };
  EXPECT_EQ(call(OVP_HOST_CLOCK, 0), 64);
  EXPECT_EQ(call(OVP_HOST_AUDIO_INPUTS, 0), 1);
  EXPECT_EQ(call(OVP_HOST_AUDIO_OUTPUTS, 0), 1);
  EXPECT_EQ(call(OVP_HOST_PLUG_COUNT, 0), 8);
  EXPECT_EQ(call(OVP_HOST_IS_CONNECTED, 0), 1);
  // Pin 3, "Label", has nothing connected to it, unlike pin 0, which the sine feeds.
  EXPECT_EQ(call(OVP_HOST_IS_CONNECTED, 3), 0);
  EXPECT_NE(call(OVP_HOST_SAMPLE_PTR, 1), 0);
  EXPECT_EQ(call(17, 0), 0);
  EXPECT_EQ(call(-1, 0), 0);

  // A reference to the string behind the pin, not a copy, so the checks further down see whatever
  // later calls do to it. The cast holds only because pin 3 is a text pin.
  const std::string& label = *static_cast<std::string*>(gain.GetPlug(3)->GetValuePtr());
  const std::string long_text(1200, 'a');
  call(OVP_HOST_SET_TEXT, 3, reinterpret_cast<std::intptr_t>(long_text.c_str()));
  // Text from the library is cut to 999 characters; the other 201 are dropped.
  EXPECT_EQ(label, std::string(999, 'a'));
  char small[10];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(call(OVP_HOST_FILE_NAME, 3, sizeof small, small), 0);
  // Ten bytes hold nine characters and the terminator, so the path is cut to the folder and the
  // first three letters of the label. The '#' filling would show up if the terminator were not
  // written. The answer is 0 even though the path was cut.
  EXPECT_EQ(std::string(small), std::string(engine_test::FakeApplication::kFolder) + "aaa");

  char untouched[4] = {'#', '#', '#', '#'};
  for (std::int32_t opcode : {OVP_HOST_SET_STATE, OVP_HOST_IS_CONNECTED, OVP_HOST_SET_TEXT,
                              OVP_HOST_MIDI_OUT, OVP_HOST_SAMPLE_PTR, OVP_HOST_FILE_NAME}) {
    // One past the last of the eight pins, and one below the first.
    for (std::int32_t index : {8, -1}) {
      SCOPED_TRACE(testing::Message() << opcode << " @ " << index);
      // The value means a buffer size for the file name, here the four bytes of "untouched", and a
      // text pointer for setting text. The other opcodes just get something that isn't zero.
      const std::intptr_t value = opcode == OVP_HOST_FILE_NAME ? 4 : reinterpret_cast<std::intptr_t>("x");
      EXPECT_EQ(call(opcode, index, value, opcode == OVP_HOST_FILE_NAME ? untouched : nullptr), 0);
    }
  }
  // The answer 0 proves little, since a file name request that works answers 0 too. What shows
  // that a bad index changed nothing is that the buffer and the label are as they were.
  EXPECT_EQ(std::string(untouched, 4), "####");
  EXPECT_EQ(label, std::string(999, 'a'));
  // With no room for even a terminator, or with no buffer at all, the request still has to return
  // normally.
  EXPECT_EQ(call(OVP_HOST_FILE_NAME, 3, 0, small), 0);
  EXPECT_EQ(call(OVP_HOST_FILE_NAME, 3, 10, nullptr), 0);

  // The application completes the pin's text with the pin's list as the file type.
  call(OVP_HOST_SET_TEXT, 3, reinterpret_cast<std::intptr_t>("take"));
  char path[64];
  EXPECT_EQ(call(OVP_HOST_FILE_NAME, 3, sizeof path, path), 0);
  // A text without a folder or an ending gets both, and the buffer of 64 is large enough to show
  // the ending that the small one had no room for.
  EXPECT_EQ(std::string(path), std::string(engine_test::FakeApplication::kFolder) + "take.wav");

  // A host pointer naming no listed object answers nothing.
  plugin_description stranger = *record;
  // The address is valid and not null, so a null check alone would let it through; the host has to
  // look it up among the objects it has listed.
  stranger.host = &stranger;
  EXPECT_EQ(ModuleHostCallback(&stranger, OVP_HOST_PLUG_COUNT, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(GainEngineTest, TimeInfoAndHostRequestsPassThroughTheEngine) {
  ug_plugin& gain = AddGain();
  bench.FeedConstant(gain, "In", 0.5f);
  bench.Run(64);
  plugin_description* record = gain.GetRecord();
  engine_test::FakeApplication& application = bench.GetApplication();
  constexpr std::intptr_t kTempoValid = 0x400;
  EXPECT_EQ(ModuleHostCallback(record, OVP_HOST_TIME_INFO, 0, kTempoValid, nullptr, 0.0f), 0)
      << "the host gives none";
  application.has_time_info = true;
  application.time_info.tempo = 96.0;
  // The answer is an address carried in an integer, and 0 stands for no time info, as the first
  // call showed.
  const auto* info = reinterpret_cast<const HostTimeInfo*>(
      ModuleHostCallback(record, OVP_HOST_TIME_INFO, 0, kTempoValid, nullptr, 0.0f));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->tempo, 96.0);
  EXPECT_EQ(application.asked_filter & kTempoValid, kTempoValid) << "the library's filter reaches the host";

  ovp_host_request request{};
  request.opcode = 7;
  // The answer 70 can be told from the 0 that a null request gets, so it shows that the request
  // went through to the host.
  EXPECT_EQ(ModuleHostCallback(record, OVP_HOST_CALL_HOST, 0, 0, &request, 0.0f), 70);
  EXPECT_EQ(ModuleHostCallback(record, OVP_HOST_CALL_HOST, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(GainEngineTest, EveryEngineObjectCallsMainOnce) {
  // The one call so far came from the fixture's type reading its description. Each engine object
  // then runs "main" again for a record of its own, which makes 3 after two objects.
  EXPECT_EQ(log.MainCalls(), 1);
  std::unique_ptr<ug_base> first = type.CreateEngineObject();
  std::unique_ptr<ug_base> second = type.CreateEngineObject();
  EXPECT_EQ(log.MainCalls(), 3);
  EXPECT_TRUE(Plugin_Wrapper_List2::Instance().HoldsType(&type));
  first.reset();
  second.reset();
  // An object leaves the process-wide list when it is destroyed. Reload depends on this: a type
  // still in the list counts as in use.
  EXPECT_FALSE(Plugin_Wrapper_List2::Instance().HoldsType(&type));
}

TEST_F(GainEngineTest, ReloadWhileAnotherEngineHoldsTheTypeFreesNothing) {
  // The other engine in the process, running the type.
  auto other = std::make_unique<engine_test::EngineBench>();
  ug_base& running = other->AddMade(type.CreateEngineObject());
  other->FeedConstant(running, "In", 0.5f);
  engine_test::AudioProbe& out = other->Capture(running, "Out");
  other->Run(64);
  int calls = log.MainCalls();
  // A refused reload must leave the type as it was: no call of "main", the library still loaded
  // and the eight pins still declared.
  EXPECT_FALSE(type.Reload());
  EXPECT_EQ(log.MainCalls(), calls);
  EXPECT_TRUE(type.IsLoaded());
  EXPECT_EQ(type.GetPlugDeclarations().size(), 8u);
  other->Run(64);
  ASSERT_EQ(out.GetSamples().size(), 128u);
  // The engine ran 64 samples before the refused reload and 64 after it; the last one is still 0.5
  // times the default gain of 2.
  EXPECT_EQ(out.GetSamples().back(), 1.0f);

  // Destroying the bench destroys its engine object, and with it the last hold on the type, so the
  // same Reload now goes through.
  other.reset();
  calls = log.MainCalls();
  EXPECT_TRUE(type.Reload());
  EXPECT_EQ(log.MainCalls(), calls + 1);  // the description alone
  EXPECT_EQ(type.GetPlugDeclarations().size(), 8u);
}

}  // namespace

namespace {

TEST_F(ModuleLibraryTest, MissingTypeFallsBackToTheDisabledPlaceholder) {
  CPlugin module;
  module.LoadModule("ovtest.null");
  EXPECT_EQ(os_test::CapturedTexts(), (std::vector<std::string>{"Can't load Module. 'ovtest.null'"}));
  // The name asked for is kept apart from the type in use: the module still answers "ovtest.null"
  // while its type is "Plugin". Storing the module relies on that, as the last test here shows.
  EXPECT_EQ(module.GetTypeName(), "ovtest.null");
  ASSERT_NE(module.GetModuleType(), nullptr);
  EXPECT_EQ(module.GetModuleType()->GetUniqueName(), "Plugin");
  EXPECT_TRUE(module.IsDisabled());
  const std::vector<InterfaceObject>& plugs = module.GetModuleType()->GetPlugDeclarations();
  // The loop below would pass on an empty list, so the count has to hold first.
  ASSERT_EQ(plugs.size(), 20u);
  for (const InterfaceObject& plug : plugs) {
    EXPECT_EQ(plug.GetDirection(), DR_CONTAINER_IO);
    EXPECT_EQ(plug.GetDatatype(), PT_AUDIO);
    EXPECT_EQ(plug.GetFlags(), 0x44);
  }
}

TEST_F(ModuleLibraryTest, LibraryModuleShowsItsHelpAndOffersReload) {
  Module_Info_Plugin type(Fixture("gain"), "gain", "", 0x100, 0);
  CPlugin module(&type);
  EXPECT_EQ(module.GetTypeName(), "ovtest.gain");
  EXPECT_FALSE(module.IsDisabled());
  module.ShowHelp();
  const auto shown = platform::os::CapturedMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Doubles its input");
  EXPECT_EQ(shown[0].icon, platform::os::MessageIcon::information);
  FeatureInfo info;
  ASSERT_TRUE(module.GetFeature(0, info));
  EXPECT_EQ(info.name, "Reload DLL");
  EXPECT_EQ(info.dataType, 4);
  EXPECT_NE(info.feature, nullptr);
  // Feature 0 is the only one: the next index answers false, which ends a listing.
  EXPECT_FALSE(module.GetFeature(1, info));
}

}  // namespace

namespace {

// "Reload DLL" stops a running engine, reads the library once and restarts the engine. While
// another engine runs the type it reloads nothing and changes nothing: it says that the library
// is in use, tells no one that the module changed, and leaves the running engine as it is.
TEST_F(GainEngineTest, ReloadDllReloadsUnlessAnotherEngineRunsTheType) {
  // The order of the rounds matters. The object that the second round adds stays in the bench
  // until the test ends, so the type is free only in the first.
  for (const bool inUse : {false, true}) {
    SCOPED_TRACE(inUse);
    platform::os::ClearCapturedMessages();
    if (inUse) {
      // The document's application knows nothing of the bench, so this engine object counts as one
      // of another instance.
      ug_plugin& running = AddGain();
      bench.FeedConstant(running, "In", 0.5f);
      bench.Run(64);
    }
    document_test::FakeDocument document;
    document_test::FakeContainer parent;
    parent.SetDocument(&document);
    auto* module = new CPlugin(&type);
    parent.Adopt(module);
    document_test::RecordingListener listener;
    parent.AddListener(&listener);
    document.application.engineRunning = true;
    // Taken after the running object was made, so its call of "main" isn't counted as part of the
    // reload.
    const int calls = log.MainCalls();
    module->ReloadDll();
    // No stop in the refused case means that the library is found to be in use before the engine
    // is touched, not after.
    EXPECT_EQ(document.application.stops, inUse ? 0 : 1);
    EXPECT_EQ(document.application.restarts, inUse ? 0 : 1);
    EXPECT_EQ(log.MainCalls(), inUse ? calls : calls + 1);
    if (inUse) {
      EXPECT_EQ(os_test::CapturedTexts(),
                std::vector<std::string>{"Module library in use by another instance, not reloaded: " + type.GetPath()});
      EXPECT_TRUE(listener.notices.empty());
    } else {
      EXPECT_TRUE(os_test::CapturedTexts().empty());
      ASSERT_FALSE(listener.notices.empty());
      EXPECT_EQ(listener.notices.back().code, 14);
      EXPECT_EQ(listener.notices.back().extra, module);
    }
    // The listener was declared after the container and is destroyed before it, so it has to be
    // taken off first or the container would keep a dangling pointer.
    parent.RemoveListener(&listener);
  }
}

// The engine objects of this instance's own modules, voice copies too, are no other instance's:
// that engine stops for the reload (its objects go with it) and comes back.
TEST_F(GainEngineTest, ReloadDllStopsTheInstancesOwnEngineThatRunsTheType) {
  // Behaves like an application whose engine objects vanish when it stops: the base class counts
  // the stop, then onStop destroys them. onStop must be set before any StopSound, since calling an
  // empty std::function throws. GetEngineMaster tells which engine is this instance's own.
  struct StoppingApplication : document_test::FakeApplication {
    void StopSound() override {
      FakeApplication::StopSound();
      onStop();
    }
    OvAudioMaster* GetEngineMaster() const override { return master; }
    std::function<void()> onStop;
    OvAudioMaster* master = nullptr;
  };
  struct StoppingDocument : document_test::FakeDocument {
    ApplicationServices* GetApplication() const override { return &stopping; }
    mutable StoppingApplication stopping;
  };
  StoppingDocument document;
  document.stopping.master = &bench.GetMaster();
  document_test::FakeContainer parent;
  parent.SetDocument(&document);
  auto* module = new CPlugin(&type);
  parent.Adopt(module);
  std::unique_ptr<ug_base> engine = module->CreateEngineObject();
  ASSERT_NE(engine, nullptr);
  std::unique_ptr<ug_base> voice = engine->Clone();
  ASSERT_NE(voice, nullptr);
  document.stopping.engineRunning = true;
  // Runs inside ReloadDll. Both objects have to be gone when it returns, or the type would still
  // be held, and the module must drop its engine object as well since that one has just been
  // destroyed.
  document.stopping.onStop = [&] {
    voice.reset();
    engine.reset();
    module->ClearEngineObject();
  };
  const int calls = log.MainCalls();
  module->ReloadDll();
  EXPECT_EQ(document.stopping.stops, 1);
  EXPECT_EQ(document.stopping.restarts, 1);
  EXPECT_EQ(log.MainCalls(), calls + 1) << "the description read again";
  EXPECT_TRUE(os_test::CapturedTexts().empty());
}

}  // namespace

namespace {

// Stored and read back: a missing type keeps its name and its plugs and stores the name again.
TEST_F(ModuleLibraryTest, StoredModuleNamesItsTypeAndReadsBackDisabledWhenMissing) {
  CPlugin original;
  original.LoadModule("ovtest.null");
  // LoadModule has already shown the message once; cleared here, the check at the end proves that
  // reading back shows it again, exactly once.
  platform::os::ClearCapturedMessages();
  platform::archive::Archive store = platform::archive::Archive::Storing();
  CPlugin* stored = &original;
  store.Reference(stored);
  std::vector<std::uint8_t> bytes = store.TakeBytes();

  platform::archive::Archive load = platform::archive::Archive::Loading(std::move(bytes));
  // Read through the base class, so the archive has to bring back the concrete class by itself;
  // the dynamic_cast below proves that it did.
  const std::unique_ptr<CUG> read = load.ReadOwned<CUG>();
  auto* module = dynamic_cast<CPlugin*>(read.get());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetTypeName(), "ovtest.null");
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_EQ(module->GetPlugCount(), original.GetPlugCount());
  EXPECT_EQ(os_test::CapturedTexts(), (std::vector<std::string>{"Can't load Module. 'ovtest.null'"}));
}

}  // namespace
