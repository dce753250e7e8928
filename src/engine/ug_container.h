// The engine side of a container: it holds its modules in voices, owns the polyphony limit and
// turns the document's wiring into a runnable graph.
//
// How the engine build drives it (window thread, engine not running):
//   1. Each module's engine object joins its engine container with AddChild (voice 0); values
//      and lines become connections with ug_base::Connect, which inserts a "Float Adder" or
//      "MIDI Adder2" where a single input gets a second source. The pass-through plugs of a
//      container and of its IO module are linked as each other's partners.
//   2. On the root: BuildVoices (per container, innermost first: polyphony analysis, voice
//      adders and voice monitors, then the container's walls dissolved into direct
//      connections), SortModules (sort orders; OvException code 1 on feedback), CreateVoices
//      (module lists sorted, the voice pools cloned).
//   3. OvAudioMaster::Start opens the root, which opens every voice and through them every module.
#pragma once

#include <memory>
#include <vector>

#include "engine/controller_lists.h"
#include "engine/engine_container.h"
#include "engine/ug_base.h"
#include "engine/voice_list.h"

class ug_container : public VoiceList, public ug_base, public EngineContainer {
 public:
  enum Plug { kPolyphony, kMidiAutomation, kShowControls };  // of a container the engine makes

  ug_container();
  ~ug_container() override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_container>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;
  // Also connects the clone's voice 0 like this container's.
  void CloneConnections(ug_base& model, CUGLookupList& clones) override;

  // --- EngineContainer ---
  ug_base& GetIOModule() override;
  void Connect(UPlug& source, UPlug& destination) override { ug_base::Connect(source, destination); }
  // "Float Adder" for audio, "MIDI Adder2" for MIDI (made through the registry); null for the
  // other types, which have none.
  ug_base* InsertAdder(plug_datatype datatype) override;
  using VoiceList::GetVoiceAt;
  Voice& GetVoiceAt(int index) override { return VoiceList::GetVoiceAt(index); }
  int GetVoiceCount() const override { return VoiceList::GetVoiceCount(); }
  void SendProgramChange(const EngineContainer& target, int program) override {
    VoiceList::SendProgramChange(target, program);
  }

  // --- Building ---
  // Adopts the module into the last voice (voice 0 while the document is wired).
  ug_base& AddChild(std::unique_ptr<ug_base> module);
  ug_base& AddChildToVoice(Voice& voice, std::unique_ptr<ug_base> module);
  // Child containers first, then this container's voices, then its walls.
  void BuildVoices();
  // On the root, for the whole tree, once the walls are dissolved: every audio input of a
  // module loses the sources that have no sample block (a wall whose other side a damaged
  // project lost), and a single input left without one is fed a fixed 0, so that no module
  // runs on a missing buffer.
  void FeedUnfedAudioInputs();
  // On the root, for the whole tree. Throws OvException (code 1) on a feedback path.
  void SortModules();
  // Clones the model's voice 0 into this clone's voice 0, the modules taking this container.
  void CloneVoiceZeroFrom(ug_container& model, CUGLookupList& clones);

  // --- MIDI automation ---
  // The engine pair of a "MIDI Automator" placed in this container, registered by its engine
  // build; both null when there is none. Not owned: the voices hold them.
  void RegisterMidiAutomator(ug_base& automator, ug_base& automation_output) {
    midi_automator_ = &automator;
    midi_automation_output_ = &automation_output;
  }
  ug_base* GetMidiAutomator() const { return midi_automator_; }
  ug_base* GetMidiAutomationOutput() const { return midi_automation_output_; }

  // --- Controls by MIDI controller number (audio thread once the engine runs) ---
  // Out of the list that holds it, into the list of its controller number: none for a negative
  // number, 6 (Data Entry) for 99 (NRPN) and 101 (RPN), else the number itself.
  void RefileController(ug_control& control) override;
  // A UET_CONTROLLER event (with waking) to every control filed under the controller; a control
  // set to 99 takes part only when its NRPN number is the current NRPN, one set to 101 only
  // when it is the current RPN.
  void SendControllerValue(sample_clock time, int controller, int rpn, int nrpn, float value);
  // Every filed control's value to the automation output, list 0 first, each in filing order.
  void SendAllControllers(sample_clock time);
  // To the automation output, when the container has one that sends (MidiAutomationOutput).
  void SendToAutomationOutput(sample_clock time, int controller, int nrpn, float value) override;
  const ControllerLists& GetControllerLists() const { return controllers_; }

 private:
  void DissolveWalls();
  // Every module of the subtree, a container's own subtree before the container.
  void CollectSubtree(std::vector<ug_base*>& modules);

  ug_base* midi_automator_ = nullptr;
  ug_base* midi_automation_output_ = nullptr;
  ControllerLists controllers_;
  int unused_automation_ = 0;  // the variables of two settings the engine does not read
  int unused_show_controls_ = 0;
};
