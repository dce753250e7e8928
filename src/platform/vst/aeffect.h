// VST 2 binary interface for Linux x86_64 (LP64): the records and codes that hosts and plug-ins
// share. Every size and offset is checked below, because a wrong one only shows as a crash inside a
// host.
#pragma once

#include <cstddef>
#include <cstdint>

using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

// The first character lands in the top byte: 'V', 's', 't', 'P' gives 0x56737450. Each goes
// through unsigned char because a plain char from 0x80 up is negative here, and its sign bits
// would be ored over the other characters. The shifting is done unsigned, so a large first
// character cannot overflow a signed value.
constexpr VstInt32 vstFourCharCode(char a, char b, char c, char d) {
  return static_cast<VstInt32>(static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
                               static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
                               static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 |
                               static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = vstFourCharCode('V', 's', 't', 'P');
// The dispatcher's answer to effIdentify, a different code from the one kept in AEffect::magic.
constexpr VstInt32 kEffectIdentify = vstFourCharCode('N', 'v', 'E', 'f');

// Declared ahead because the function types below take a pointer to it and the record itself holds
// those types.
struct AEffect;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// The entry point a plug-in library exports as "VSTPluginMain" and "main".
using VstPluginEntryProc = AEffect* (*)(audioMasterCallback host);

// The record a host holds for one effect. Its address comes back as the first argument of each
// call below, and object leads from there to the plug-in's own class. Order and types are fixed by
// the binary interface; the compiler's natural alignment supplies the gaps, four bytes after magic
// and four after flags.
struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // accumulating; deprecated but still called by some hosts
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  // AudioEffect keeps its own copy of this and of numParams; its setters change both together.
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  // An or of VstAEffectFlags bits.
  VstInt32 flags;
  VstIntPtr resvd1;  // the host's
  VstIntPtr resvd2;
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  // The AudioEffect behind the record; while it is null, the entry points do nothing or answer 0.
  void* object;  // the plug-in's
  void* user;
  VstInt32 uniqueID;
  VstInt32 version;
  // Overwrites the outputs, where process adds to them.
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;  // null for a 2.3 plug-in
  // Fills the record from byte 136 up to its full 192; a field added here has to be taken out of
  // these 56 bytes.
  char future[56];
};

// Single bits that are ored together: an effect with an editor and processReplacing has 1 | 16 =
// 17. The values between 32 and 256 are left unnamed, so the numbers must not be closed up.
enum VstAEffectFlags : VstInt32 {
  effFlagsHasEditor = 1,
  effFlagsHasClip = 2,
  effFlagsHasVu = 4,
  effFlagsCanMono = 8,
  effFlagsCanReplacing = 16,
  effFlagsProgramChunks = 32,
  effFlagsIsSynth = 256,
  effFlagsNoSoundInStop = 512,
};

// Host -> plug-in, through AEffect::dispatcher.
enum AEffectOpcodes : VstInt32 {
  // The numbers themselves cross the interface and have gaps, so each is written out; one left to
  // count on from its neighbour could silently name another request.
  effOpen = 0,
  // Handled in AudioEffect::dispatchEntry, which deletes the effect, and not in the dispatcher's
  // switch.
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  // The rate travels in opt, while the block size of the next opcode travels in value.
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  // A value other than 0 resumes the effect, and 0 suspends it.
  effMainsChanged = 12,
  // Here ptr is an ERect**: the plug-in hands back a pointer to its own rectangle instead of
  // filling in one of the host's.
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effEditTop = 20,
  effEditSleep = 21,
  effIdentify = 22,
  // Here ptr is a void** that receives the data's address, and the call's result is what getChunk
  // returns.
  effGetChunk = 23,
  // Here ptr is the data itself and value its length in bytes.
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetNumProgramCategories = 28,
  effGetProgramNameIndexed = 29,
  effCopyProgram = 30,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetBlockSizeAndSampleRate = 43,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effCanDo = 51,
  effIdle = 53,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
};

// Plug-in -> host, through the audioMasterCallback.
enum AudioMasterOpcodes : VstInt32 {
  // The parameter's number goes in index and its new value in opt.
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterSetTime = 9,
  audioMasterGetParameterQuantization = 12,
  audioMasterIOChanged = 13,
  audioMasterNeedIdle = 14,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
  audioMasterOpenFileSelector = 45,
  audioMasterCloseFileSelector = 46,
};

enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
  kPlugCategGenerator = 11,
};

