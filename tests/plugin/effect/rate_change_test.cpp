// A sample rate changed while the built plug-in is loaded, as hosts change it: between a suspend
// and a resume, several times over, through a rate of another kind and back, and while resumed.
// Every registered module type, a few at a time behind container walls, then plays what a fresh
// load at the new rate plays, sample for sample, with a host input carrying a NaN burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 256;
constexpr int kBlocks = 6;

// How the host takes the effect from its first rate to the one the case plays at.
struct RateChange {
  const char* name;
  std::vector<float> rates;  // set in turn; the last is the one played at
  bool suspended;            // each set between a suspend and a resume, else while resumed
  bool playsBetween;         // a few blocks at each rate on the way
  bool withBlockSize = false;  // effSetBlockSizeAndSampleRate, else effSetSampleRate
};

// A note at the start and one a few frames on, a third stealing a voice in the second block, all
// off in the third, and a last note later: frames of the render.
struct Note {
  VstInt32 frame;
  int status;
  int key;
};
const std::vector<Note> kNotes = {{0, 0x90, 60},           {7, 0x90, 67},           {kBlock + 30, 0x90, 72},
                                  {5 * kBlock / 2, 0x80, 60}, {5 * kBlock / 2 + 3, 0x80, 67}, {5 * kBlock / 2 + 9, 0x80, 72},
                                  {4 * kBlock + 5, 0x90, 64}, {5 * kBlock, 0x80, 64}};

// Host blocks of kBlock frames, or of 1 to kBlock frames chosen by the seed when there is one,
// playing the notes; the host's inputs carry a sine with a few frames of NaN and infinity in the
// second block. Every output, channel after channel, as bits so that NaN compares too.
std::vector<std::uint32_t> Play(EffectHost& host, int blocks, unsigned blockSeed = 0,
                                const std::vector<Note>& notes = kNotes) {
  const AEffect& e = *host.effect();
  const auto inputCount = static_cast<std::size_t>(std::max(e.numInputs, 1));
  const auto outputCount = static_cast<std::size_t>(std::max(e.numOutputs, 1));
  std::vector<std::vector<float>> inputs(inputCount, std::vector<float>(kBlock));
  std::vector<std::vector<float>> outputs(outputCount, std::vector<float>(kBlock));
  std::vector<float*> in;
  std::vector<float*> out;
  for (auto& channel : inputs) in.push_back(channel.data());
  for (auto& channel : outputs) out.push_back(channel.data());
  std::mt19937 sizes(blockSeed);
  std::uniform_int_distribution<VstInt32> size(1, kBlock);
  const VstInt32 total = blocks * kBlock;
  std::vector<std::vector<std::uint32_t>> played(outputCount);
  for (VstInt32 start = 0; start < total;) {
    const VstInt32 frames = std::min(blockSeed != 0 ? size(sizes) : kBlock, total - start);
    for (VstInt32 i = 0; i < frames; ++i) {
      const VstInt32 frame = start + i;
      const bool burst = frame >= kBlock + 10 && frame < kBlock + 18;
      const float value = !burst ? 0.5f * std::sin(0.05f * static_cast<float>(frame))
                          : frame < kBlock + 14 ? std::numeric_limits<float>::quiet_NaN()
                                                : std::numeric_limits<float>::infinity();
      for (auto& channel : inputs) channel[static_cast<std::size_t>(i)] = value;
    }
    std::vector<VstMidiEvent> events;
    for (const Note& note : notes) {
      if (note.frame >= start && note.frame < start + frames) {
        events.push_back(Midi(note.frame - start, note.status, note.key, note.status == 0x90 ? 100 : 0));
      }
    }
    if (!events.empty()) host.SendMidi(events);
    host.processReplacing(in.data(), out.data(), frames);
    for (std::size_t c = 0; c < outputCount; ++c) {
      for (VstInt32 i = 0; i < frames; ++i) played[c].push_back(std::bit_cast<std::uint32_t>(outputs[c][static_cast<std::size_t>(i)]));
    }
    start += frames;
  }
  std::vector<std::uint32_t> all;
  for (const auto& channel : played) all.insert(all.end(), channel.begin(), channel.end());
  return all;
}

std::vector<std::uint32_t> PlayFresh(const std::string& path, float rate) {
  EffectHost host;
  host.Open(path, kBlock);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  host.Resume();
  return Play(host, kBlocks);
}

std::vector<std::uint32_t> PlayAfter(const std::string& path, const RateChange& change) {
  EffectHost host;
  host.Open(path, kBlock);  // at 48 kHz
  host.Resume();
  Play(host, 2);
  for (std::size_t i = 0; i < change.rates.size(); ++i) {
    if (change.suspended) host.Suspend();
    if (change.withBlockSize) {
      host.dispatch(effSetBlockSizeAndSampleRate, 0, kBlock, nullptr, change.rates[i]);
    } else {
      host.dispatch(effSetSampleRate, 0, 0, nullptr, change.rates[i]);
    }
    if (change.suspended) host.Resume();
    if (change.playsBetween && i + 1 < change.rates.size()) Play(host, 2);
  }
  return Play(host, kBlocks);
}

// The wall's outer plug for the inside plug.
CPlug2* ThroughWall(CContainer& container, CPlug2* inside) {
  CPlug2* const wall = container.GetIOModule()->FindLastIoPlug();
  if (wall == nullptr || container.Connect(inside, wall) == nullptr || wall->GetTwin() == nullptr) {
    throw std::logic_error("no wall plug");
  }
  return wall->GetTwin();
}

