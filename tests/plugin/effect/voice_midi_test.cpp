// MIDI through voices and hosted plug-ins, played as a host plays the built effect: a hosted
// plug-in in a voice that sleeps and in a container of several voices, a plug-in passing a
// host's reset on, a host list out of frame order into a "MIDI Recorder"; and the voice copies of
// every module type whose spare declarations come before its last one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/imbedded_file.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "engine/interface_object.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/vst_module_folder.h"
#include "platform/os/files.h"
#include "plugin/effect/effect_fixture.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"
#include "support/fake_application.h"
#include "support/midi_events_record.h"

namespace effect_test {
namespace {

constexpr const char* kEchoDll = "Echo.dll";

// Output channel 0 of `blocks` host blocks.
std::vector<float> Render(EffectHost& host, int blocks, VstInt32 frames) {
  std::vector<float> rendered;
  for (int block = 0; block < blocks; ++block) {
    std::vector<std::vector<float>> outputs(static_cast<std::size_t>(std::max(host.effect()->numOutputs, 1)),
                                            std::vector<float>(static_cast<std::size_t>(frames)));
    host.Run(outputs);
    rendered.insert(rendered.end(), outputs[0].begin(), outputs[0].end());
  }
  return rendered;
}

// The fake MIDI effect (it echoes every event it gets and passes its input on) as a "VST Plugin"
// of the container, stored under the ".dll" name the project embeds it by.
Ctl_VST_Plugin& AddEcho(CContainer& container) {
  if (vst_test::PlaceInModuleFolder(OV_MIDI_FAKE, kEchoDll).empty()) throw std::runtime_error("no module folder link");
  auto& module = dynamic_cast<Ctl_VST_Plugin&>(container.AddObject(CDocOb::CreateByName("VST Plugin")));
  module.SetPluginFile(std::string("\\") + kEchoDll);
  if (!module.GetWrapper().IsLoaded()) throw std::runtime_error("the fake does not load");
  module.OnLoaded();
  return module;
}

// The wall's outer plug for the inside plug.
CPlug2* ThroughWall(CContainer& container, CPlug2* inside) {
  CPlug2* const wall = container.GetIOModule()->FindLastIoPlug();
  if (wall == nullptr || container.Connect(inside, wall) == nullptr || wall->GetTwin() == nullptr) {
    throw std::logic_error("no wall plug");
  }
  return wall->GetTwin();
}

std::vector<std::uint8_t> WithEcho(Project& project) {
  imbedded_file echo(kEchoDll, platform::os::ReadFileBytes(OV_MIDI_FAKE, kMaxEmbeddedFile));
  imbedded_file* const files[] = {&echo};
  return project.Bytes(files);
}

// The host's MIDI goes straight back (thru) and into a container of that many voices holding a
// "Midi to CV", the echo fed with the container's MIDI and the note's gate (so that it plays in
// each voice) and a "VCA" on the gate after the echo; the VCA sounds on output 1, and the echo's
// MIDI goes to the host too.
std::vector<std::uint8_t> VoicesProject(int voices) {
  Project project("Voices");
  auto& container = dynamic_cast<CContainer&>(project.Add("Container"));
  container.GetPlug("Polyphony")->SetValueText(std::to_string(voices));
  auto& notes = dynamic_cast<CUG&>(container.AddObject(CDocOb::CreateByName("Midi to CV")));
  Ctl_VST_Plugin& echo = AddEcho(container);
  auto& vca = dynamic_cast<CUG&>(container.AddObject(CDocOb::CreateByName("VCA")));
  CPlug2* const midi = ThroughWall(container, notes.GetPlug("MIDI In"));
  if (container.Connect(notes.GetPlug("MIDI In")->GetConnectedPlug(), echo.GetPlug("MIDI In")) == nullptr ||
      container.Connect(notes.GetPlug("Gate"), vca.GetPlug("Volume")) == nullptr ||
      container.Connect(notes.GetPlug("Gate"), echo.GetPlug("Signal in")) == nullptr ||
      container.Connect(echo.GetPlug("Signal Out"), vca.GetPlug("Signal")) == nullptr) {
    throw std::logic_error("no line in the container");
  }
  project.ConnectToOutside(midi);
  project.ConnectToOutside(midi->GetConnectedPlug());  // thru
  project.ConnectToOutside(ThroughWall(container, vca.GetPlug("Output")));
  project.ConnectToOutside(ThroughWall(container, echo.GetPlug("MIDI Out")));
  return WithEcho(project);
}

int CountStatus(const std::vector<SentMidi>& sent, int high_nibble) {
  return static_cast<int>(std::count_if(sent.begin(), sent.end(), [high_nibble](const SentMidi& e) {
    return (e.status & 0xF0) == high_nibble;
  }));
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// A voice whose note has ended sleeps; its readers (the echo, the voices' copies) stop reading.
// The host's MIDI goes on whole beside them, the next notes sound, and the echo, woken, passes on
// those notes and none of the controllers that came while it slept. With two voices or more the
// echo has voice copies too.
TEST(VoiceMidiTest, AVoiceThatSleepsHoldsUpNoMidiAndWakesToTheNextNote) {
  constexpr int kControllers = 6000;
  for (const int voices : {1, 2, 4}) {
    PluginCopy plugin("Voices" + std::to_string(voices), VoicesProject(voices));
    for (const VstInt32 frames : {64, 4096}) {
      SCOPED_TRACE(std::to_string(voices) + " voices, blocks of " + std::to_string(frames));
      EffectHost host;
      host.Open(plugin.Path(), frames);
      host.Resume();
      host.SendMidi({Midi(0, 0x90, 60, 100), Midi(10, 0x80, 60, 0)});
      Render(host, 48000 / frames + 1, frames);  // a second: the voice goes to sleep
      host.TakeSentMidi();

      int passed = 0;
      const int per_block = std::min(kControllers, 4 * frames);
      for (int sent = 0; sent < kControllers; sent += per_block) {
        std::vector<VstMidiEvent> list;
        for (int i = sent; i < std::min(sent + per_block, kControllers); ++i) {
          list.push_back(Midi(static_cast<int>((i - sent) * frames / per_block), 0xB0, 1, i % 128));
        }
        host.SendMidi(list);
        Render(host, 1, frames);
        passed += CountStatus(host.TakeSentMidi(), 0xB0);
      }
      EXPECT_EQ(passed, kControllers) << "the thru lost the host's controllers";

      // A chord of a note for each voice, so that one wakes the voice of the echo (its copies
      // in the further voices have no plug-in and stay silent).
      std::vector<VstMidiEvent> chord;
      for (int v = 0; v < voices; ++v) chord.push_back(Midi(0, 0x90, 64 + 3 * v, 100));
      host.SendMidi(chord);
      const std::vector<float> sound = Render(host, 2, frames);
      const std::vector<SentMidi> back = host.TakeSentMidi();
      EXPECT_EQ(CountStatus(back, 0x90), 2 * voices) << "the chord, thru and from the woken echo";
      EXPECT_EQ(CountStatus(back, 0xB0), 0) << "the echo replayed what came while it slept";
      EXPECT_GT(Peak(sound), 0.1f) << "the next note is silent";
    }
  }
}

// The host's MIDI into the echo in the main container, and the echo's MIDI to the host.
std::vector<std::uint8_t> EchoProject() {
  Project project("Echo");
  Ctl_VST_Plugin& echo = AddEcho(project.Main());
  project.ConnectToOutside(echo.GetPlug("MIDI In"));
  project.ConnectToOutside(echo.GetPlug("MIDI Out"));
  return WithEcho(project);
}

// A host's reset (a note-off for every key on every channel) passed on by the plug-in in one
// call reaches the host whole, each at its frame.
TEST(VoiceMidiTest, APlugInPassesAHostsResetOnWhole) {
  PluginCopy plugin("Echo", EchoProject());
  for (const VstInt32 frames : {64, 4096}) {
    SCOPED_TRACE(frames);
    EffectHost host;
    host.Open(plugin.Path(), frames);
    host.Resume();
    Render(host, 1, frames);
    std::vector<VstMidiEvent> reset;
    std::vector<SentMidi> expected;
    for (int channel = 0; channel < 16; ++channel) {
      for (int key = 0; key < 128; ++key) {
        reset.push_back(Midi(0, 0x80 | channel, key, 0));
        expected.push_back({0, static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 0});
      }
    }
    host.SendMidi(reset);
    Render(host, 1, frames);
    EXPECT_EQ(host.TakeSentMidi(), expected);
  }
}

// The recorder's track: each event's time in milliseconds from the start and its key.
std::vector<std::pair<std::int64_t, int>> ReadTrack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::int64_t, int>> events;
  std::size_t at = 22;  // past MThd and the MTrk header
  std::int64_t time = 0;
  while (at < file.size()) {
    std::int64_t delta = 0;
    while (at < file.size() && (file[at] & 0x80) != 0) delta = delta << 7 | (file[at++] & 0x7F);
    if (at >= file.size()) break;
    delta = delta << 7 | file[at++];
    time += delta;
    if (at + 2 >= file.size() || file[at] == 0xFF) break;  // the end of the track
    events.emplace_back(time, file[at + 1]);
    at += 3;
  }
  return events;
}

// A host list out of frame order into a "MIDI Recorder": an event stamped before one already
// stored is stored with it, and every later event at its own time, to the end of the take.
TEST(VoiceMidiTest, TheRecordersTimeBaseNeverMovesBack) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ov_recorder_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string take = (folder / "take.mid").string();
  Project project("Recorder");
  CUG& recorder = project.Add("MIDI Recorder");
  recorder.GetPlug("File Name")->SetValue(take);
  project.ConnectToOutside(recorder.GetPlug("MIDI In"));
  PluginCopy plugin("Recorder", project.Bytes());

