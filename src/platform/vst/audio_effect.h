// Plug-in side base of a VST 2 effect: owns the AEffect record the host sees and turns the host's
// calls into virtual methods. The static entries behind the record catch every exception, so none
// reaches the host.
#pragma once

#include <memory>
#include <mutex>

#include "platform/vst/aeff_editor.h"
#include "platform/vst/aeffect.h"

class AudioEffect {
 public:
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  AEffect* getAeffect() { return &cEffect; }
  static AudioEffect* fromAeffect(AEffect* effect);

  // One host opcode; effClose and the locking are handled before this is reached.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}

  virtual void setProgram(VstInt32 program) { curProgram = program; }
  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgramName(char* /*name*/) {}
  virtual void getProgramName(char* name) { *name = '\0'; }

  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
  virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
  virtual void setParameterAutomated(VstInt32 index, float value);
  virtual void getParameterLabel(VstInt32 /*index*/, char* label) { *label = '\0'; }
  virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { *text = '\0'; }
  virtual void getParameterName(VstInt32 /*index*/, char* text) { *text = '\0'; }

  virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
  virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 size) { blockSize = size; }
  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }

  virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;

  // Takes the editor over; the record's has-editor flag follows whether there is one.
  void setEditor(std::unique_ptr<AEffEditor> newEditor);
  AEffEditor* getEditor() const { return editor.get(); }

  // Counts kept in this object and in the record alike.
  void setNumPrograms(VstInt32 count);
  void setNumParams(VstInt32 count);
  void setNumInputs(VstInt32 count) { cEffect.numInputs = count; }
  void setNumOutputs(VstInt32 count) { cEffect.numOutputs = count; }
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setVersion(VstInt32 version) { cEffect.version = version; }

  void hasVu(bool state = true) { setFlag(effFlagsHasVu, state); }
  void hasClip(bool state = true) { setFlag(effFlagsHasClip, state); }
  void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
  void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
  void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }

  // The host's VST version, 0 for a host without one.
  VstInt32 getMasterVersion();

 protected:
  void setFlag(VstInt32 flag, bool state);
  static bool fitsInt32(VstIntPtr value);
  // Finite and at least 1 Hz: below that a second of the engine's clock truncates to no sample,
  // and a rate that NaN or infinity would be is no rate.
  static bool isUsableSampleRate(float rate);
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);

  audioMasterCallback audioMaster;
  std::unique_ptr<AEffEditor> editor;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 1024;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram = 0;
  AEffect cEffect;

 private:
  VstIntPtr dispatchEditor(VstInt32 opcode, void* ptr);

  static VstIntPtr dispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                 void* ptr, float opt);
  static void processEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
  static void processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
  static void setParameterEntry(AEffect* effect, VstInt32 index, float value);
  static float getParameterEntry(AEffect* effect, VstInt32 index);

  // Serialises the host's non-audio calls, which Linux hosts make from more than one thread.
  // Recursive because a host may call back in while answering this effect's own request.
  std::recursive_mutex dispatchMutex;
};