// A container of two voices, each a "Midi to CV" playing a saw through the three ladder types in
// a row, resonant, their cutoff following the note; the host's first input joins the saw, so
// that its NaN reaches every ladder. Three notes in two voices: one is stolen.
std::vector<std::uint8_t> VoiceLaddersProject() {
  Project project("Voice Ladders");
  auto& voices = dynamic_cast<CContainer&>(project.Add("Container"));
  voices.GetPlug("Polyphony")->SetValueText("2");
  const auto add = [&voices](const char* type) -> CUG& {
    return dynamic_cast<CUG&>(voices.AddObject(CDocOb::CreateByName(type)));
  };
  CUG& notes = add("Midi to CV");
  CUG& saw = add("Oscillator");
  CUG& mix = add("Subtract");
  const auto connect = [&voices](CPlug2* from, CPlug2* to) {
    if (from == nullptr || to == nullptr || voices.Connect(from, to) == nullptr) throw std::logic_error("no line");
  };
  connect(notes.GetPlug("Pitch"), saw.GetPlug("Pitch"));
  connect(saw.GetPlug("Audio Out"), mix.GetPlug("Input 1"));
  project.ConnectToOutside(ThroughWall(voices, mix.GetPlug("Input 2")));
  CPlug2* signal = mix.GetPlug("Output");
  for (const char* type : {"Moog Filter", "Filter2 obsolete", "Filter obs"}) {
    CUG& ladder = add(type);
    connect(signal, ladder.GetPlug("Signal"));
    connect(notes.GetPlug("Pitch"), ladder.GetPlug("Pitch"));
    ladder.GetPlug("Resonance")->SetValueText("9");
    signal = ladder.GetPlug("Output");
  }
  CUG& vca = add("VCA");
  connect(signal, vca.GetPlug("Signal"));
  connect(notes.GetPlug("Gate"), vca.GetPlug("Volume"));
  project.ConnectToOutside(ThroughWall(voices, notes.GetPlug("MIDI In")));
  project.ConnectToOutside(ThroughWall(voices, vca.GetPlug("Output")));
  return project.Bytes();
}

// The first sample where the two differ, or -1.
std::ptrdiff_t FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return 0;
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  return at.first == a.end() ? -1 : at.first - a.begin();
}

const std::vector<RateChange> kChanges = {
    {"to 96 kHz while resumed", {96000.0f}, false, false},
    {"to 22.05 kHz between suspend and resume", {22050.0f}, true, false},
    {"through 192 and 44.1 to 32 kHz, playing at each", {192000.0f, 44100.0f, 32000.0f}, true, true},
    {"to 24 and back through 48 to 192 kHz while resumed", {24000.0f, 48000.0f, 192000.0f}, false, true},
    {"several sets in one suspension, to 88.2 kHz", {22050.0f, 32000.0f, 88200.0f}, true, false},
    {"to 176.4 kHz with the block size, while resumed", {176400.0f}, false, false, true},
};

void ExpectEveryChangePlaysFresh(const std::vector<std::uint8_t>& project) {
  PluginCopy plugin("RateChange", project);
  for (const RateChange& change : kChanges) {
    const std::vector<std::uint32_t> fresh = PlayFresh(plugin.Path(), change.rates.back());
    EXPECT_EQ(FirstDifference(PlayAfter(plugin.Path(), change), fresh), -1) << change.name;
  }
}

TEST(RateChange, EveryModuleTypePlaysAsAFreshLoadAtTheNewRate) {
  KeepMessagesQuiet();
  for (const std::vector<std::string>& types : ModuleTypeGroups()) {
    SCOPED_TRACE(types.front() + " to " + types.back());
    ExpectEveryChangePlaysFresh(WalledGroupProject(types)->Bytes());
  }
}

TEST(RateChange, LaddersInVoicesPlayAsAFreshLoadAtTheNewRate) {
  KeepMessagesQuiet();
  ExpectEveryChangePlaysFresh(VoiceLaddersProject());
}

// At each rate the ladders in voices play the same samples in random host blocks as in fixed
// ones, through notes that steal a voice, voices that fall asleep and a note that wakes one two
// seconds on; the NaN and infinity from the host's input are gone by then (a ladder resets a
// state that is not finite at its settle check, once a second while its input streams).
TEST(RateChange, LaddersInVoicesPlayTheSameInAnyBlocksAtEveryRate) {
  KeepMessagesQuiet();
  PluginCopy plugin("VoiceLadders", VoiceLaddersProject());
  for (const float rate : {22050.0f, 32000.0f, 96000.0f, 192000.0f}) {
    SCOPED_TRACE(rate);
    const auto late = static_cast<VstInt32>(2.1f * rate);
    std::vector<Note> notes = kNotes;
    notes.insert(notes.end(), {{late, 0x90, 62}, {late + static_cast<VstInt32>(0.05f * rate), 0x80, 62}});
    const int blocks = static_cast<int>(2.3f * rate) / kBlock;
    const auto play = [&](unsigned seed) {
      EffectHost host;
      host.Open(plugin.Path(), kBlock);
      host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
      host.Resume();
      return Play(host, blocks, seed, notes);
    };
    const std::vector<std::uint32_t> fixed = play(0);
    float peak = 0.0f;
    bool finite = true;
    for (std::size_t i = static_cast<std::size_t>(late); i < fixed.size(); ++i) {
      const float sample = std::bit_cast<float>(fixed[i]);
      finite = finite && std::isfinite(sample);
      peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(peak, 0.01f) << "the late note sounds";
    for (const unsigned seed : {1u, 2u}) EXPECT_EQ(FirstDifference(play(seed), fixed), -1) << "seed " << seed;
  }
}

}  // namespace
}  // namespace effect_test