  constexpr double kRate = 44100.0;
  const std::vector<int> frames{0, 441, 100, 511, 600, 300};
  EffectHost host;
  host.Open(plugin.Path(), 1024);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.Resume();
  std::vector<VstMidiEvent> list;
  for (std::size_t i = 0; i < frames.size(); ++i) list.push_back(Midi(frames[i], 0x90, 60 + static_cast<int>(i), 100));
  host.SendMidi(list);
  Render(host, 1, 1024);
  constexpr int kLateFrame = 51201;  // 1,161 ms, in the 51st block
  Render(host, kLateFrame / 1024 - 1, 1024);
  host.SendMidi({Midi(kLateFrame % 1024, 0x80, 99, 0)});
  Render(host, 1, 1024);
  host.Suspend();

  const auto stored = ReadTrack(take);
  std::filesystem::remove_all(folder);
  ASSERT_EQ(stored.size(), frames.size() + 1);
  std::int64_t base = 0;
  for (const auto& [time, key] : stored) {
    SCOPED_TRACE("key " + std::to_string(key));
    const int frame = key == 99 ? kLateFrame : frames[static_cast<std::size_t>(key - 60)];
    base = std::max<std::int64_t>(base, static_cast<std::int64_t>(frame) * 1000 / static_cast<std::int64_t>(kRate));
    EXPECT_EQ(time, base);
  }
  EXPECT_EQ(stored.back().first, 1161);
}

// The modules of every type with a spare declaration before its last one, two copies of each
// spare connected: a voice copy has the original's plugs, one for one.
TEST(VoiceMidiTest, AVoiceCopyHasItsOriginalsPlugsWhereverTheTypeDeclaresItsSpares) {
  engine_test::FakeApplication application;
  OvAudioMaster master(application);
  std::vector<std::string> checked;
  for (const Module_Info* record : ModuleRegistry::Instance().Records()) {
    if (!record->IsBuilt()) continue;
    const Module_Info* const type = record;
    std::unique_ptr<ug_base> original = const_cast<Module_Info*>(record)->CreateEngineObject();
    if (original == nullptr) continue;
    std::vector<InterfaceObject> declarations;
    original->DeclarePlugs(declarations);
    const auto last_spare = std::find_if(declarations.rbegin(), declarations.rend(),
                                         [](const InterfaceObject& d) { return d.IsSpare(); });
    if (last_spare == declarations.rend() || last_spare == declarations.rbegin()) continue;
    SCOPED_TRACE(type->GetUniqueName());
    engine_test::FakeDocument document(type->GetUniqueName(), &master);
    for (std::size_t i = 0; i < declarations.size(); ++i) {
      const InterfaceObject& declaration = declarations[i];
      for (int copy = 0; copy < (declaration.IsSpare() ? 2 : 1); ++copy) {
        DocumentPlugView& view = document.plugs.emplace_back();
        view.flags = declaration.GetFlags();
        view.direction = declaration.GetDirection() == DR_CONTAINER_IO ? DR_IN : declaration.GetDirection();
        view.datatype = declaration.GetDatatype();
        view.plug_index = static_cast<int>(i);
        view.value = declaration.GetDefault();
      }
    }
    document.engine_object = original.get();
    original->SetupFromDocument(document);
    const std::unique_ptr<ug_base> copy = original->Clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetPlugCount(), original->GetPlugCount());
    for (int i = 0; i < original->GetPlugCount(); ++i) {
      SCOPED_TRACE("plug " + std::to_string(i));
      const UPlug& mine = *original->GetPlug(i);
      const UPlug& its = *copy->GetPlug(i);
      EXPECT_EQ(its.GetDeclarationIndex(), mine.GetDeclarationIndex());
      EXPECT_EQ(its.GetDirection(), mine.GetDirection());
      EXPECT_EQ(its.GetDatatype(), mine.GetDatatype());
    }
    checked.push_back(type->GetUniqueName());
  }
  EXPECT_NE(std::find(checked.begin(), checked.end(), "VST Plugin"), checked.end());
}

}  // namespace
}  // namespace effect_test
