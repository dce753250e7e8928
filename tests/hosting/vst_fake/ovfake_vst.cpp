// A VST 2 plug-in whose shape and behaviour the test scripts (ovfake_script.h): it logs every
// call, calls its host back where the script says and copies its input to its outputs.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "hosting/vst_fake/fake_editor.h"
#include "hosting/vst_fake/ovfake_script.h"
#include "platform/vst/aeffect.h"

#define OVFAKE_EXPORT __attribute__((visibility("default")))

extern "C" {
// FakePlugin finds both records by these unmangled names with dlsym. They start zeroed when the
// library is loaded, and every instance made from the same image shares them.
OVFAKE_EXPORT ovfake::Script ovfake_script;
OVFAKE_EXPORT ovfake::Log ovfake_log;
}

namespace {

// The state of one plug-in made by Entry. The host holds a pointer to the effect member and Of
// gets back from it through effect.object, so an Instance must stay at one address while the host
// uses it.
struct Instance {
  AEffect effect{};
  audioMasterCallback host = nullptr;
  int program = 0;
  std::thread own;
  VstMidiEvent echo[ovfake::kMaxEcho]{};
  int echoCount = 0;
  // In the order top, left, bottom, right. It is a member because effEditGetRect hands the host a
  // pointer to it that has to outlast the call.
  ERect rect{0, 0, 300, 400};
  ovfake::FakeEditor* editor = nullptr;
  bool sizeAsked = false;
  std::vector<float> presetChunk;  // what effGetChunk handed out of a preset-based plug-in
  int processCalls = 0;
};

Instance* Of(AEffect* effect) { return static_cast<Instance*>(effect->object); }

void Record(std::int32_t opcode, std::int32_t index, std::intptr_t value, float opt) {
  ovfake::Log& log = ovfake_log;
  // Once the log holds kMaxLog calls, further ones are dropped and callCount stays put, so a
  // reader can loop up to callCount without a bound of its own.
  if (log.callCount < ovfake::kMaxLog) log.calls[log.callCount++] = {opcode, index, value, opt};
}

void CopyName(void* ptr, const char* text) {
  if (ptr != nullptr) std::strcpy(static_cast<char*>(ptr), text);
}

// The record carries the count exactly as given, even a negative one or one above kMaxEcho, while
// the copying of pointers stops at kMaxEcho. With null pointers every slot stays null. The record
// lives on the stack, so it is valid only until the host's callback returns.
void SendEvents(Instance& self, VstEvent** pointers, std::int32_t count) {
  struct {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[ovfake::kMaxEcho];
  } record{};
  record.numEvents = count;
  for (int i = 0; i < count && i < ovfake::kMaxEcho && pointers != nullptr; ++i) record.events[i] = pointers[i];
  self.host(&self.effect, audioMasterProcessEvents, 0, 0, &record, 0.0f);
}

// Calls the host from a thread the host did not make. The loop ends by itself after 50 rounds, so
// the joins at effMainsChanged 0 and effClose wait for those rounds and need no stop flag.
void OwnThread(Instance* self) {
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = sizeof note;
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  VstEvent* pointers[1] = {reinterpret_cast<VstEvent*>(&note)};
  for (int i = 0; i < 50; ++i) {
    SendEvents(*self, pointers, 1);
    self->host(&self->effect, audioMasterAutomate, 0, 0, nullptr, 0.5f);
    self->host(&self->effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    self->host(&self->effect, audioMasterGetTime, 0, 0, nullptr, 0.0f);
  }
}

// A preset-based plug-in's chunk: a bank holds the current program, the edit buffer and every
// stored program's values; a preset the edit buffer alone.
void MakePresetChunk(Instance& self, bool preset) {
  const ovfake::Script& script = ovfake_script;
  // With 3 parameters and 2 programs a bank is 1 + 3 + 2 * 3 = 10 floats, or 40 bytes, and a
  // preset 3 floats, or 12 bytes. ReadPresetChunk expects the same layout.
  self.presetChunk.clear();
  if (!preset) self.presetChunk.push_back(static_cast<float>(self.program));
  self.presetChunk.insert(self.presetChunk.end(), script.parameters, script.parameters + script.numParams);
  for (int p = 0; !preset && p < script.numPrograms; ++p) {
    self.presetChunk.insert(self.presetChunk.end(), script.programValues[p], script.programValues[p] + script.numParams);
  }
}

void ReadPresetChunk(Instance& self, const float* chunk, std::size_t floats, bool preset) {
  ovfake::Script& script = ovfake_script;
  const std::size_t params = static_cast<std::size_t>(script.numParams);
  const std::size_t programs = preset ? 0 : static_cast<std::size_t>(script.numPrograms);
  // The length must match the current shape exactly, and it is checked before anything is written,
  // so a chunk of another size leaves the program and all values as they were.
  if (floats != (preset ? 0 : 1) + params * (1 + programs)) return;
  if (!preset) self.program = static_cast<int>(*chunk++);
  std::memcpy(script.parameters, chunk, params * sizeof(float));
  // For a bank, chunk has already moved past the program number, so p + 1 skips the edit buffer:
  // with 3 parameters program 0 starts at float 3 and program 1 at float 6.
  for (std::size_t p = 0; p < programs; ++p) std::memcpy(script.programValues[p], chunk + params * (p + 1), params * sizeof(float));
}

// The record takes its new counts before the host is called, so a host that reads it from inside
// the callback sees the new shape.
void ChangeChannels(Instance& self) {
  const ovfake::Script& script = ovfake_script;
  self.effect.numInputs = script.changedInputs;
  self.effect.numOutputs = script.changedOutputs;
  if (script.changedParams > 0) self.effect.numParams = script.changedParams;
  ++ovfake_log.ioChanges;
  ovfake_log.ioChangedAnswer = self.host(&self.effect, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
}

void TakeScriptedRect(Instance& self) {
  const ovfake::Script& script = ovfake_script;
  // Without a scripted rect the instance keeps the one it has. Both effEditGetRect and effEditOpen
  // come here, so a drawn editor gets the scripted size even if the host never asked for the rect.
  if (script.scriptedRect) self.rect = {script.editorRect[0], script.editorRect[1], script.editorRect[2], script.editorRect[3]};
}

VstIntPtr Dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                     float opt) {
  Instance& self = *Of(effect);
  const ovfake::Script& script = ovfake_script;
  // Logged before the switch, so a call that goes on to throw is in the log too.
  Record(opcode, index, value, opt);
  switch (opcode) {
    case effOpen:
      if (script.nullVendorRequest) self.host(effect, audioMasterGetVendorString, 0, 0, nullptr, 0.0f);
      self.host(effect, audioMasterGetVendorString, 0, 0, ovfake_log.vendor, 0.0f);
      for (int i = 0; i < script.automateAtOpen; ++i) self.host(effect, audioMasterAutomate, 0, 0, nullptr, 0.25f);
      if (script.askFileAtOpen) {
        ++ovfake_log.fileAsks;
        ovfake_log.fileAnswer = self.host(effect, audioMasterOpenFileSelector, 0, 0, nullptr, 0.0f);
      }
      return 0;
    case effClose:
      // The thread works on this instance, so it has to end before the delete; destroying a thread
      // that is still joinable would also terminate the process.
      if (self.own.joinable()) self.own.join();
      // The effect record is a member of the instance, so the host's AEffect pointer is dead from
      // here on.
      delete &self;
      return 0;
    case effSetProgram:
      // Thrown before the program is assigned, so a refused change leaves the current program as
      // it was.
      if (script.throwOnSetProgram) throw std::runtime_error("refused");
      self.program = static_cast<int>(value);
      ovfake_log.currentProgram = self.program;
      if (script.presetBased && self.program >= 0 && self.program < ovfake::kMaxNames) {
        // Copies the full row of kMaxNames values, not just numParams of them; the edit buffer and
        // a program's row have the same size.
        std::memcpy(ovfake_script.parameters, script.programValues[self.program], sizeof ovfake_script.parameters);
      }
      return 0;
    case effGetProgram:
      return self.program;
    case effSetProgramName:
      std::snprintf(ovfake_log.programNameSet, sizeof ovfake_log.programNameSet, "%s", static_cast<char*>(ptr));
      if (self.program >= 0 && self.program < ovfake::kMaxNames) {
        std::snprintf(ovfake_script.programNames[self.program], 32, "%s", static_cast<char*>(ptr));
      }
      return 0;
    case effGetProgramName:
      if (self.program >= 0 && self.program < ovfake::kMaxNames) CopyName(ptr, script.programNames[self.program]);
      return 0;
    case effGetProgramNameIndexed:
      if (!script.indexedNames || index < 0 || index >= ovfake::kMaxNames) return 0;
      CopyName(ptr, script.programNames[index]);
      return 1;
    case effGetParamName: {
      if (ptr == nullptr) return 0;
      const char* name = index >= 0 && index < ovfake::kMaxNames ? script.parameterNames[index] : "";
      // The cast matters where char is signed: 0xFF would read as -1 and never match. The host's
      // buffer is left untouched in this case.
      if (static_cast<unsigned char>(name[0]) == 0xFF) return 0;
      if (name[0] != '\0') {
        // Copies no terminator at any length, so the name ends where the host's buffer already
        // holds a zero.
        std::memcpy(ptr, name, std::strlen(name));  // unterminated when it fills the buffer
      } else {
        std::snprintf(static_cast<char*>(ptr), 40, "Param %d", index);
      }
      return 0;
    }
    case effGetParamDisplay:
      if (ptr != nullptr && index >= 0 && index < ovfake::kMaxNames) {
        std::snprintf(static_cast<char*>(ptr), 40, "%f", static_cast<double>(script.parameters[index]));
      }
      return 0;
    case effGetParamLabel:
      CopyName(ptr, "units");
      return 0;
    case effGetVstVersion:
      return script.vstVersion;
    case effGetEffectName:
      CopyName(ptr, script.effectName);
      return 1;
    case effCanDo:
      return ptr != nullptr && std::strcmp(static_cast<char*>(ptr), "sendVstMidiEvent") == 0 ? 1 : 0;
    case effCanBeAutomated:
      return index == 0 ? 1 : 0;
    case effEditGetRect:
      TakeScriptedRect(self);
      // Without a rect the host's pointer is set to null as well as the answer being 0.
      if (ptr != nullptr) *static_cast<ERect**>(ptr) = script.noEditorRect ? nullptr : &self.rect;
      return script.noEditorRect ? 0 : 1;
    case effGetChunk:
      if (ptr != nullptr && script.presetBased) {
        // A nonzero index asks for a preset and 0 for a bank. The bytes stay in the instance, so
        // the pointer handed out holds until the next effGetChunk rebuilds them.
        MakePresetChunk(self, index != 0);
        *static_cast<void**>(ptr) = self.presetChunk.data();
        return static_cast<VstIntPtr>(self.presetChunk.size() * sizeof(float));
      }
      if (ptr == nullptr || script.chunkSize <= 0) return 0;
      *static_cast<void**>(ptr) = const_cast<unsigned char*>(script.chunk);
      return script.chunkSize;
    case effSetChunk:
      ovfake_log.setChunkSize = static_cast<int>(value);
      ovfake_log.setChunkIndex = index;
      // The size and index above are logged for any chunk, but the bytes only when they fit: one
      // of 5000 bytes leaves the earlier setChunk contents in place.
      if (value > 0 && value <= ovfake::kMaxChunk && ptr != nullptr) std::memcpy(ovfake_log.setChunk, ptr, static_cast<std::size_t>(value));
      if (script.presetBased && ptr != nullptr && value > 0 && value % sizeof(float) == 0) {
        std::vector<float> floats(static_cast<std::size_t>(value) / sizeof(float));
        // Copied into a vector of floats because the host's bytes need not be aligned for float.
        std::memcpy(floats.data(), ptr, static_cast<std::size_t>(value));
        ReadPresetChunk(self, floats.data(), floats.size(), index != 0);
      }
      return 0;
    case effProcessEvents: {
      const auto* events = static_cast<VstEvents*>(ptr);
      for (int i = 0; events != nullptr && i < events->numEvents; ++i) {
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(vstEventAt(*events, i));
        if (ovfake_log.receivedCount < ovfake::kMaxEvents) {
          ovfake::ReceivedEvent& out = ovfake_log.received[ovfake_log.receivedCount++];
          out.deltaFrames = midi->deltaFrames;
          std::memcpy(out.data, midi->midiData, 4);
        }
        // Copied by value, since the host's events need not outlive this call. The queue is sent
        // by AfterProcessing, and its limit is separate from that of the received log.
        if (script.echoMidi && self.echoCount < ovfake::kMaxEcho) self.echo[self.echoCount++] = *midi;
      }
      return 1;
    }
    case effMainsChanged:
      // The joinable test keeps a second resume without a suspend from assigning over a running
      // thread, which would terminate the process.
      if (value == 1 && script.midiFromOwnThread && !self.own.joinable()) self.own = std::thread(OwnThread, &self);
      if (value == 1 && script.ioChangeAtResume) {
        ChangeChannels(self);
        self.host(effect, audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
      }
      // Suspending returns only after the thread's rounds are done, and the join leaves the member
      // free for a new thread at the next resume.
      if (value == 0 && self.own.joinable()) self.own.join();
      return 0;
    case effEditOpen:
      ovfake_log.editOpenWindow = reinterpret_cast<std::intptr_t>(ptr);
      // A second open without a close keeps the editor that is there, and the parent it was made
      // under.
      if (script.drawEditor && self.editor == nullptr) {
        TakeScriptedRect(self);
        self.editor = ovfake::OpenFakeEditor(reinterpret_cast<unsigned long>(ptr), self.rect.right - self.rect.left,
                                             self.rect.bottom - self.rect.top, script.editorColour);
        ovfake_log.editorWindow = ovfake::FakeEditorWindow(self.editor);
      }
      return script.editOpenAnswersZero ? 0 : 1;
    case effEditIdle:
      if (script.sizeWindowFromIdle && !self.sizeAsked) {
        // Set before the host is called, so an effEditIdle sent from inside the size request does
        // not ask again.
        self.sizeAsked = true;
        ++ovfake_log.sizeWindowAsks;
        ovfake_log.sizeWindowAnswer = self.host(effect, audioMasterSizeWindow, 600, 200, nullptr, 0.0f);
      }
      return 0;
    case effEditClose:
      // The member is emptied so that a later effEditOpen can draw anew; a close with no editor
      // open passes null, which CloseFakeEditor ignores.
      ovfake::CloseFakeEditor(std::exchange(self.editor, nullptr));
      return 0;
    case effCopyProgram:
      return script.copyProgramAnswers ? 1 : 0;
    default:
      return 0;
  }
}

void SetParameter(AEffect*, VstInt32 index, float value) {
  Record(ovfake::kSetParameter, index, 0, value);
  // The script's array is also the live parameter state, so tests can preset it and read it back.
  // An index outside it is logged but stores nothing.
  if (index >= 0 && index < ovfake::kMaxNames) ovfake_script.parameters[index] = value;
}

float GetParameter(AEffect*, VstInt32 index) {
  return index >= 0 && index < ovfake::kMaxNames ? ovfake_script.parameters[index] : 0.0f;
}

void AfterProcessing(Instance& self, VstInt32 frames) {
  const ovfake::Script& script = ovfake_script;
  // The counter is raised before the comparison, so 1 matches the first call and 0 never matches.
  if (++self.processCalls == script.ioChangeAtCall) ChangeChannels(self);
  if (script.askTimeInProcess) {
    const auto* time = reinterpret_cast<const VstTimeInfo*>(
        self.host(&self.effect, audioMasterGetTime, 0, script.timeFilter, nullptr, 0.0f));
    ovfake::Log& log = ovfake_log;
    if (time != nullptr && log.timeAnswers < ovfake::kMaxTimes) {
      log.times[log.timeAnswers] = {frames, time->flags, time->samplePos, time->ppqPos, time->barStartPos};
    }
    // Counts answers beyond kMaxTimes too, so timeAnswers can be larger than the number of stored
    // times.
    if (time != nullptr) ++log.timeAnswers;
  }
  // Sends a bare count with null event slots; 0 sends nothing.
  if (script.eventCountSent != 0) SendEvents(self, nullptr, script.eventCountSent);
  if (self.echoCount > 0) {
    VstEvent* pointers[ovfake::kMaxEcho];
    for (int i = 0; i < self.echoCount; ++i) pointers[i] = reinterpret_cast<VstEvent*>(&self.echo[i]);
    SendEvents(self, pointers, self.echoCount);
    // Emptied only after the host has had the record, whose pointers lead into the echo array.
    // Events received before a processing call thus go back once, at its end.
    self.echoCount = 0;
  }
}

// Output k is input 0 (or 0 without inputs) plus k: replacing writes it, accumulating adds it.
void Run(AEffect* effect, float** inputs, float** outputs, VstInt32 frames, bool replacing) {
  Instance& self = *Of(effect);
  Record(replacing ? ovfake::kProcessReplacing : ovfake::kProcess, 0, frames, 0.0f);
  // touchOutputs holds back replacing calls only; accumulating calls always add.
  if (!replacing || ovfake_script.touchOutputs) {
    for (int k = 0; k < effect->numOutputs; ++k) {
      for (VstInt32 t = 0; t < frames; ++t) {
        const float in = effect->numInputs > 0 ? inputs[0][t] : 0.0f;
        // With an input of 0.5, output 1 becomes 1.5 when replacing; accumulating onto 0.25 gives
        // 1.75.
        outputs[k][t] = (replacing ? 0.0f : outputs[k][t]) + in + static_cast<float>(k);
      }
    }
  }
  // Runs after the audio loop, so a change of channel counts made in here first applies to the
  // next call's loop over the outputs.
  AfterProcessing(self, frames);
}

void Process(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) { Run(effect, inputs, outputs, frames, false); }
void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) { Run(effect, inputs, outputs, frames, true); }

#ifdef OVFAKE_EDITOR_DEFAULTS
// Unscripted (loaded from a project, where no test writes its script): the shape of a small
// compressor with an editor of 800 x 107 and one program.
void ScriptEditorDefaults(ovfake::Script& script) {
  // Nonzero flags mean the script is already filled, by a test (FakePlugin sets 16) or by an
  // earlier entry call, and it is then left alone.
  if (script.flags != 0) return;
  script.numInputs = 2;
  script.numOutputs = 1;
  script.numParams = 8;
  script.numPrograms = 1;
  script.flags = 16 | effFlagsHasEditor;
  script.vstVersion = 2400;
  script.indexedNames = true;
  script.scriptedRect = true;
  // Top and left stay 0 from the zeroed script, so these two are the height and the width.
  script.editorRect[2] = 107;
  script.editorRect[3] = 800;
  std::strcpy(script.effectName, "Fake Editor");
  std::strcpy(script.programNames[0], "Default");
}
#endif

#ifdef OVFAKE_MIDI_DEFAULTS
// Unscripted: an effect that passes every MIDI event it gets back to the host from inside its
// processing and its input to its output.
void ScriptMidiDefaults(ovfake::Script& script) {
  if (script.flags != 0) return;
  script.numInputs = 1;
  script.numOutputs = 1;
  script.flags = effFlagsCanReplacing;
  script.vstVersion = 2400;
  script.touchOutputs = true;
  script.echoMidi = true;
  std::strcpy(script.effectName, "MIDI Echo");
}
#endif

AEffect* Entry(audioMasterCallback host) {
#ifdef OVFAKE_EDITOR_DEFAULTS
  // Has to come before the script is read below, as the counts and flags are copied into the
  // effect record.
  ScriptEditorDefaults(ovfake_script);
#endif
#ifdef OVFAKE_MIDI_DEFAULTS
  ScriptMidiDefaults(ovfake_script);
#endif
  const ovfake::Script& script = ovfake_script;
  // Asked with a null effect because no record exists yet, and before the entry mode is looked at,
  // so the version is logged even when the entry then fails.
  ovfake_log.hostVersion = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
  switch (script.entryMode) {
    case ovfake::kNullEffect: return nullptr;
    case ovfake::kThrow: throw std::runtime_error("no effect");
    default: break;
  }
  // A record the host refuses is never closed: that one is not the fake's to leak.
  static Instance refused;
  auto* self = script.entryMode == ovfake::kBadMagic ? &refused : new Instance;
  self->host = host;
  AEffect& effect = self->effect;
  effect.magic = script.entryMode == ovfake::kBadMagic ? 0x56737451 : kEffectMagic;
  effect.dispatcher = &Dispatcher;
  effect.process = &Process;
  effect.setParameter = &SetParameter;
  effect.getParameter = &GetParameter;
  effect.processReplacing = &ProcessReplacing;
  effect.numPrograms = script.numPrograms;
  effect.numParams = script.numParams;
  effect.numInputs = script.numInputs;
  effect.numOutputs = script.numOutputs;
  effect.flags = script.flags;
  effect.uniqueID = script.uniqueId;
  effect.version = script.version;
  // Dispatcher and Run find their instance through this field, so it must be set before the host
  // gets the record.
  effect.object = self;
  return &effect;
}

}  // namespace

// The label gives the function the symbol name main, the entry point looked up by the host, while
// the source avoids a C++ function called main, which the language reserves. It sits on a
// declaration of its own because GCC does not accept such a label on a definition.
extern "C" OVFAKE_EXPORT AEffect* ovfakeMain(audioMasterCallback host) __asm__("main");
extern "C" AEffect* ovfakeMain(audioMasterCallback host) { return Entry(host); }
#ifdef OVFAKE_NEEDS_MISSING
extern "C" int ovmissing_value();
// The call keeps an unresolved reference in the library, so a load that binds every symbol at once
// fails when the dependency is not found.
extern "C" OVFAKE_EXPORT int ovfake_uses_missing() { return ovmissing_value(); }
#endif
