/*
 * Loads a plug-in, drives it block by block and answers the questions it asks back. configure
 * stores the rate and block size and rewinds the transport; processBlock then describes the
 * current position in time_, runs the effect and moves on. handleHostCallback answers from those
 * same fields, so the plug-in sees the transport of the block in hand. Rate and block size are
 * atomic and the automation map is locked, because callbacks may come from other threads than the
 * one processing.
 */
#include "ovhost/host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "platform/vst/vst_text.h"

namespace ovhost {

namespace {

constexpr double kTempo = 120.0;
constexpr VstInt32 kMaxProgramsListed = 1 << 16;

}  // namespace

void Host::open(const std::string& path) {
  // A bare file name would send dlopen searching the system's library folders.
  load(std::filesystem::absolute(path).string());
  dispatch(effOpen);
}

bool Host::isSynth() {
  // Either sign is enough; the category is asked for only when the flag is missing.
  return (record().flags & effFlagsIsSynth) != 0 || dispatch(effGetPlugCategory) == kPlugCategSynth;
}

// The fields are set before the dispatches, so a plug-in that asks for the rate or block size
// during them gets the new values. The position goes back to zero here, not in resume.
void Host::configure(double sampleRate, VstInt32 blockSize) {
  sampleRate_ = sampleRate;
  blockSize_ = blockSize;
  position_ = 0.0;
  dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  dispatch(effSetBlockSize, 0, blockSize);
}

void Host::processBlock(float** inputs, float** outputs, VstInt32 frames) {
  const double rate = sampleRate_.load();
  // At 120 beats a minute one second is two quarter notes, so frame 44100 at 44100 Hz is at 2.0.
  const double quarterNotes = position_ / rate * kTempo / 60.0;
  time_ = {};
  time_.samplePos = position_;
  time_.sampleRate = rate;
  time_.ppqPos = quarterNotes;
  time_.tempo = kTempo;
  // Rounds down to a whole bar of four quarter notes: 6.5 gives 4.0.
  time_.barStartPos = std::floor(quarterNotes / 4.0) * 4.0;
  time_.timeSigNumerator = 4;
  time_.timeSigDenominator = 4;
  time_.flags =
      kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
  if ((record().flags & effFlagsCanReplacing) != 0) {
    processReplacing(inputs, outputs, frames);
  } else {
    // process adds to what the buffers hold, so they are cleared first; processReplacing
    // overwrites them.
    for (VstInt32 channel = 0; channel < record().numOutputs; ++channel) {
      std::fill_n(outputs[channel], frames, 0.0f);
    }
    process(inputs, outputs, frames);
  }
  // Moved on only after the call, so that time_ gives the block's first frame.
  position_ += frames;
}

std::string Host::text(VstInt32 opcode, VstInt32 index, VstIntPtr value) {
  std::array<char, 1024> buffer{};
  dispatch(opcode, index, value, buffer.data());
  // Ends the text even if the plug-in filled the whole buffer.
  buffer.back() = '\0';
  return buffer.data();
}

std::vector<std::string> Host::programNames() {
  // A negative count becomes 0 and a huge one is cut to 65536, as the number comes from the
  // plug-in.
  const VstInt32 count = std::clamp(record().numPrograms, 0, kMaxProgramsListed);
  const VstIntPtr current = dispatch(effGetProgram);
  bool selected = false;
  std::vector<std::string> names;
  for (VstInt32 program = 0; program < count; ++program) {
    std::array<char, 1024> buffer{};
    if (dispatch(effGetProgramNameIndexed, program, -1, buffer.data()) != 1) {
      dispatch(effSetProgram, 0, program);
      dispatch(effGetProgramName, 0, 0, buffer.data());
      selected = true;
    }
    buffer.back() = '\0';
    names.emplace_back(buffer.data());
  }
  // A plug-in that answered every name by index never has its program set.
  if (selected) {
    dispatch(effSetProgram, 0, current);
  }
  return names;
}

std::map<VstInt32, Host::Automation> Host::automations() const {
  // The copy is made under the lock, so the caller can walk it while the plug-in goes on
  // automating.
  const std::lock_guard lock(automationMutex_);
  return automations_;
}

VstIntPtr Host::handleHostCallback(VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/,
                                   void* ptr, float opt) {
  switch (opcode) {
    case audioMasterAutomate: {
      const std::lock_guard lock(automationMutex_);
      // The first call for an index creates its entry with a count of zero.
      Automation& automation = automations_[index];
      ++automation.count;
      automation.last = opt;
      return 0;
    }
    case audioMasterVersion:
      return 2300;
    case audioMasterWantMidi:
      return 1;
    case audioMasterGetTime:
      // The pointer stays good as long as this Host lives, but the next processBlock rewrites what
      // it points to.
      return reinterpret_cast<VstIntPtr>(&time_);
    case audioMasterGetSampleRate:
      return static_cast<VstIntPtr>(sampleRate_.load());
    case audioMasterGetBlockSize:
      return blockSize_.load();
    case audioMasterGetVendorString:
      copyVstString(static_cast<char*>(ptr), "Vardeno", kVstMaxVendorStrLen - 1);
      return 1;
    case audioMasterGetProductString:
      copyVstString(static_cast<char*>(ptr), "ovhost", kVstMaxProductStrLen - 1);
      return 1;
    case audioMasterGetVendorVersion:
      return 1;
    case audioMasterGetLanguage:
      return kVstLangEnglish;
    case audioMasterCanDo: {
      // A null question is read as empty text, which matches nothing and gets 0.
      const std::string_view asked = ptr != nullptr ? static_cast<const char*>(ptr) : "";
      return asked == "sendVstEvents" || asked == "sendVstMidiEvent" || asked == "sendVstTimeInfo"
                 ? 1
                 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace ovhost
