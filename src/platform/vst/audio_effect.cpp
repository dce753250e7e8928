/*
 * Turns a host's calls through the AEffect record into method calls on the AudioEffect that the
 * record's object field points to. Opcodes enter at dispatchEntry, which takes the effect's lock
 * for all but effProcessEvents, and go on to dispatcher and, for the editor's, to dispatchEditor.
 * Audio and parameter calls have entry points of their own that take no lock. No entry point lets
 * an exception through to the host, and effClose deletes the effect, after which its record is
 * gone too.
 */
#include "platform/vst/audio_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
  // Leaves whatever is not set below at zero: no flags, no delay and a null
  // processDoubleReplacing.
  std::memset(&cEffect, 0, sizeof cEffect);
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = &AudioEffect::dispatchEntry;
  cEffect.process = &AudioEffect::processEntry;
  cEffect.setParameter = &AudioEffect::setParameterEntry;
  cEffect.getParameter = &AudioEffect::getParameterEntry;
  cEffect.processReplacing = &AudioEffect::processReplacingEntry;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  // The way back from the record to this object. The host keeps the record's address, so the
  // effect has to stay where it was built.
  cEffect.object = this;
  cEffect.uniqueID = vstFourCharCode('N', 'o', 'E', 'f');
  cEffect.version = 1;
}

AudioEffect::~AudioEffect() = default;

