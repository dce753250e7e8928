// The "VST Plugin" module with plug-ins from Debian's packages, placed in the module folder under
// their stored ".dll" names as a project's embedded files are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hosting/vst_module_folder.h"
#include "ovhost/wav_file.h"
#include "hosting/vst_rig.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "support/signal_measure.h"

namespace {

using platform::archive::Archive;
using vst_test::CountPlugs;

// The library must be in the folder before SetPluginFile names it, as that call already loads it.
// OnLoaded is left to the caller; tests that go through Store and Read get it there, on the module
// read back.
std::unique_ptr<Ctl_VST_Plugin> Placed(const std::string& library, const std::string& name) {
  vst_test::PlaceInModuleFolder(library, name);
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
  module->SetPluginFile("\\" + name);
  return module;
}

std::vector<std::uint8_t> Store(Ctl_VST_Plugin& module) {
  Archive store = Archive::Storing();
  module.Serialize(store);
  return store.TakeBytes();
}

// The archive decides the direction of Serialize. Bytes left over would mean that loading consumes
// less than storing wrote; the check is not fatal, so the module is returned either way.
std::unique_ptr<Ctl_VST_Plugin> Read(const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
  Archive load = Archive::Loading(bytes);
  module->Serialize(load);
  EXPECT_EQ(load.Remaining(), 0u);
  module->OnLoaded();
  return module;
}

// Stream buffer iterators take the bytes raw, white space included. A file that can't be opened
// gives an empty vector, which the size check in the bank test catches.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VstDebianPlugins, BitcrushReshapesAStoredModuleAndShowsItsParameter) {
  std::unique_ptr<Ctl_VST_Plugin> original = Placed("/usr/lib/vst/MaBitcrush-vst.so", "MaBitcrush.dll");
  ASSERT_TRUE(original->GetWrapper().IsLoaded());
  // Four characters packed with the first in the highest byte: "DMbc" is 0x444D6263.
  EXPECT_EQ(original->GetUniqueId(), 'D' << 24 | 'M' << 16 | 'b' << 8 | 'c');
  // A count the plug-in does not have: the stored module carries 4 outputs, and the 2 found after
  // reading show that the plug-in's own layout replaced them.
  original->SetAudioPlugCount(DR_OUT, 4);
  std::unique_ptr<Ctl_VST_Plugin> module = Read(Store(*original));
  EXPECT_EQ(CountPlugs(*module, "Signal in"), 1);
  EXPECT_EQ(CountPlugs(*module, "Signal Out"), 2);
  EXPECT_TRUE(module->GetPlug("MIDI Out")->IsHidden());
  std::vector<std::string> names;
  for (const auto& parameter : module->GetVstParameters()) names.push_back(parameter->GetName());
  // The plug-in's parameter comes ahead of the two program entries, so index 0 below is
  // "resolution".
  EXPECT_EQ(names, (std::vector<std::string>{"resolution", "Program Name", "Program"}));
  parameter_vst& resolution = *module->GetVstParameters()[0];
  EXPECT_EQ(resolution.GetUnitsLabel(), "bits");
  // Two texts for one setting: the display text is in the plug-in's units, the value text is the
  // parameter's 0 to 1 position.
  EXPECT_EQ(resolution.GetDisplayText(), "6.000000");
  EXPECT_EQ(resolution.GetValueText(), "0.333333");
}

TEST(VstDebianPlugins, SplitterGetsTwoInputsAndSixOutputs) {
  std::unique_ptr<Ctl_VST_Plugin> module = Placed("/usr/lib/vst/3BandSplitter-vst.so", "3BandSplitter.dll");
  module->OnLoaded();
  EXPECT_EQ(module->GetUniqueId(), 'D' << 24 | '3' << 16 | 'E' << 8 | 'S');
  EXPECT_EQ(CountPlugs(*module, "Signal in"), 2);
  EXPECT_EQ(CountPlugs(*module, "Signal Out"), 6);
}

TEST(VstDebianPlugins, ChunkOfAPluginWithoutProgramsRestoresItsParameter) {
  std::unique_ptr<Ctl_VST_Plugin> module =
      Placed("/usr/lib/vst/lsp-plugins/comp-delay-mono.so", "CompDelayMono.dll");
  ASSERT_TRUE(module->GetWrapper().IsLoaded());  // it exports "VSTPluginMain" only
  EXPECT_EQ(module->GetUniqueId(), 'j' << 24 | 'a' << 16 | 'v' << 8 | '8');
  EXPECT_EQ(module->GetProgramCount(), 0);
  EXPECT_TRUE(module->ProgramsAreChunks());
  // Set on the wrapper directly. With no programs to hold it, the value can reach the second
  // module only through the stored state.
  module->GetWrapper().SetParameterValue(7, 0.25f);
  const void* chunk = nullptr;
  EXPECT_EQ(module->GetChunk(&chunk, false), 312);
  const std::vector<std::uint8_t> bytes = Store(*module);
  // The first instance is gone before the second is made, so nothing but the bytes can supply the
  // 0.25.
  module.reset();
  std::unique_ptr<Ctl_VST_Plugin> read = Read(bytes);
  EXPECT_EQ(read->GetWrapper().GetParameterValue(7), 0.25f);
}

