/*
 * Translates the host's numbered requests into typed virtual calls. The dispatcher narrows the
 * loose index, value, ptr and opt arguments to what each virtual expects, and folds bool answers
 * into 1 or 0. Opcodes without a case here fall through to the base dispatcher. The remaining
 * methods go the other way, through callHost.
 */
#include "platform/vst/audio_effect_x.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms,
                           VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
  switch (opcode) {
    case effProcessEvents:
      return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
      return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetNumProgramCategories:
      return getNumCategories();
    case effGetProgramNameIndexed:
      // The category arrives in a pointer-sized value. Without this check 0x100000001 would be cut
      // to 1 and name a wrong category.
      if (!fitsInt32(value)) {
        return 0;
      }
      return getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr))
                 ? 1
                 : 0;
    case effCopyProgram:
      return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
      return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
      return getPlugCategory();
    case effSetBlockSizeAndSampleRate:
      // Here value is the block size and opt the rate. A size of 0 or a NaN rate answers 0 before
      // either setter runs, so the old settings stay whole.
      if (value <= 0 || !fitsInt32(value) || !isUsableSampleRate(opt)) {
        return 0;
      }
      return setBlockSizeAndSampleRate(static_cast<VstInt32>(value), opt) ? 1 : 0;
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
    case effCanDo:
      return dispatchNamed(opcode, static_cast<char*>(ptr));
    case effGetVendorVersion:
      return getVendorVersion();
    case effIdle:
      return fxIdle();
    case effGetVstVersion:
      return getVstVersion();
    default:
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

VstIntPtr AudioEffectX::dispatchNamed(VstInt32 opcode, char* text) {
  switch (opcode) {
    case effGetEffectName:
      return getEffectName(text) ? 1 : 0;
    case effGetVendorString:
      return getVendorString(text) ? 1 : 0;
    case effGetProductString:
      return getProductString(text) ? 1 : 0;
    // Passed on unchanged, because a -1 for "no" would be lost if it were folded to 1 or 0 like
    // the names above.
    case effCanDo:
      return canDo(text);
    default:
      return 0;
  }
}

// Answers from the flag that isSynth sets in the record, so an effect of another kind must
// override this to be listed as such.
VstPlugCategory AudioEffectX::getPlugCategory() {
  return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

// The size is set before the rate, so an override of setSampleRate already sees the new block size
// when it runs.
bool AudioEffectX::setBlockSizeAndSampleRate(VstInt32 size, float rate) {
  setBlockSize(size);
  setSampleRate(rate);
  return true;
}

bool AudioEffectX::wantEvents(VstInt32 filter) {
  return callHost(audioMasterWantMidi, 0, filter) != 0;
}

bool AudioEffectX::needIdle() { return callHost(audioMasterNeedIdle) != 0; }

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

// Only a reply of exactly 1 counts as accepted, unlike the calls above, which take any non-zero
// reply.
bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

// The host's integer reply carries a pointer, so a reply of 0 becomes null and callers must check
// for it.
VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
  return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}