// The cast is right only because object was stored as an AudioEffect pointer; storing one to a
// derived class could give another address.
AudioEffect* AudioEffect::fromAeffect(AEffect* effect) {
  return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

// Replaces the editor held so far. The flag follows the pointer, so passing null also tells the
// host there is no editor.
void AudioEffect::setEditor(std::unique_ptr<AEffEditor> newEditor) {
  editor = std::move(newEditor);
  setFlag(effFlagsHasEditor, editor != nullptr);
}

// Both copies must agree: the host reads the record's, and effSetProgram is checked against the
// effect's own.
void AudioEffect::setNumPrograms(VstInt32 count) {
  numPrograms = count;
  cEffect.numPrograms = count;
}

void AudioEffect::setNumParams(VstInt32 count) {
  numParams = count;
  cEffect.numParams = count;
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
  if (state) {
    cEffect.flags |= flag;
  } else {
    // Clears this flag alone: 17 without effFlagsHasEditor becomes 16.
    cEffect.flags &= ~flag;
  }
}

// Without a host callback the answer is 0, which a caller cannot tell from a host that answered 0.
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() {
  return static_cast<VstInt32>(callHost(audioMasterVersion));
}

// The value is set before the host is told, so a host that reads the parameter back during the
// call gets the new one.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

namespace {

// Opcodes that read or write through ptr; a null ptr answers 0 before any method runs.
bool needsPointer(VstInt32 opcode) {
  // effEditOpen and effSetChunk are left out on purpose of their null cases: the editor is given
  // the parent as it came, and an empty chunk may have no data. An opcode whose handler writes
  // through ptr belongs in this list.
  switch (opcode) {
    case effSetProgramName:
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effEditGetRect:
    case effGetChunk:
    case effProcessEvents:
    case effString2Parameter:
    case effGetProgramNameIndexed:
    case effGetInputProperties:
    case effGetOutputProperties:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
    case effCanDo:
      return true;
    default:
      return false;
  }
}

}  // namespace

// To be asked before narrowing: 4294967297 cast to 32 bits would pass for 1.
bool AudioEffect::fitsInt32(VstIntPtr value) {
  return value >= std::numeric_limits<VstInt32>::min() &&
         value <= std::numeric_limits<VstInt32>::max();
}

// Also refuses NaN and infinity, which a host could pass in opt.
bool AudioEffect::isUsableSampleRate(float rate) { return std::isfinite(rate) && rate >= 1.0f; }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effSetProgram:
      // Compared at full width, before the cast; 4294967296 would otherwise select program 0.
      if (value >= 0 && value < numPrograms) {
        setProgram(static_cast<VstInt32>(value));
      }
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      setProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetProgramName:
      getProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetParamLabel:
      getParameterLabel(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamDisplay:
      getParameterDisplay(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamName:
      getParameterName(index, static_cast<char*>(ptr));
      return 0;
    case effSetSampleRate:
      // A refused rate leaves the earlier one in force, and the host gets the same 0 either way.
      if (isUsableSampleRate(opt)) {
        setSampleRate(opt);
      }
      return 0;
    case effSetBlockSize:
      if (value > 0 && fitsInt32(value)) {
        setBlockSize(static_cast<VstInt32>(value));
      }
      return 0;
    case effMainsChanged:
      if (value != 0) {
        resume();
      } else {
        suspend();
      }
      return 0;
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
    case effEditTop:
    case effEditSleep:
      return dispatchEditor(opcode, ptr);
    case effIdentify:
      return kEffectIdentify;
    case effGetChunk:
      return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
      // Null data is accepted only with a length of 0; negative lengths and those beyond 32 bits
      // never reach setChunk.
      if (value < 0 || !fitsInt32(value) || (ptr == nullptr && value != 0)) {
        return 0;
      }
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}

// Without an editor each of these opcodes answers 0.
VstIntPtr AudioEffect::dispatchEditor(VstInt32 opcode, void* ptr) {
  if (!editor) {
    return 0;
  }
  switch (opcode) {
    case effEditGetRect:
      return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
      return editor->open(ptr) ? 1 : 0;
    case effEditClose:
      editor->close();
      return 0;
    case effEditIdle:
      editor->idle();
      return 0;
    case effEditTop:
      editor->top();
      return 0;
    case effEditSleep:
      editor->sleep();
      return 0;
    default:
      return 0;
  }
}

VstIntPtr AudioEffect::dispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                     VstIntPtr value, void* ptr, float opt) {
  AudioEffect* self = fromAeffect(effect);
  if (self == nullptr || (ptr == nullptr && needsPointer(opcode))) {
    return 0;
  }
  // The host calls through a plain function pointer and cannot be expected to handle a C++
  // exception.
  try {
    if (opcode == effClose) {
      // The host's close ends the effect's life; the lock must be gone before the object is.
      try {
        // This inner try keeps a throw from close from skipping the delete below.
        std::lock_guard lock(self->dispatchMutex);
        self->close();
      } catch (...) {
      }
      delete self;
      return 1;
    }
    if (opcode == effProcessEvents) {
      // Sent on the audio thread, which never waits for the window thread's lock.
      return self->dispatcher(opcode, index, value, ptr, opt);
    }
    std::lock_guard lock(self->dispatchMutex);
    return self->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

namespace {

// Null channels are skipped, and a negative count writes nothing, as std::fill_n does for counts
// below 1.
void clearOutputs(const AEffect& record, float** outputs, VstInt32 sampleFrames) {
  if (outputs == nullptr) {
    return;
  }
  for (VstInt32 channel = 0; channel < record.numOutputs; ++channel) {
    if (outputs[channel] != nullptr) {
      std::fill_n(outputs[channel], sampleFrames, 0.0f);
    }
  }
}

}  // namespace

// A call of no frames (or a negative count, taken as none) still reaches the effect: the events
// the host gave before it are valid only until it returns, so the effect takes them there.
void AudioEffect::processEntry(AEffect* effect, float** inputs, float** outputs,
                               VstInt32 sampleFrames) {
  AudioEffect* self = fromAeffect(effect);
  if (self == nullptr) {
    return;
  }
  try {
    self->process(inputs, outputs, std::max(sampleFrames, 0));
  } catch (...) {
    // Accumulating: adding nothing is the quiet answer.
  }
}

void AudioEffect::processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                        VstInt32 sampleFrames) {
  AudioEffect* self = fromAeffect(effect);
  if (self == nullptr) {
    return;
  }
  try {
    // Only the effect sees the count raised to 0; the handler below passes on the host's own.
    self->processReplacing(inputs, outputs, std::max(sampleFrames, 0));
  } catch (...) {
    // A throw may leave the buffers half written or holding old sound, so they are silenced.
    clearOutputs(self->cEffect, outputs, sampleFrames);
  }
}

void AudioEffect::setParameterEntry(AEffect* effect, VstInt32 index, float value) {
  AudioEffect* self = fromAeffect(effect);
  if (self == nullptr) {
    return;
  }
  try {
    // The index and value go on as the host sent them, without the lock.
    self->setParameter(index, value);
  } catch (...) {
  }
}

float AudioEffect::getParameterEntry(AEffect* effect, VstInt32 index) {
  AudioEffect* self = fromAeffect(effect);
  if (self == nullptr) {
    return 0.0f;
  }
  try {
    return self->getParameter(index);
  } catch (...) {
    // The same answer as for a missing effect, so a failure looks like a parameter at 0.
    return 0.0f;
  }
}
