// ovhost's host object: answers a plug-in's requests like a plain host with a running transport,
// and wraps the calls the commands make.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst/hosted_effect.h"

namespace ovhost {

class Host : public ov::vst::HostedEffect {
 public:
  ~Host() override { unload(); }

  // Loads the library by its absolute path and opens the effect. Throws ov::vst::LoadError.
  void open(const std::string& path);
  const AEffect& record() const { return *effect(); }
  bool isSynth();

  void configure(double sampleRate, VstInt32 blockSize);
  void resume() { dispatch(effMainsChanged, 0, 1); }
  void suspend() { dispatch(effMainsChanged, 0, 0); }
  // One block by processReplacing, or by process into cleared outputs when the effect cannot
  // replace; the transport moves on by frames.
  void processBlock(float** inputs, float** outputs, VstInt32 frames);
  void sendEvents(VstEvents* events) { dispatch(effProcessEvents, 0, 0, events); }

  // A text answer, read from a zeroed buffer far larger than any convention asks for.
  std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0);
  // Each program's name, by index where the plug-in answers that, else by selecting it; the
  // current program is selected again afterwards.
  std::vector<std::string> programNames();

  // The audioMasterAutomate calls the plug-in made, by parameter index.
  struct Automation {
    int count = 0;
    float last = 0.0f;
  };
  std::map<VstInt32, Automation> automations() const;

 protected:
  VstIntPtr handleHostCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) override;

 private:
  std::atomic<double> sampleRate_{44100.0};
  std::atomic<VstInt32> blockSize_{512};
  double position_ = 0.0;  // frames since the last resume
  VstTimeInfo time_{};
  mutable std::mutex automationMutex_;  // a plug-in may automate from any thread
  std::map<VstInt32, Automation> automations_;
};

}  // namespace ovhost
