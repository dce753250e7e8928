// The test generator loaded through the host side, as a host would load it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst/recording_host.h"

namespace {

// Loads the generator library through RecordingHost and checks what it says about itself, how it
// keeps programs and chunks, how its callbacks are routed and what it plays. SetUp loads the
// library and sends effOpen, so each fixture test starts with a new effect, the factory programs
// and program 0. Text is read through text() and sound through render(), which may queue a note
// before it processes one block. The last test does not load the library but lists its exported
// symbols with nm.
const std::string kGenerator = OV_TEST_GENERATOR;

// The buffer starts zeroed, so an opcode that writes nothing reads back as an empty string. The
// last byte is set to zero so that the conversion to a string stops inside the buffer.
std::string text(RecordingHost& host, VstInt32 opcode, VstInt32 index = 0) {
  std::array<char, 256> buffer{};
  host.dispatch(opcode, index, 0, buffer.data());
  buffer.back() = '\0';
  return buffer.data();
}

class HostedGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.load(kGenerator);
    host_.dispatch(effOpen);
  }

  // Renders frames with an optional note held from the first frame; answers the peak of output 0.
  float render(VstInt32 frames, int note = -1) {
    std::vector<float> left(frames), right(frames);
    float* outputs[] = {left.data(), right.data()};
    VstMidiEvent on{kVstMidiType, sizeof(VstMidiEvent), 0, 0, 0, 0, {}, 0, 0, 0, 0};
    // 0x90 is a note-on on the first MIDI channel. The event is filled in even for the default
    // note of -1, but it is sent only when note is 0 or more.
    on.midiData[0] = static_cast<char>(0x90);
    on.midiData[1] = static_cast<char>(note);
    on.midiData[2] = 100;
    VstEvents events{1, 0, {reinterpret_cast<VstEvent*>(&on), nullptr}};
    if (note >= 0) {
      host_.dispatch(effProcessEvents, 0, 0, &events);
    }
    // Null inputs are acceptable here because the generator has no inputs.
    host_.processReplacing(nullptr, outputs, frames);
    float peak = 0.0f;
    for (float sample : left) {
      peak = std::max(peak, std::fabs(sample));
    }
    return peak;
  }

  RecordingHost host_;
};

TEST_F(HostedGeneratorTest, EntryPointCallbackWithNullEffectReachesTheLoadingHost) {
  const auto requests = host_.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), audioMasterVersion);
}

TEST_F(HostedGeneratorTest, DescribesItself) {
  AEffect* e = host_.effect();
  EXPECT_EQ(e->uniqueID, vstFourCharCode('O', 'v', 'T', 'G'));
  EXPECT_EQ(e->numInputs, 0);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->numPrograms, 4);
  EXPECT_EQ(e->numParams, 2);
  // The flags are compared as a whole, so an additional flag fails the test as well as a missing
  // one.
  EXPECT_EQ(e->flags, effFlagsIsSynth | effFlagsCanReplacing | effFlagsProgramChunks);
  EXPECT_EQ(host_.dispatch(effGetVstVersion), 2300);
  EXPECT_EQ(host_.dispatch(effIdentify), kEffectIdentify);
  EXPECT_EQ(host_.dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(text(host_, effGetEffectName), "Orvanta Test Generator");
  EXPECT_EQ(text(host_, effGetVendorString), "Vardeno");
  EXPECT_EQ(text(host_, effGetParamName, 1), "Shape");
  // Index 2 is one past the last parameter and must give an empty name.
  EXPECT_EQ(text(host_, effGetParamName, 2), "");
  char receive[] = "receiveVstMidiEvent";
  EXPECT_EQ(host_.dispatch(effCanDo, 0, 0, receive), 1);
}

