// The engine half of every module: its plugs, its current per-sample routine run over the
// stretches between its events, the turning of plug state changes into events for the modules
// fed, and the rules for leaving and rejoining the run list. Every module type derives it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/engine_types.h"
#include "engine/event_processor.h"
#include "engine/interface_object.h"
#include "engine/uplug.h"

class EngineContainer;
class ModuleDocument;
class connector;
class midi_input;
struct QueuedMidi;
class ULookup;
class ULookup_Integer;
class CUGLookupList;
class Voice;

class ug_base : public EventProcessor {
 public:
  // A per-sample routine: (offset into the sample blocks, sample count).
  using process_routine = void (ug_base::*)(int offset, int count);

  ug_base();
  ~ug_base() override;

  // --- Operations that module types override ---
  void Resume() override;
  void RunBlock(int sample_count) override;
  // Code 1: every output whose value was set from text is sent ST_STATIC.
  void HandleUiNotify(int code, int value) override;
  void HandleEvent(ug_event& event) override;
  // A new object of the module's own type.
  virtual std::unique_ptr<ug_base> CreateObject() const = 0;
  // A voice clone, linked into this module's clone chain; connections are copied later.
  virtual std::unique_ptr<ug_base> Clone();
  virtual void Sleep();
  // time: the frame it runs again from, its voice's note, held to the running slice. It computes
  // nothing before it; its outputs hold there what they held asleep.
  virtual void Wake(sample_clock time);
  virtual void QueuePlugState(sample_clock time, connector& from, state_type state);
  // Where module types choose their routine and announce their outputs' states.
  virtual void HandlePlugState(sample_clock time, connector& from, state_type state);
  // Appends the type's plug declarations; must work on an object with no engine.
  virtual void DeclarePlugs(std::vector<InterfaceObject>& declarations);
  virtual void Open();
  virtual void Close();
  // Open as the engine calls it: a module that stays closed (its type never runs) refuses the
  // events sent to it from then on, which would only pile up.
  void OpenInEngine();
  virtual bool NeedsPolyphony() const;
  virtual void CreateBuffers();
  // channel: the MIDI channel 0-15, or -1 for a patch program change.
  virtual void HandleProgramChange(int channel, int program);
  virtual bool CanSleep() const;

  // --- Set-up while the engine is built (window thread, engine not running) ---
  void SetupFromDocument(ModuleDocument& document);
  // For modules the engine makes itself: one plug per declaration but the spare ones.
  void BuildDeclaredPlugs();
  void ApplyDocumentValues();
  // The work of Clone on an object the caller made.
  void CloneInto(ug_base& copy);
  UPlug& AddPlug(std::unique_ptr<UPlug> plug);

  // --- Connections and voices while the engine is built (see engine/ug_container.h) ---
  // Makes one connection: follows redirect targets, and puts an adder in front of a single input
  // that gets a second source.
  static void Connect(UPlug& source, UPlug& destination);
  // The polyphony walks from this module. They keep a list of the modules still to visit rather
  // than recurse, so a long chain of modules cannot exhaust the stack; the Step operations are
  // each module's part, which a type may extend (to pass a walk on to a partner, say).
  void MarkVoiceDownstream();
  void MarkVoiceUpstream();
  void PropagateVoiceDownstream(int voice);
  void PropagateVoiceUpstream(int voice);
  virtual void MarkVoiceDownstreamStep(std::vector<ug_base*>& next);
  virtual void MarkVoiceUpstreamStep(std::vector<ug_base*>& next);
  virtual void PropagateVoiceDownstreamStep(int voice, std::vector<ug_base*>& next);
  virtual void PropagateVoiceUpstreamStep(int voice, std::vector<ug_base*>& next);
  // Downstream of the note source and upstream of a module that needs polyphony: per-voice.
  void ResolvePolyphony();
  // For a per-voice module: an adder between each output and every module outside the voice.
  void InsertVoiceAdders();
  // Run on a clone: makes the model's connections, with the clones of the list in place of the
  // per-voice modules.
  virtual void CloneConnections(ug_base& model, CUGLookupList& clones);

  // --- Plugs ---
  // The plug at that index; null outside the array. The plugs follow the declarations, one per
  // plain declaration and one per connected copy of a spare one, so every declaration before a
  // type's first spare one answers at its own index: a type looks its plugs up by the indexes
  // of its declarations and declares its spares last.
  UPlug* GetPlug(int index) const;
  // The copy-th plug made for that declaration (a spare declaration has one per connected copy,
  // a plain one a single plug); null when there is none.
  UPlug* GetDeclaredPlug(int declaration, int copy = 0) const;
  // The plug of the first declaration of that exact name; null when none is declared so, or
  // when the module has no plug for it.
  UPlug* GetPlugByName(std::string_view name);
  // Null-safe forms of a plug's reads and writes by index: a plug the module lacks reads as
  // stopped and silent, takes no state and feeds nothing.
  state_type GetPlugState(int index) const;
  void SetPlugState(int index, sample_clock time, state_type state);
  float GetPlugSample(int index) const;
  void ResumePlugDestinations(int index);
  bool HasPlugFlag(int index, int flag) const;
  // Whether the connection ends at the plug of that index.
  bool Feeds(const connector& from, int index) const;
  int GetPlugCount() const { return static_cast<int>(plugs_.size()); }
  int IndexOfPlug(const UPlug& plug) const;  // std::invalid_argument when not held
  int GetAudioInputCount() const { return audio_inputs_; }
  int GetAudioOutputCount() const { return audio_outputs_; }

