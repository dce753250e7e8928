// What a module needs of the engine container that holds it. The engine container implements it.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "engine/engine_types.h"
#include "engine/value_stamp.h"

class ug_base;
class ug_control;
class UPlug;
class Voice;

class EngineContainer {
 public:
  // The container's IO module (made on first use), which holds the fixed values of its children.
  virtual ug_base& GetIOModule() = 0;
  // Makes one connection with the container's rules (redirects, adders for second sources).
  virtual void Connect(UPlug& source, UPlug& destination) = 0;
  // A new adder for sources of that data type, joined to the container; null where the engine
  // has none (a container without adders connects a second source as a second connection).
  virtual ug_base* InsertAdder(plug_datatype) { return nullptr; }
  // The container's voices (a container without voices has none).
  virtual Voice& GetVoiceAt(int) { throw std::invalid_argument("the container has no voices"); }
  virtual int GetVoiceCount() const { return 0; }
  // Files the control under its controller number (a container without lists files nothing).
  virtual void RefileController(ug_control&) {}
  // To the MIDI automation output, when the container has one (audio thread).
  virtual void SendToAutomationOutput(sample_clock, int /*controller*/, int /*nrpn*/, float /*value*/) {}
  // Switches every module of every open voice whose program-change target is the target (audio
  // thread; a container without voices switches nothing).
  virtual void SendProgramChange(const EngineContainer& /*target*/, int /*program*/) {}
  // Audio thread: the patch chose a program for this target of its own (not one it relays for the
  // document). A control tells by the stamps whether the document chose a program after that.
  void NoteProgramSent() const { program_sent_.store(NextValueStamp(), std::memory_order_seq_cst); }
  std::uint64_t GetProgramSentStamp() const { return program_sent_.load(std::memory_order_seq_cst); }
  // Audio thread: a change to the program, made at `made`, that the modules apply at `applied`
  // (the slice end); `sent_before`: the program-sent stamp before it.
  struct ScheduledProgram {
    int program = -1;
    sample_clock made = 0;
    sample_clock applied = 0;
    std::uint64_t sent_before = 0;
  };
  void NoteProgramScheduled(const ScheduledProgram& change) const {
    std::move(scheduled_.begin() + 1, scheduled_.end(), scheduled_.begin());
    scheduled_.back() = change;
  }
  // The program of the newest change made at or before `time` and applied after it; -1: none.
  // At one frame the change comes first whatever the list's order: hosts reorder the events of
  // a frame, and a program with its volume and pan at one tick sets the new program's.
  int ScheduledProgramFor(sample_clock time) const {
    for (auto change = scheduled_.rbegin(); change != scheduled_.rend(); ++change) {
      if (change->program >= 0 && change->made <= time && time < change->applied) return change->program;
    }
    return -1;
  }
  // The program-sent stamp as a value of that time sees it: the changes the patch makes later in
  // the slice (its MIDI is handled first) are not made yet for the value.
  std::uint64_t ProgramSentStampFor(sample_clock time) const {
    std::uint64_t sent = GetProgramSentStamp();
    for (auto change = scheduled_.rbegin(); change != scheduled_.rend(); ++change) {
      if (change->program < 0 || change->made <= time) break;
      sent = change->sent_before;
    }
    return sent;
  }

 protected:
  ~EngineContainer() = default;

 private:
  mutable std::atomic<std::uint64_t> program_sent_{0};
  // The newest changes scheduled, oldest first: more than one slice holds are long applied.
  mutable std::array<ScheduledProgram, 4> scheduled_{};
};
