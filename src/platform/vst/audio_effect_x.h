// VST 2 extensions of the effect base: events, program categories, pins, names, canDo and the
// calls an effect makes to its host.
#pragma once

#include "platform/vst/audio_effect.h"

class AudioEffectX : public AudioEffect {
 public:
  AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt) override;

  // Host events for the next processing call; they are valid only until it returns.
  virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }

  virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
  virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }
  virtual VstInt32 getNumCategories() { return 1; }
  virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) {
    return false;
  }
  virtual bool copyProgram(VstInt32 /*destination*/) { return false; }
  virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) {
    return false;
  }
  virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) {
    return false;
  }
  virtual VstPlugCategory getPlugCategory();
  // Goes through setBlockSize and setSampleRate, so overrides of those see this call too.
  virtual bool setBlockSizeAndSampleRate(VstInt32 size, float rate);

  virtual bool getEffectName(char* /*name*/) { return false; }
  virtual bool getVendorString(char* /*text*/) { return false; }
  virtual bool getProductString(char* /*text*/) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }
  // 1 yes, -1 no, 0 do not know.
  virtual VstInt32 canDo(char* /*text*/) { return 0; }
  virtual VstInt32 fxIdle() { return 0; }
  virtual VstInt32 getVstVersion() { return 2300; }

  void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }

  // Calls to the host; each answers the host's reply (0 or null without a host).
  bool wantEvents(VstInt32 filter = 1);
  bool needIdle();
  bool updateDisplay();
  bool sendVstEventsToHost(VstEvents* events);
  VstTimeInfo* getTimeInfo(VstInt32 filter);

 private:
  VstIntPtr dispatchNamed(VstInt32 opcode, char* text);
};