TEST_F(HostedGeneratorTest, SurvivesEveryOpcodeWithAnyArguments) {
  const struct {
    VstInt32 index;
    VstIntPtr value;
    bool withBuffer;
  } argumentSets[] = {
      {0, 0, true}, {-1, -1, true}, {1000, 1000, true}, {0, 0, false}, {7, 1, false}};
  for (const auto& arguments : argumentSets) {
    for (VstInt32 opcode = 0; opcode <= 200; ++opcode) {
      // effClose deletes the effect, and the calls after it would use a record that is gone.
      if (opcode == effClose) {
        continue;
      }
      // A new zeroed buffer for each call: read as text it is empty, read as events it holds none,
      // and nothing written by one opcode becomes input for the next.
      std::vector<char> buffer(4096, 0);
      host_.dispatch(opcode, arguments.index, arguments.value,
                     arguments.withBuffer ? buffer.data() : nullptr, 44100.0f);
    }
  }
  EXPECT_EQ(host_.dispatch(effGetVstVersion), 2300);
  const VstIntPtr program = host_.dispatch(effGetProgram);
  EXPECT_TRUE(program >= 0 && program < 4) << program;
}

TEST_F(HostedGeneratorTest, CallbacksReachTheHostOfTheirOwnEffect) {
  RecordingHost second;
  second.load(kGenerator);
  ASSERT_NE(second.effect(), host_.effect());
  // Switching on reaches resume(), which calls wantEvents(), so each of these dispatches shows up
  // as one audioMasterWantMidi at the host that sent it.
  host_.dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(host_.count(audioMasterWantMidi), 1);
  EXPECT_EQ(second.count(audioMasterWantMidi), 0);
  second.dispatch(effMainsChanged, 0, 1);
  second.dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(host_.count(audioMasterWantMidi), 1);
  EXPECT_EQ(second.count(audioMasterWantMidi), 2);
}

TEST_F(HostedGeneratorTest, CallbackFromAnUnknownEffectAnswersZero) {
  // A zeroed record that no host has loaded, so there is nobody to route the request to.
  AEffect stranger{};
  EXPECT_EQ(ov::vst::HostedEffect::hostCallback(&stranger, audioMasterVersion, 0, 0, nullptr, 0),
            0);
  EXPECT_EQ(
      ov::vst::HostedEffect::hostCallback(host_.effect(), audioMasterVersion, 0, 0, nullptr, 0),
      2300);
}

TEST_F(HostedGeneratorTest, ParametersFollowThePrograms) {
  host_.setParameter(0, 0.75f);
  host_.dispatch(effSetProgram, 0, 3);
  EXPECT_EQ(text(host_, effGetProgramName), "Loud Noise");
  EXPECT_FLOAT_EQ(host_.getParameter(0), 0.9f);
  EXPECT_EQ(text(host_, effGetParamDisplay, 1), "Noise");
  host_.dispatch(effSetProgram, 0, 0);
  // Values belong to a program, so the 0.75 set before the change is still there on return, while
  // program 3 showed its own 0.9.
  EXPECT_FLOAT_EQ(host_.getParameter(0), 0.75f);
  EXPECT_EQ(text(host_, effGetParamDisplay, 0), "75");

  host_.setParameter(0, 7.0f);
  EXPECT_FLOAT_EQ(host_.getParameter(0), 1.0f);
  // Index 5 does not exist: setting it is ignored and reading it gives 0.
  host_.setParameter(5, 0.5f);
  EXPECT_FLOAT_EQ(host_.getParameter(5), 0.0f);
}

TEST_F(HostedGeneratorTest, LongProgramNamesAreCutToTheirBuffer) {
  std::string longName(100, 'x');
  host_.dispatch(effSetProgramName, 0, 0, longName.data());
  EXPECT_EQ(text(host_, effGetProgramName), std::string(kVstMaxProgNameLen, 'x'));
}

TEST_F(HostedGeneratorTest, BankChunkRestoresEveryProgram) {
  void* data = nullptr;
  const VstIntPtr size = host_.dispatch(effGetChunk, 0, 0, &data);
  ASSERT_GT(size, 0);
  // Copied at once, because the pointer leads to memory inside the effect that a later effGetChunk
  // fills again.
  const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);

  host_.setParameter(0, 0.1f);
  host_.dispatch(effSetProgram, 0, 2);
  host_.setParameter(1, 0.0f);
  EXPECT_EQ(host_.dispatch(effSetChunk, 0, size, const_cast<char*>(bank.data())), 1);
  // The bank does not hold which program is current, so program 2 stays selected and shows its
  // factory shape of 1.0 again.
  EXPECT_FLOAT_EQ(host_.getParameter(1), 1.0f);
  host_.dispatch(effSetProgram, 0, 0);
  EXPECT_FLOAT_EQ(host_.getParameter(0), 0.3f);
}