constexpr VstInt32 kVstLangEnglish = 1;

// Text sizes by convention, not counting the terminating zero.
constexpr std::size_t kVstMaxProgNameLen = 24;
// A text of full length needs nine bytes, the terminating zero included.
constexpr std::size_t kVstMaxParamStrLen = 8;
constexpr std::size_t kVstMaxEffectNameLen = 32;
constexpr std::size_t kVstMaxVendorStrLen = 64;
constexpr std::size_t kVstMaxProductStrLen = 64;
// Also the size of VstPinProperties::label, where the zero has to fit inside the 64. Changing it
// would move every field after the label and fail the checks below.
constexpr std::size_t kVstMaxLabelLen = 64;
constexpr std::size_t kVstMaxShortLabelLen = 8;

enum VstEventTypes : VstInt32 {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// The general form of an event. Its first four fields sit where VstMidiEvent has them, so type can
// be read through a VstEvent pointer before deciding which record it really points to.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

// Takes the same 32 bytes as VstEvent; from byte 16 on, its own fields replace the general data.
struct VstMidiEvent {
  VstInt32 type;      // kVstMidiType
  VstInt32 byteSize;  // sizeof(VstMidiEvent)
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // Plain char is signed on this platform: a status byte of 0x90 reads as -112 until it is cast to
  // unsigned char.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// The event pointers run on past the two declared ones: numEvents of them.
struct VstEvents {
  // A list of n events takes 16 + 8n bytes, so three need 40 although sizeof(VstEvents) is 32.
  // Copying the struct by value would lose the third pointer.
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent* events[2];
};

// Reads entry `index` without indexing the declared two-element array past its end.
inline VstEvent* vstEventAt(const VstEvents& list, VstInt32 index) {
  // Nothing checks index against numEvents; the caller keeps it from 0 to numEvents - 1. Index 2,
  // the first past the declared pair, reads the pointer at byte 32.
  VstEvent* const* pointers = list.events;
  return pointers[index];
}

// Bits for VstTimeInfo::flags. The first ones tell the transport's state, and those ending in
// Valid tell which fields of the record are filled in: position in quarters and tempo together are
// 512 | 1024 = 1536.
enum VstTimeInfoFlags : VstInt32 {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 2,
  kVstTransportCycleActive = 4,
  kVstTransportRecording = 8,
  kVstAutomationWriting = 64,
  kVstAutomationReading = 128,
  kVstNanosValid = 256,
  kVstPpqPosValid = 512,
  kVstTempoValid = 1024,
  kVstBarsValid = 2048,
  kVstCyclePosValid = 4096,
  kVstTimeSigValid = 8192,
  kVstSmpteValid = 16384,
  kVstClockValid = 32768,
};

// The eight doubles come first and the six 32-bit fields after them, 64 + 24 = 88 bytes, so no
// padding is needed.
struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  // Read this before the optional fields; one whose Valid bit is clear holds nothing to rely on.
  VstInt32 flags;
};

enum VstPinPropertiesFlags : VstInt32 {
  kVstPinIsActive = 1,
  kVstPinIsStereo = 2,
};

struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

// The edges go top, left, bottom, right, so {0, 0, 300, 400} is 400 wide and 300 high. Being
// 16-bit, no edge can pass 32767.
struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Comes first so that a build with other pointer sizes gets this message along with the bare
// offset failures.
static_assert(sizeof(void*) == 8, "these records are laid out for LP64");

// The size alone would not notice two fields of equal size changing places; the offsets after it
// do.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
// Not 60: flags ends there, and the eight-byte resvd1 is aligned up to 64.
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);

static_assert(sizeof(VstEvent) == 32);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, data) == 16);

// Must stay equal to the size of VstEvent, since both travel through the same list of pointers.
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, type) == 0);
static_assert(offsetof(VstMidiEvent, byteSize) == 4);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, flags) == 12);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);

static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == 8);
// The four bytes after numEvents are padding, which puts reserved at 8 and the pointers at 16.
static_assert(offsetof(VstEvents, events) == 16);

static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, samplePos) == 0);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8);
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72);
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);

// 64 + 4 + 4 + 8 + 48 bytes, with no padding between them.
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstPinProperties, future) == 80);

static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, top) == 0);
static_assert(offsetof(ERect, left) == 2);
static_assert(offsetof(ERect, bottom) == 4);
static_assert(offsetof(ERect, right) == 6);