TEST(VstDebianPlugins, KarsBankInParameterForm) {
  // Captured messages outlive a test, and the end of this one expects exactly one.
  platform::os::ClearCapturedMessages();
  std::unique_ptr<Ctl_VST_Plugin> module = Placed("/usr/lib/vst/Kars-vst.so", "Kars.dll");
  ASSERT_FALSE(module->ProgramsAreChunks());
  const std::string bank = ::testing::TempDir() + "Kars.fxb";
  module->SaveProgramFile(false, bank);
  const std::vector<std::uint8_t> bytes = ReadFile(bank);
  // 156 bytes of bank header, 56 of program header and 12 of values: one program with three 4-byte
  // parameters.
  ASSERT_EQ(bytes.size(), 224u);
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "DKrs");
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 20, bytes.begin() + 24), (std::vector<std::uint8_t>{0, 1, 1, 0}));
  // Big-endian floats: 0.0, about 0.002 (0x3B03126E) and 0.75 (0x3F400000).
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 212, bytes.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0x3B, 0x03, 0x12, 0x6E, 0x3F, 0x40, 0, 0}));
  // Moves the parameter stored as 0.75. Had the load not put it back, the second save would differ
  // from the first in its last four bytes.
  module->GetWrapper().SetParameterValue(2, 0.1f);
  module->LoadProgramFile(false, bank);
  const std::string again = ::testing::TempDir() + "Kars2.fxb";
  module->SaveProgramFile(false, again);
  EXPECT_EQ(ReadFile(again), bytes);

  std::vector<std::uint8_t> foreign = bytes;
  // Byte 16 starts the plug-in's id, so "DKrs" becomes "XKrs" while the rest of the file stays
  // valid.
  foreign[16] = 'X';
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(bank, std::ios::binary).write(reinterpret_cast<const char*>(foreign.data()), static_cast<std::streamsize>(foreign.size()));
  module->LoadProgramFile(false, bank);
  ASSERT_EQ(platform::os::CapturedMessages().size(), 1u);
  EXPECT_EQ(platform::os::CapturedMessages()[0].text, "This file not compatible\n");
}

TEST(VstDebianPlugins, KarsPlaysANoteOnItsChannelOnly) {
  // Channel "-1" takes a note on any channel. Others count from 0 like the low four bits of the
  // status: "3" matches 0x93 and refuses 0x94.
  struct Case {
    const char* channel;
    int status;
    bool sounds;
  } cases[] = {{"-1", 0x90, true}, {"3", 0x93, true}, {"3", 0x94, false}};
  std::unique_ptr<Ctl_VST_Plugin> module = Placed("/usr/lib/vst/Kars-vst.so", "Kars.dll");
  module->OnLoaded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    module->GetPlug("Channel")->SetValue(c.channel);
    engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = 256});
    ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
    engine_test::MidiFeed& feed = bench.FeedMidi(engine, "MIDI In");
    engine_test::AudioProbe& out = bench.Capture(engine, vst_test::PlugIndex(*module, "Signal Out"));
    bench.Start();
    // For status 0x93 this packs to 0x643C93: note 60, velocity 100.
    feed.Send(10, c.status | 60 << 8 | 100 << 16);
    bench.Run(22050);
    const double rms = engine_test::Rms(out.GetSamples());
    if (c.sounds) {
      EXPECT_GT(rms, 0.05);
    } else {
      // Exactly zero over half a second: a refused note must leave no trace at all, not just a
      // quiet one.
      EXPECT_EQ(rms, 0.0);
    }
    engine.Close();
  }
}

TEST(VstDebianPlugins, ReverbInTheEngineEqualsTheCommandLineHostPerSample) {
  constexpr int kFrames = 4410;
  std::vector<float> input(kFrames);
  // 0.0627 radians per sample is about 440 Hz at 44100 samples per second.
  for (int t = 0; t < kFrames; ++t) input[static_cast<std::size_t>(t)] = 0.5f * static_cast<float>(std::sin(0.0627 * t));
  const std::string in_path = ::testing::TempDir() + "reverb_in.wav";
  const std::string out_path = ::testing::TempDir() + "reverb_out.wav";
  {
    ovhost::WavWriter writer(in_path, 1, 44100);
    const float* channels[1] = {input.data()};
    writer.write(channels, input.size());
    writer.close();
  }
  // Renders the same input with the same block size of 128 as the bench below, so both hosts cut
  // the signal at the same places.
  const std::string command = std::string(OVHOST) + " render /usr/lib/vst/MaFreeverb-vst.so -o " + out_path +
                              " --input " + in_path + " --block 128 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const ovhost::WavData reference = ovhost::readWavFile(out_path);
  // Fatal, because the loop at the end reads the reference up to kFrames.
  ASSERT_EQ(reference.frames(), static_cast<std::size_t>(kFrames));

  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::LoadedVstModule("/usr/lib/vst/MaFreeverb-vst.so");
  engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = 128});
  ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
  bench.FeedBuffer(engine, vst_test::PlugIndex(*module, "Signal in"), input);
  engine_test::AudioProbe& out = bench.Capture(engine, vst_test::PlugIndex(*module, "Signal Out"));
  bench.Run(kFrames);
  engine.Close();
  for (std::size_t t = 0; t < static_cast<std::size_t>(kFrames); ++t) {
    // Compared without tolerance. The assertion stops at the first differing sample and names it,
    // where an EXPECT could report thousands.
    ASSERT_EQ(out.GetSamples()[t], reference.sample(t, 0)) << t;
  }
}

}  // namespace
