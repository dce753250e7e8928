// What the outside drive's host expects of the plug-in, by these rules: a host value (or a bound
// controller's) belongs to the program current when it was set (a controller from a program
// change's frame on, to that change's); a preset restore lands in the program current when the
// call returns, and a program copy copies the program current then; the host's effSetProgram is
// newer than a change of the patch's met inside the call; otherwise the patch's MIDI program
// change is newest when it comes last.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/effect/outside_drive_project.h"
#include "plugin/effect/raw_vst_host.h"

namespace outside_host {

inline constexpr int kPrograms = 8;  // the programs the drive changes among
inline constexpr float kReadTolerance = 1e-6f;
inline constexpr float kSoundTolerance = 2e-5f;

// A program change or a bound controller in a block.
struct BlockEvent {
  bool program_change;
  int frame;
  int number;  // the program, or the bound control
  int value = 0;
};

inline std::vector<MidiEvent> ToMidi(const std::vector<BlockEvent>& events) {
  std::vector<MidiEvent> midi;
  for (const BlockEvent& event : events) {
    if (event.program_change) {
      midi.push_back({event.frame, 0xC0, static_cast<unsigned char>(event.number), 0});
    } else {
      midi.push_back({event.frame, 0xB0, static_cast<unsigned char>(kFirstController + event.number),
                      static_cast<unsigned char>(event.value)});
    }
  }
  return midi;
}

inline std::string DescribeEvents(const std::vector<BlockEvent>& events) {
  std::ostringstream out;
  out << "block [";
  for (std::size_t i = 0; i < events.size(); ++i) {
    const BlockEvent& e = events[i];
    out << (i ? ", " : "");
    if (e.program_change) {
      out << "PC " << e.number << " @" << e.frame;
    } else {
      out << "CC" << kFirstController + e.number << "=" << e.value << " @" << e.frame;
    }
  }
  out << "]";
  return out.str();
}

// Each program's value of each parameter (the controls, then the probe), 0..1.
struct Values {
  std::vector<std::vector<float>> program;  // [program][slot]
  int current = 0;

  static Values Initial(int controls) {
    Values values;
    values.program.assign(kPrograms, std::vector<float>(static_cast<std::size_t>(controls) + 1));
    for (int q = 0; q < kPrograms; ++q) {
      for (int i = 0; i < controls; ++i) values.program[q][i] = InitialValue(i, q);
      values.program[q][controls] = ProbeValue(q);
    }
    return values;
  }
  std::vector<float>& Current() { return program[static_cast<std::size_t>(current)]; }

  // A block's events: a controller from a change's frame on belongs to that change's program.
  void Play(std::vector<BlockEvent> events) {
    std::stable_sort(events.begin(), events.end(), [](const BlockEvent& a, const BlockEvent& b) {
      return a.frame != b.frame ? a.frame < b.frame : a.program_change && !b.program_change;
    });
    for (const BlockEvent& event : events) {
      if (event.program_change) {
        current = event.number;
      } else {
        Current()[static_cast<std::size_t>(event.number)] = static_cast<float>(event.value) / 127.0f;
      }
    }
  }
};

// The parameters of an instance by their model slot: the controls in turn, then the probe.
inline std::vector<int> SlotParameters(RawInstance& instance, int controls) {
  std::vector<int> slots(static_cast<std::size_t>(controls) + 1, -1);
  for (int index = 0; index < instance.Parameters(); ++index) {
    const std::string name = instance.ParameterName(index);
    if (name == "Probe") slots[static_cast<std::size_t>(controls)] = index;
    if (name.rfind("Control ", 0) == 0) {
      const int control = std::stoi(name.substr(8));
      if (control < controls) slots[static_cast<std::size_t>(control)] = index;
    }
  }
  return slots;
}

// The first parameter whose host read differs from the program's values, described, or "".
inline std::string ReadDisagreement(RawInstance& instance, const std::vector<int>& slots, const std::vector<float>& want,
                                    const std::string& where) {
  std::ostringstream out;
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    const float got = instance.Get(slots[slot]);
    if (std::fabs(got - want[slot]) > kReadTolerance) {
      out << where << ": getParameter(slot " << slot << ") = " << got << ", want " << want[slot];
      return out.str();
    }
  }
  return {};
}

// The first output whose last sample differs from the value its slider should play, or "".
// Outputs are the heard controls in turn, then the probe.
inline std::string SoundDisagreement(RawInstance& instance, int heard, int controls, const std::vector<float>& want) {
  std::ostringstream out;
  for (int output = 0; output <= heard; ++output) {
    const std::size_t slot = output < heard ? static_cast<std::size_t>(output) : static_cast<std::size_t>(controls);
    const float got = instance.Last(output);
    if (std::fabs(got - want[slot]) > kSoundTolerance) {
      out << "sound of slot " << slot << " = " << got << ", want " << want[slot];
      return out.str();
    }
  }
  return {};
}

// Blocks and idles until every ramp has ended and the document has followed.
inline void Settle(RawInstance& instance, VstInt32 block = 64) {
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 10; ++i) instance.Block(block);
    instance.Dispatch(effEditIdle);
    instance.Dispatch(effIdle);
  }
}

}  // namespace outside_host
