// An effect with one fault for each kind of check, so that each check is seen to catch its fault:
// it crashes on one-frame blocks, gives subnormal output at 48 kHz and NaN at 96 kHz, overruns its
// program name buffer, forgets its chunks and hangs on a chunk it did not write.
#include <cstring>
#include <limits>

#include "platform/vst/audio_effect_x.h"
#include "platform/vst/plugin_entry.h"

namespace {

class FaultyEffect : public AudioEffectX {
 public:
  explicit FaultyEffect(audioMasterCallback host) : AudioEffectX(host, 2, 1) {
    setNumInputs(1);
    setNumOutputs(1);
    canProcessReplacing();
    programsAreChunks();
  }

  void getProgramName(char* name) override {
    std::strcpy(name, "a name far longer than 24 characters");
  }
  void setParameter(VstInt32 index, float value) override {
    if (index == 0) {
      value_ = value;
    }
  }
  float getParameter(VstInt32 index) override { return index == 0 ? value_ : 0.0f; }

  VstInt32 getChunk(void** data, bool) override {
    *data = chunk_;
    return sizeof chunk_;
  }
  VstInt32 setChunk(void*, VstInt32 byteSize, bool) override {
    while (byteSize != static_cast<VstInt32>(sizeof chunk_)) {
      volatile int spin = 0;
      (void)spin;
    }
    return 1;
  }

  void process(float** inputs, float** outputs, VstInt32 frames) override {
    render(inputs, outputs, frames);
  }
  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
    render(inputs, outputs, frames);
  }

 private:
  void render(float** inputs, float** outputs, VstInt32 frames) {
    if (frames == 1) {
      volatile int* nowhere = nullptr;
      *nowhere = 1;
    }
    const bool subnormal = getSampleRate() == 48000.0f;
    const bool nan = getSampleRate() == 96000.0f;
    for (VstInt32 i = 0; i < frames; ++i) {
      outputs[0][i] = 0.5f * inputs[0][i];
    }
    if (subnormal) {
      outputs[0][frames / 2] = std::numeric_limits<float>::denorm_min();
    } else if (nan) {
      outputs[0][frames / 2] = std::numeric_limits<float>::quiet_NaN();
    }
  }

  float value_ = 0.25f;
  char chunk_[16] = {};
};

AudioEffect* createFaultyEffect(audioMasterCallback host) { return new FaultyEffect(host); }

}  // namespace

OV_VST_PLUGIN_ENTRY(createFaultyEffect)
