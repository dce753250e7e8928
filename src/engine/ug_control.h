// The engine half of every control (sliders, list and text entries, envelopes, patch
// parameters): a MIDI controller number, an NRPN number and an "Ignore Program Change"
// setting. A control is filed in its automation container's controller lists (the
// program-change target) so that controller values reach it as UET_CONTROLLER events; it
// reloads its value from its document control on program changes and on notices from the
// panel, and sends its value to the container's MIDI automation output when the user moves it.
//
// Control types declare these plugs first (DeclarePlugs), then their own, and implement
// LoadPatchValue, SetValueNormalised, GetValueText and GetValueNormalised. A control has no
// signal work: it sleeps and wakes only for its events.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/controller_lists.h"
#include "engine/ug_base.h"

class ug_control : public ug_base {
 public:
  enum Plug { kChannel, kMidiIn, kMidiOut, kMidiControllerId, kIgnoreProgramChange, kMidiNrpn };

  // Panel notices (PostUiNotify codes).
  static constexpr int kUserChangedValue = 1;  // reload, then send to the automation output
  static constexpr int kReloadQuietly = 2;
  // For control types whose document half keeps the settings itself: the value is the new
  // controller number (then the control is refiled) or NRPN number.
  static constexpr int kControllerIdChanged = 32;
  static constexpr int kNrpnChanged = 33;

  ug_control();
  // Leaves the controller list that holds it.
  ~ug_control() override;

  // "Channel", "MIDI In", "MIDI Out", "MIDI Controller ID", "Ignore Program Change", "MIDI NRPN".
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandleUiNotify(int code, int value) override;
  // UET_PROG_CHANGE: HandleProgramChange; UET_CONTROLLER: SetValueNormalised.
  void HandleEvent(ug_event& event) override;
  // A change of "MIDI Controller ID" refiles the control.
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  // Reloads the program's value unless the control ignores program changes.
  void HandleProgramChange(int channel, int program) override;

  virtual int GetControllerId() const { return controller_; }
  virtual int GetNrpn() const { return nrpn_; }
  // Control types read their value for the program (-1: the current one) from their document
  // control and apply it to their outputs; announce: the change came from the user.
  virtual void LoadPatchValue(int program, bool announce);
  // Control types set their value from a normalised one (0..1); true when it was taken.
  virtual bool SetValueNormalised(float normalised);
  // A UET_CONTROLLER event of the value (0..1), waking the control: it takes its turn after the
  // events of that time that wait already, and SetValueNormalised applies it then.
  void QueueValueNormalised(sample_clock time, int controller, float normalised);
  // The same for a host value, which belongs to the program the host has chosen: the document's
  // when the document changed program after the control's target last sent one (that change is
  // on its way here, and then the control goes on with the value), else the one the control
  // holds when it handles the event, after the program changes sent before.
  void QueueHostValue(sample_clock time, float normalised);
  virtual std::string GetValueText() const;
  virtual float GetValueNormalised() const;

  // Window thread: the program whose value the control holds.
  int GetValueProgram() const { return value_program_.load(std::memory_order_acquire); }
  static constexpr int kPrograms = 128;
  // Window thread: each normalised value the control took (from a controller or the host) and
  // the document has not stored yet, once, with the program the control held when it took it.
  // One per program: a later value of the same program replaces the earlier one.
  template <class Store>
  void TakeValues(Store&& store) {
    for (int program = 0; program < kPrograms; ++program) {
      const std::uint64_t taken = taken_[static_cast<std::size_t>(program)].exchange(kNothingTaken,
                                                                                     std::memory_order_acq_rel);
      if (taken != kNothingTaken) store(program, std::bit_cast<float>(static_cast<std::uint32_t>(taken)));
    }
  }

  // Files the control under its controller number in its automation container.
  void RegisterController();
  // Window thread, while the engine is built: the number, also as the plug's fixed value so
  // that opening keeps it (the container wiring sets -1 on a control that drives the MIDI
  // automator). A number outside the controller list (-1 to 127) files the control nowhere.
  void SetControllerId(int controller);
  void SetNrpn(int nrpn);
  bool IgnoresProgramChange() const { return ignore_program_change_; }

 protected:
  // Every load of a program's value, so that the control knows whose value it holds. What the
  // control took of that program and the document has not stored yet is newer than the
  // document's value (the document stores it before it changes), and the control goes on with it.
  void LoadProgramValue(int program, bool announce);

  // For control types that declare these settings under their own plug layout.
  short& ControllerVariable() { return controller_; }
  short& NrpnVariable() { return nrpn_; }
  bool& IgnoreProgramChangeVariable() { return ignore_program_change_; }

 private:
  friend class ControllerLists;

  short controller_ = -1;
  short nrpn_ = 0;
  bool ignore_program_change_ = false;
  int unused_channel_ = 0;
  ControllerLists::Link controller_link_;
  // The patch changed program after the document last did, to another one.
  bool LeftDocumentProgram() const;
  std::atomic<int> value_program_{0};
  // Per program: kNothingTaken, or the taken normalised value's bits.
  static constexpr std::uint64_t kNothingTaken = ~std::uint64_t{0};
  std::array<std::atomic<std::uint64_t>, kPrograms> taken_;
};
