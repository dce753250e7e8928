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
#include <limits>
#include <string>
#include <vector>

#include "engine/controller_lists.h"
#include "engine/ug_base.h"
#include "engine/value_stamp.h"

class ug_control : public ug_base {
 public:
  enum Plug { kChannel, kMidiIn, kMidiOut, kMidiControllerId, kIgnoreProgramChange, kMidiNrpn };

  // Panel notices (PostUiNotify codes).
  static constexpr int kUserChangedValue = 1;  // reload, then send to the automation output
  static constexpr int kReloadQuietly = 2;
  // The value is a program whose stored value changed: the control reloads it when it holds it
  // (a program the patch changed to itself, which the document does not show yet).
  static constexpr int kReloadIfHeld = 34;
  // For control types whose document half keeps the settings itself: the value is the new
  // controller number (then the control is refiled) or NRPN number.
  static constexpr int kControllerIdChanged = 32;
  static constexpr int kNrpnChanged = 33;

  ug_control();
  // Leaves the controller list that holds it.
  ~ug_control() override;
  // Files the control for its controllers before the first block, whose controllers the
  // container's MIDI automation relays before the control's own turn.
  void Open() override;

  // "Channel", "MIDI In", "MIDI Out", "MIDI Controller ID", "Ignore Program Change", "MIDI NRPN".
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandleUiNotify(int code, int value) override;
  // UET_PROG_CHANGE: HandleProgramChange; UET_CONTROLLER: SetValueNormalised.
  void HandleEvent(ug_event& event) override;
  // A change of "MIDI Controller ID" refiles the control.
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  // Reloads the program's value unless the control ignores program changes.
  void HandleProgramChange(int channel, int program) override;
  void ScheduleProgramChange(sample_clock time, int program) override;

  virtual int GetControllerId() const { return controller_; }
  virtual int GetNrpn() const { return nrpn_; }
  // Control types read their value for the program (-1: the current one) from their document
  // control and apply it to their outputs; announce: the change came from the user.
  virtual void LoadPatchValue(int program, bool announce);
  // Control types set their value from a normalised one (0..1); true when it was taken.
  virtual bool SetValueNormalised(float normalised);
  // A MIDI controller's value (0..1) as a UET_CONTROLLER event, stamped now, waking the control:
  // it takes its turn after the events of that time that wait already, and SetValueNormalised
  // applies it then, when it is the newest of its program.
  void QueueValueNormalised(sample_clock time, int controller, float normalised);
  // The same for a host value, stamped by the host's setParameter. Both belong to the program
  // the host has chosen: the document's when the document changed program after the control's
  // target last sent one (that change is on its way here, and then the control goes on with the
  // value), else the one the control holds when it handles the event, after the program changes
  // sent before.
  void QueueHostValue(sample_clock time, StampedValue value);
  virtual std::string GetValueText() const;
  virtual float GetValueNormalised() const;
  // Audio thread: the program's stored value as the document's normalised value reads it (in
  // double, not through the control's float output), so that the host reads exactly what the
  // program stores; by default what the control plays.
  virtual float GetStoredNormalised(int program) const;
  // Audio thread: what the host reads once the control declines a value (SetValueNormalised
  // false: it changes nothing the control plays); by default what the control plays.
  virtual float DeclinedNormalised(float offered) const;

  // Window thread: the program whose value the control holds.
  int GetValueProgram() const { return value_program_.load(std::memory_order_acquire); }
  // Any thread: a program change of the patch's waits to reach the control (it applies at the
  // slice end): a value set now belongs to that program, whatever the control holds of another.
  bool AwaitsProgramChange() const { return awaited_change_.load(std::memory_order_acquire) != kNoChangeAwaited; }
  // Any thread: the change awaited goes to the document's program (the one it shows).
  bool AwaitsDocumentProgram() const;
  // Any thread: the patch changed program after the document last did, to another one (the
  // document has not caught up), and is not on its way back to the document's.
  bool LeftDocumentProgram() const;
  // Any thread: a host value set now is not of the document's program: the patch left it, or the
  // patch's change to another program, made after the document's, waits to reach the control
  // (which plays the document's program until the change's slice end).
  bool HostValueLeavesDocumentProgram() const;
  static constexpr int kPrograms = 128;
  // Window thread: each normalised value the control took (from a controller or the host) and
  // the document has not stored yet, once, with its stamp and the program it belongs to. One per
  // program: the newest. Only the programs marked as holding a take are read. A take stays until
  // the document has stored it: a load of its program meanwhile (a program change on the audio
  // thread) plays it still, as the document tells the engine nothing of a value the engine took.
  template <class Store>
  void TakeValues(Store&& store) {
    for (std::size_t word = 0; word < taking_.size(); ++word) {
      std::uint64_t marks = taking_[word].exchange(0, std::memory_order_acq_rel);
      while (marks != 0) {
        const int program = static_cast<int>(word * 64) + std::countr_zero(marks);
        marks &= marks - 1;
        AtomicStampedValue& cell = taken_[static_cast<std::size_t>(program)];
        const StampedValue taken = cell.Load();
        if (taken.stamp == 0) continue;
        store(program, taken);
        // A newer take since is marked again, for the next refresh.
        cell.ClearIfStamped(taken.stamp);
      }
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
  // Every load of a program's value, so that the control knows whose value it holds: the newest
  // by stamp of the document's value, what the control took of that program that the document
  // has not stored yet, and what it holds of it. Published to the host as at least as new as
  // the newest program change, the document's or the patch's.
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
  // A value event for the program the host has chosen (see QueueHostValue).
  void QueueValue(sample_clock time, int controller, StampedValue value);
  // The stamp of the newest value of the program that the control knows of.
  std::uint64_t NewestStamp(int program) const;
  // Audio thread: what the control plays now goes to the host's cached value, so that
  // getParameter answers it without a dispatcher call; at least as new as the last load.
  void PublishToHost(StampedValue playing) const;
  std::atomic<int> value_program_{0};
  // The time and program of the newest program change scheduled and not handled yet.
  static constexpr sample_clock kNoChangeAwaited = std::numeric_limits<sample_clock>::max();
  std::atomic<sample_clock> awaited_change_{kNoChangeAwaited};
  std::atomic<int> awaited_program_{0};
  // Audio thread: the held program's newest value and the stamp of its load.
  StampedValue held_;
  std::uint64_t load_stamp_ = 0;
  AtomicStampedValue* host_value_ = nullptr;  // from the document at Open
  // Per program: what the control took and the document has not stored yet (stamp 0: nothing).
  std::array<AtomicStampedValue, kPrograms> taken_;
  // One bit per program, set after a take is stored there: the window thread's take skips the rest.
  std::array<std::atomic<std::uint64_t>, kPrograms / 64> taking_{};
};
