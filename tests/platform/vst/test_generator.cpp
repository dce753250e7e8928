// A small synth on our effect base, for driving the host side and real hosts: the last held MIDI
// note sounds as a sine or as noise. Two parameters, four programs, program and bank chunks.
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "platform/vst/audio_effect_x.h"
#include "platform/vst/plugin_entry.h"
#include "platform/vst/vst_text.h"

namespace {

// A synth that plays one note at a time. processEvents() queues the MIDI events of a block, and
// the next render() applies each at its frame and writes the samples, so events must arrive before
// the block they belong to. Parameter calls, names and sound all work on the program chosen by
// currentProgram_, whose values are atomic because other threads may set them. For chunks,
// programs are converted to plain records and back, and a chunk is checked before it changes a
// program.
enum Parameter : VstInt32 { kLevel, kShape, kParameterCount };
constexpr VstInt32 kProgramCount = 4;
constexpr VstInt32 kOutputCount = 2;
// The queue has a fixed size, so taking in notes allocates nothing. Events beyond this count in
// one call are dropped.
constexpr std::size_t kMaxPendingEvents = 2048;
// Serves as the effect's unique ID and as the mark at the start of each chunk.
constexpr VstInt32 kChunkMagic = vstFourCharCode('O', 'v', 'T', 'G');
// Compared for equality in readChunk, so a chunk with another version is refused.
constexpr VstInt32 kChunkVersion = 1;

// One program as it is stored in a chunk.
struct ProgramRecord {
  // The record is copied as raw bytes, so the order and size of its fields are part of the chunk
  // format. Program cannot be used for this because its values are atomics.
  char name[kVstMaxProgNameLen + 1];
  float values[kParameterCount];
};

struct ChunkHeader {
  VstInt32 magic;
  VstInt32 version;
  // Tells the two kinds of chunk apart: 4 for a bank, 1 for a preset.
  VstInt32 programCount;
};

struct BankChunk {
  ChunkHeader header;
  ProgramRecord programs[kProgramCount];
};

struct PresetChunk {
  ChunkHeader header;
  ProgramRecord program;
};

struct Program {
  char name[kVstMaxProgNameLen + 1] = {};
  // Set from any thread while the audio thread reads them.
  std::array<std::atomic<float>, kParameterCount> values{};
};

struct PendingNote {
  VstInt32 deltaFrames;
  unsigned char status;
  unsigned char key;
  unsigned char velocity;
};

// Brings a value into 0 to 1: 7.0 becomes 1.0 and -2.0 becomes 0.0. NaN and infinity give 0, and
// NaN needs the test because a clamp alone would let it through.
float sanitizedValue(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

class TestGenerator : public AudioEffectX {
 public:
  explicit TestGenerator(audioMasterCallback host)
      : AudioEffectX(host, kProgramCount, kParameterCount) {
    constexpr struct {
      std::string_view name;
      float level;
      float shape;
    } factory[kProgramCount] = {
        {"Soft Sine", 0.3f, 0.0f},
        {"Loud Sine", 0.9f, 0.0f},
        {"Soft Noise", 0.3f, 1.0f},
        {"Loud Noise", 0.9f, 1.0f},
    };
    for (VstInt32 i = 0; i < kProgramCount; ++i) {
      copyVstString(programs_[i].name, factory[i].name, kVstMaxProgNameLen);
      programs_[i].values[kLevel] = factory[i].level;
      programs_[i].values[kShape] = factory[i].shape;
    }
    setNumInputs(0);
    setNumOutputs(kOutputCount);
    setUniqueID(kChunkMagic);
    isSynth();
    canProcessReplacing();
    programsAreChunks();
  }

  void setProgram(VstInt32 program) override {
    if (program >= 0 && program < kProgramCount) {
      // The index is kept twice: current() reads the atomic, also on the audio thread, while
      // curProgram belongs to the base class. Both must change together, as getProgram is not
      // overridden here.
      currentProgram_.store(program);
      curProgram = program;
    }
  }
  void setProgramName(char* name) override {
    copyVstString(current().name, boundedText(name), kVstMaxProgNameLen);
  }
  void getProgramName(char* name) override {
    copyVstString(name, current().name, kVstMaxProgNameLen);
  }
  bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) override {
    if (index < 0 || index >= kProgramCount) {
      return false;
    }
    copyVstString(text, programs_[index].name, kVstMaxProgNameLen);
    return true;
  }
  bool copyProgram(VstInt32 destination) override {
    if (destination < 0 || destination >= kProgramCount) {
      return false;
    }
    Program& target = programs_[destination];
    std::memcpy(target.name, current().name, sizeof target.name);
    // Atomics cannot be assigned as an array, so the values are copied one at a time.
    for (VstInt32 i = 0; i < kParameterCount; ++i) {
      target.values[i].store(current().values[i].load());
    }
    return true;
  }

  void setParameter(VstInt32 index, float value) override {
    // A value that is not finite is ignored and the old one stays. Without this test
    // sanitizedValue would set the parameter to 0.
    if (index >= 0 && index < kParameterCount && std::isfinite(value)) {
      current().values[index].store(sanitizedValue(value));
    }
  }
  float getParameter(VstInt32 index) override {
    return index >= 0 && index < kParameterCount ? current().values[index].load() : 0.0f;
  }
  void getParameterName(VstInt32 index, char* text) override {
    copyVstString(text,
                  index == kLevel   ? "Level"
                  : index == kShape ? "Shape"
                                    : "",
                  kVstMaxParamStrLen);
  }
  void getParameterLabel(VstInt32 index, char* text) override {
    copyVstString(text, index == kLevel ? "%" : "", kVstMaxParamStrLen);
  }
  void getParameterDisplay(VstInt32 index, char* text) override {
    if (index == kShape) {
      copyVstString(text, isNoise() ? "Noise" : "Sine", kVstMaxParamStrLen);
    } else if (index == kLevel) {
      char digits[16];
      // The level is shown as a whole percentage, so 0.3 gives 30. to_chars writes no terminator,
      // which is why the text is cut at result.ptr.
      const auto result =
          std::to_chars(digits, digits + sizeof digits, std::lround(getParameter(kLevel) * 100.0f));
      copyVstString(text, std::string_view(digits, result.ptr - digits), kVstMaxParamStrLen);
    } else {
      *text = '\0';
    }
  }

  // The caller gets a pointer to a member and not a copy. The bytes stay valid until the next call
  // for the same kind of chunk or until the effect is deleted.
  VstInt32 getChunk(void** data, bool isPreset) override {
    if (isPreset) {
      presetChunk_ = {header(1), record(current())};
      *data = &presetChunk_;
      return sizeof presetChunk_;
    }
    bankChunk_.header = header(kProgramCount);
    for (VstInt32 i = 0; i < kProgramCount; ++i) {
      bankChunk_.programs[i] = record(programs_[i]);
    }
    *data = &bankChunk_;
    return sizeof bankChunk_;
  }
  // Accepts only a chunk of exactly the size and header this effect writes.
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override {
    if (isPreset) {
      PresetChunk chunk;
      if (!readChunk(data, byteSize, chunk, 1)) {
        return 0;
      }
      apply(chunk.program, current());
      return 1;
    }
    // Read into a local first, so a refused bank leaves all programs as they were.
    BankChunk chunk;
    if (!readChunk(data, byteSize, chunk, kProgramCount)) {
      return 0;
    }
    for (VstInt32 i = 0; i < kProgramCount; ++i) {
      apply(chunk.programs[i], programs_[i]);
    }
    return 1;
  }

  // Forgets the held note and the queue, so nothing from before a pause sounds again, and asks the
  // host for MIDI each time.
  void resume() override {
    note_ = -1;
    pendingCount_ = 0;
    wantEvents();
  }
  VstInt32 processEvents(VstEvents* events) override {
    // The queue is replaced and not extended, so the events of one block must come in a single
    // call.
    pendingCount_ = 0;
    for (VstInt32 i = 0; i < events->numEvents && pendingCount_ < kMaxPendingEvents; ++i) {
      const VstEvent* event = vstEventAt(*events, i);
      if (event == nullptr || event->type != kVstMidiType) {
        continue;
      }
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
      pending_[pendingCount_++] = {midi->deltaFrames, static_cast<unsigned char>(midi->midiData[0]),
                                   static_cast<unsigned char>(midi->midiData[1]),
                                   static_cast<unsigned char>(midi->midiData[2])};
    }
    return 1;
  }
  void process(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) override {
    render(outputs, sampleFrames, true);
  }
  void processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) override {
    render(outputs, sampleFrames, false);
  }

  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override {
    if (index < 0 || index >= kOutputCount) {
      return false;
    }
    std::memset(properties, 0, sizeof *properties);
    // The limit passed to copyVstString leaves out the terminator, so one is subtracted to make
    // the text fit its array.
    copyVstString(properties->label, index == 0 ? "Left" : "Right", kVstMaxLabelLen - 1);
    copyVstString(properties->shortLabel, index == 0 ? "L" : "R", kVstMaxShortLabelLen - 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
  }
  bool getEffectName(char* name) override {
    copyVstString(name, "Orvanta Test Generator", kVstMaxEffectNameLen - 1);
    return true;
  }
  bool getVendorString(char* text) override {
    copyVstString(text, "Vardeno", kVstMaxVendorStrLen - 1);
    return true;
  }
  bool getProductString(char* text) override {
    copyVstString(text, "Orvanta Test Generator", kVstMaxProductStrLen - 1);
    return true;
  }
  VstInt32 getVendorVersion() override { return 1; }
  VstInt32 canDo(char* text) override {
    const std::string_view asked = boundedText(text);
    return asked == "receiveVstEvents" || asked == "receiveVstMidiEvent" ? 1 : 0;
  }

 private:
  // The index needs no check, because setProgram stores only values within range.
  Program& current() { return programs_[currentProgram_.load()]; }
  // Shape is a continuous value cut in two at the middle, and 0.5 itself already means noise.
  bool isNoise() { return current().values[kShape].load() >= 0.5f; }

  // A host's text, read no further than a name could reasonably be.
  static std::string_view boundedText(const char* text) {
    return std::string_view(text, strnlen(text, 256));
  }

  static ChunkHeader header(VstInt32 programCount) {
    return {kChunkMagic, kChunkVersion, programCount};
  }
  static ProgramRecord record(const Program& program) {
    ProgramRecord result{};
    std::memcpy(result.name, program.name, sizeof result.name);
    for (VstInt32 i = 0; i < kParameterCount; ++i) {
      result.values[i] = program.values[i].load();
    }
    return result;
  }
  static void apply(const ProgramRecord& source, Program& target) {
    // The stored name may fill its array without a terminator, so its length is bounded by the
    // array. The values are sanitised too, since a matching header says nothing about the numbers
    // behind it.
    copyVstString(target.name,
                  std::string_view(source.name, strnlen(source.name, sizeof source.name)),
                  kVstMaxProgNameLen);
    for (VstInt32 i = 0; i < kParameterCount; ++i) {
      target.values[i].store(sanitizedValue(source.values[i]));
    }
  }
  template <typename Chunk>
  static bool readChunk(const void* data, VstInt32 byteSize, Chunk& chunk, VstInt32 programCount) {
    // The size is tested before the copy, so memcpy reads exactly the bytes the host announced.
    // The chunk is filled even when its header is then refused, so callers must not use it after
    // false.
    if (byteSize != static_cast<VstInt32>(sizeof chunk)) {
      return false;
    }
    std::memcpy(&chunk, data, sizeof chunk);
    return chunk.header.magic == kChunkMagic && chunk.header.version == kChunkVersion &&
           chunk.header.programCount == programCount;
  }

  void handle(const PendingNote& event) {
    // The low four bits hold the channel and are dropped, so 0x93 is treated as 0x90 and notes are
    // heard on all channels.
    const unsigned kind = event.status & 0xF0u;
    // A note-on with velocity 0 is a note-off in MIDI and falls through to the next branch. A new
    // note simply takes the place of the held one, and releasing it does not bring the earlier one
    // back.
    if (kind == 0x90 && event.velocity > 0) {
      note_ = event.key & 0x7F;
      velocity_ = static_cast<float>(event.velocity & 0x7F) / 127.0f;
    } else if ((kind == 0x80 || kind == 0x90) && (event.key & 0x7F) == note_) {
      // Only the release of the sounding key counts: after pressing 60 and then 64, releasing 60
      // leaves 64 playing.
      note_ = -1;
    } else if (kind == 0xB0 && event.key == 123) {
      // Controller 123 is the MIDI message for all notes off. For a controller event the key field
      // holds the controller number.
      note_ = -1;
    }
  }

  // A 32-bit xorshift step, scaled from the unsigned range to -1 to 1: a state of 2^31 gives 0.
  // The state must never be 0, because the shifts and XORs would then yield 0 forever.
  float nextNoise() {
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    return static_cast<float>(noiseState_) / 2147483648.0f - 1.0f;
  }

  void render(float** outputs, VstInt32 frames, bool accumulate) {
    // Level and shape are read once for the block, so a change from another thread during the loop
    // is heard from the next block on.
    const float level = getParameter(kLevel);
    const bool noise = isNoise();
    std::size_t next = 0;
    for (VstInt32 frame = 0; frame < frames; ++frame) {
      // A loop, so that several events on one frame are all applied before its sample is made.
      // Events are taken in queue order, so one with a later time holds back those queued behind
      // it.
      while (next < pendingCount_ && pending_[next].deltaFrames <= frame) {
        handle(pending_[next++]);
      }
      float sample = 0.0f;
      if (note_ >= 0) {
        // Twelve keys make an octave and double the frequency: 69 gives 440 Hz and 81 gives 880
        // Hz.
        const double frequency = 440.0 * std::exp2((note_ - 69) / 12.0);
        // The phase counts in periods and is wrapped to stay below 1, which keeps its precision
        // over long notes. It is a member, so the wave goes on without a jump from one block to
        // the next.
        phase_ = std::fmod(phase_ + frequency / getSampleRate(), 1.0);
        const float wave =
            noise ? nextNoise() : static_cast<float>(std::sin(2.0 * std::numbers::pi * phase_));
        sample = level * velocity_ * wave;
      }
      for (VstInt32 channel = 0; channel < kOutputCount; ++channel) {
        outputs[channel][frame] = accumulate ? outputs[channel][frame] + sample : sample;
      }
    }
    while (next < pendingCount_) {  // events timed past the block still take effect
      handle(pending_[next++]);
    }
    // Emptied so that a block without new events does not apply the old ones again.
    pendingCount_ = 0;
  }

  std::array<Program, kProgramCount> programs_;
  std::atomic<VstInt32> currentProgram_{0};
  BankChunk bankChunk_{};
  PresetChunk presetChunk_{};
  std::array<PendingNote, kMaxPendingEvents> pending_{};
  std::size_t pendingCount_ = 0;
  // Holds a key from 0 to 127, or -1 when no note is held.
  int note_ = -1;
  float velocity_ = 0.0f;
  double phase_ = 0.0;
  uint32_t noiseState_ = 0x12345678u;
};

AudioEffect* createTestGenerator(audioMasterCallback host) { return new TestGenerator(host); }

}  // namespace

// Placed outside the unnamed namespace because the entry points have to be visible from outside
// the library, while the code above stays internal to it.
OV_VST_PLUGIN_ENTRY(createTestGenerator)