TEST_F(HostedGeneratorTest, PresetChunkGoesToTheCurrentProgram) {
  host_.dispatch(effSetProgram, 0, 1);
  void* data = nullptr;
  const VstIntPtr size = host_.dispatch(effGetChunk, 1, 0, &data);
  ASSERT_GT(size, 0);
  const std::vector<char> preset(static_cast<char*>(data), static_cast<char*>(data) + size);
  host_.dispatch(effSetProgram, 0, 2);
  EXPECT_EQ(host_.dispatch(effSetChunk, 1, size, const_cast<char*>(preset.data())), 1);
  // The preset was taken from program 1 and applied while program 2 was current, so the name moves
  // along with the values.
  EXPECT_EQ(text(host_, effGetProgramName), "Loud Sine");
  EXPECT_FLOAT_EQ(host_.getParameter(1), 0.0f);
}

TEST_F(HostedGeneratorTest, DamagedChunksChangeNothing) {
  void* data = nullptr;
  const VstIntPtr size = host_.dispatch(effGetChunk, 0, 0, &data);
  std::vector<char> good(static_cast<char*>(data), static_cast<char*>(data) + size);
  std::vector<char> wrongMagic = good;
  wrongMagic[0] ^= 0x55;
  std::vector<char> garbage(size, '\x7f');
  const struct {
    const char* what;
    std::vector<char> bytes;
    // Kept apart from bytes so that a case can announce fewer bytes than its buffer really holds.
    VstIntPtr size;
    VstInt32 isPreset;
  } cases[] = {
      {"truncated", good, size / 2, 0},
      {"one byte", good, 1, 0},
      {"empty", good, 0, 0},
      {"wrong magic", wrongMagic, size, 0},
      {"garbage", garbage, size, 0},
      {"bank given as preset", good, size, 1},
  };
  // Differs from the factory level of 0.3 stored in the chunk, so even a partly applied chunk
  // would show.
  host_.setParameter(0, 0.5f);
  for (const auto& c : cases) {
    EXPECT_EQ(host_.dispatch(effSetChunk, c.isPreset, c.size, const_cast<char*>(c.bytes.data())), 0)
        << c.what;
    EXPECT_FLOAT_EQ(host_.getParameter(0), 0.5f) << c.what;
    EXPECT_EQ(text(host_, effGetProgramName), "Soft Sine") << c.what;
  }
}

TEST_F(HostedGeneratorTest, NoteSoundsOnlyWhileHeld) {
  host_.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(render(256), 0.0f);
  // Key 69 is 440 Hz, so 4800 frames at 48000 Hz hold 44 full periods and the sine comes close to
  // its top. The expected peak is level times velocity, 0.3 * 100 / 127, about 0.236.
  EXPECT_NEAR(render(4800, 69), 0.3f * 100.0f / 127.0f, 0.01f);

  VstMidiEvent off{kVstMidiType, sizeof(VstMidiEvent), 0, 0, 0, 0, {}, 0, 0, 0, 0};
  off.midiData[0] = static_cast<char>(0x80);
  off.midiData[1] = 69;
  VstEvents events{1, 0, {reinterpret_cast<VstEvent*>(&off), nullptr}};
  host_.dispatch(effProcessEvents, 0, 0, &events);
  // Without a note render() sends no events, so the queued note-off is kept. It applies at frame 0
  // and the whole block is silent.
  EXPECT_EQ(render(256), 0.0f);
}

TEST(HostedGeneratorExports, ExportsOnlyTheEntryPoints) {
  FILE* pipe = popen(("nm -D --defined-only " + kGenerator).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string entry(line);
    entry.erase(entry.find_last_not_of("\n") + 1);
    // The symbol name is the last field of a line from nm, so the text after the last space is
    // kept.
    symbols.push_back(entry.substr(entry.find_last_of(' ') + 1));
  }
  // A status of 0 shows that nm itself succeeded, so a failed command is not taken for a library
  // with the wrong symbols.
  ASSERT_EQ(pclose(pipe), 0);
  std::sort(symbols.begin(), symbols.end());
  EXPECT_EQ(symbols, (std::vector<std::string>{"VSTPluginMain", "main"}));
}

}  // namespace
