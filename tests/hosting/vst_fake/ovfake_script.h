// The script and log of the fake VST 2 plug-in that the hosting tests load. A test opens the
// fake's library itself (the loader then hands the wrapper the same image), writes the script
// before the wrapper calls the entry point and reads the log afterwards.
#pragma once

#include <cstdint>

namespace ovfake {

inline constexpr int kMaxNames = 64;
inline constexpr int kMaxLog = 8192;
inline constexpr int kMaxEvents = 256;
// Events echoed from one call: more than a host's reset of every key on every channel.
inline constexpr int kMaxEcho = 4096;
inline constexpr int kMaxChunk = 4096;
inline constexpr int kMaxTimes = 8192;

enum EntryMode : int { kGood = 0, kNullEffect, kThrow, kBadMagic };

// What one dispatcher call, setParameter or process call was.
struct Call {
  std::int32_t opcode;  // the dispatcher opcode, or one of the pseudo opcodes below
  std::int32_t index;
  std::intptr_t value;
  float opt;
};
inline constexpr std::int32_t kSetParameter = 1000;  // index, opt = value
inline constexpr std::int32_t kProcess = 1001;       // value = frames
inline constexpr std::int32_t kProcessReplacing = 1002;

struct ReceivedEvent {
  std::int32_t deltaFrames;
  unsigned char data[4];
};

// The time record one processing call was answered, with the call's frames.
struct TimeSeen {
  std::int32_t frames;
  std::int32_t flags;
  double samplePos;
  double ppqPos;
  double barStartPos;
};

struct Script {
  int entryMode;
  int numInputs, numOutputs, numParams, numPrograms, flags, uniqueId, version, vstVersion;
  char effectName[100];
  char parameterNames[kMaxNames][64];  // an empty first byte gives "Param <i>"; 0xFF: empty
  char programNames[kMaxNames][32];
  bool indexedNames;          // answers effGetProgramNameIndexed with 1
  bool touchOutputs;          // processReplacing writes input + index (else leaves outputs alone)
  bool nullVendorRequest;     // asks for the vendor text with a null pointer at effOpen
  bool noEditorRect;
  bool scriptedRect;          // effEditGetRect gives editorRect (else top 0, left 0, bottom 300, right 400)
  std::int16_t editorRect[4]; // top, left, bottom, right
  bool editOpenAnswersZero;   // effEditOpen answers 0 (as frameworks' editors do once made), else 1
  bool throwOnSetProgram;
  int automateAtOpen;         // Automate calls made from inside effOpen
  int eventCountSent;         // numEvents of the record sent from processReplacing (-1 ok)
  bool echoMidi;              // sends every received event back, from inside processing
  bool midiFromOwnThread;     // at effMainsChanged 1 a thread of its own sends MIDI and automates
  bool askTimeInProcess;
  std::int32_t timeFilter;    // the filter asked with
  bool askFileAtOpen;         // asks for a file from inside effOpen
  bool copyProgramAnswers;    // effCopyProgram answers 1
  int chunkSize;              // effGetChunk's size, the chunk bytes below
  unsigned char chunk[kMaxChunk];
  float parameters[kMaxNames];
  bool drawEditor;            // effEditOpen fills a child of ptr with editorColour (0x00RRGGBB) on a
  std::uint32_t editorColour; // display connection of its own, of the editor rect's size
  bool sizeWindowFromIdle;    // the first effEditIdle asks audioMasterSizeWindow 600 x 200
  // A preset-based plug-in: parameters above are the edit buffer, which effSetProgram reloads
  // from the program's stored values below (an edit not stored is lost), and the chunks hold the
  // edit buffer (a bank's also the current program and every stored program) instead of chunk.
  bool presetBased;
  float programValues[kMaxNames][kMaxNames];
  int ioChangeAtCall;         // from inside that processing call (1 the first; 0 none), and
  bool ioChangeAtResume;      // from inside effMainsChanged 1 (then asking audioMasterNeedIdle),
  int changedInputs;          // the record declares these counts (and changedParams, when
  int changedOutputs;         // above 0) and the plug-in calls audioMasterIOChanged
  int changedParams;
};

struct Log {
  int callCount;
  Call calls[kMaxLog];
  int receivedCount;
  ReceivedEvent received[kMaxEvents];
  int setChunkSize;
  int setChunkIndex;
  unsigned char setChunk[kMaxChunk];
  int timeAnswers;            // non-null answers to audioMasterGetTime
  TimeSeen times[kMaxTimes];  // the first of them
  int fileAsks;               // audioMasterOpenFileSelector calls made
  std::intptr_t fileAnswer;   // the last one's answer
  char vendor[64];
  std::intptr_t hostVersion;
  int currentProgram;
  char programNameSet[64];    // the last effSetProgramName text
  std::intptr_t editOpenWindow;  // ptr of the last effEditOpen
  unsigned long editorWindow;    // the drawn editor's window, 0 for none
  int sizeWindowAsks;
  std::intptr_t sizeWindowAnswer;  // the last one's answer
  int ioChanges;                   // audioMasterIOChanged calls made
  std::intptr_t ioChangedAnswer;   // the last one's answer
};

}  // namespace ovfake

extern "C" {
extern ovfake::Script ovfake_script;
extern ovfake::Log ovfake_log;
}