  // --- Operations for module types (audio thread unless said otherwise) ---
  // Index of the module's current sample in every sample block of the engine.
  int GetSamplePosition() const;
  // Calls the member function (no arguments) on this module when its clock reaches time.
  template <class Module>
  void ScheduleCall(sample_clock time, void (Module::*function)());
  // The same, delay samples after the module's clock and never less than one: every repeating
  // call reschedules through it, since a period that truncates to 0 (a low rate, a high tempo)
  // would make the call due at the same clock for ever and hold the audio thread there.
  template <class Module>
  void ScheduleCallAfter(sample_clock delay, void (Module::*function)());
  // A UET_PROG_CHANGE event at time (the slice end that the patch's change applies at).
  virtual void ScheduleProgramChange(sample_clock time, int program);
  // Drains the reader and queues the kept entries as UET_MIDI events: channel messages of the
  // channel (all when -1) and every system message.
  void QueueMidiInput(midi_input& reader, int channel, int tag);
  // Queues an event of the type (param1, param2 as the entry gives) for each entry, in time
  // order, the entries of equal time in their order; sorts the entries.
  void QueueInTimeOrder(std::span<QueuedMidi> batch, int type);
  void ResetSleepCounter();
  // The routine of a module with nothing to compute: leaves the run list once no event waits.
  void SleepRoutine(int offset, int count);
  void Suspend();
  void SetPerVoice(bool per_voice);
  ug_base* GetOriginal();
  ug_base* GetDownstreamModule() const;
  // Posts "<title> : <text>" for the user, shown at the next idle call.
  void ShowMessage(std::string_view text, bool once = false);
  std::string GetTitle() const;
  // Window thread: delivered to HandleUiNotify on the audio thread.
  void PostUiNotify(int code, int value);
  // Asks the window thread to refresh the document object's display.
  void RequestGuiUpdate();
  // Audio thread: a new reading of an output that is a host parameter (0..1; a NaN is 0), which
  // getParameter answers with no dispatcher call; the document's refresh tells it again.
  void PublishToHost(float normalised);
  // The application's shared table of that name (see engine/ulookup.h), for the sample rate the
  // content depends on or -1. Window thread while the engine is built and opened.
  ULookup& GetLookupTable(std::string_view name, int sample_rate);
  ULookup_Integer& GetLookupTableInteger(std::string_view name, int sample_rate);
  // The "Sine-C Interpolation" weights, filled on first use: 33 phases of 8 taps (see
  // engine/sinc_table.h).
  const float* GetSincTable();
  // The parent container's voice of the module's voice number (std::invalid_argument outside
  // its voices).
  Voice& GetVoice() const;

  // --- Links ---
  EngineContainer* GetParent() const { return parent_; }
  void SetParent(EngineContainer* parent) { parent_ = parent; }
  EngineContainer* GetProgramChangeTarget() const { return program_change_target_; }
  void SetProgramChangeTarget(EngineContainer* target) { program_change_target_ = target; }
  ModuleDocument* GetDocument() const { return document_; }
  ug_base* GetNextClone() const { return next_clone_; }
  int GetVoiceNumber() const { return voice_number_; }
  void SetVoiceNumber(int voice) { voice_number_ = voice; }
  int GetSamplesUntilSleep() const { return samples_until_sleep_; }

 protected:
  template <class Module>
  void SetProcessRoutine(void (Module::*routine)(int, int));
  void EmptyRoutine(int offset, int count);
  // The state change's value into the destination plug's variable.
  void CopyEventValue(const ug_event& event);

  // Module routines count this down by the samples they run.
  int samples_until_sleep_ = 0;

 private:
  void RunRoutine(int offset, int count) { (this->*routine_)(offset, count); }
  void DeliverStateChange(ug_event& event);
  void QueueCall(sample_clock time, void (ug_base::*function)());
  int SubBlockSize() const;
  void SizeMidiOutputs();

  int voice_number_ = -1;
  std::vector<std::unique_ptr<UPlug>> plugs_;
  EngineContainer* parent_ = nullptr;
  EngineContainer* program_change_target_ = nullptr;
  process_routine routine_;
  ug_base* next_clone_ = nullptr;
  int audio_inputs_ = 0;
  int audio_outputs_ = 0;
  ModuleDocument* document_ = nullptr;
};

template <class Module>
void ug_base::ScheduleCall(sample_clock time, void (Module::*function)()) {
  static_assert(std::is_base_of_v<ug_base, Module>);
  QueueCall(time, static_cast<void (ug_base::*)()>(function));
}

template <class Module>
void ug_base::ScheduleCallAfter(sample_clock delay, void (Module::*function)()) {
  ScheduleCall(GetSampleClock() + (delay > 0 ? delay : 1), function);
}

template <class Module>
void ug_base::SetProcessRoutine(void (Module::*routine)(int, int)) {
  static_assert(std::is_base_of_v<ug_base, Module>);
  routine_ = static_cast<process_routine>(routine);
}
