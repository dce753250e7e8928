// "Monitor": a probe that passes "Signal in" through to "Signal Out" and prints to its panel what
// it sees: its input's stream states, changes of an input that said it was constant, MIDI
// messages, and now and then the input voltage or the count of denormal samples. Every text is
// made without allocating and without the locale.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "modules/midi/ug_midi_monitor.h"

class ug_monitor : public ug_base {
 public:
  enum Plug { kMidiIn, kChannel, kSignalIn, kSignalOut };
  enum DispMode : short { kFuncList, kFuncChanges, kInVoltage, kDenormalCount };

  ug_monitor();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_monitor>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // The panel that shows the lines (window thread, before the engine opens); none drops them.
  void SetPanel(MidiMonitorPanel* panel) { panel_ = panel; }

 private:
  void PassThrough(int offset, int count);
  void PeriodicPrint();
  void StatusRefresh();
  void PrintMidi(int message);
  void PrintTime();
  void Print(std::string_view line);

  midi_input midi_in_;
  short channel_ = -1;
  short disp_mode_ = kFuncList;
  int displayed_status_ = ST_STOP;
  int shown_status_ = ST_STOP;
  float* in_ = nullptr;
  float* out_ = nullptr;
  int denormals_ = 0;
  int printed_denormals_ = -1;
  bool print_stat_changes_ = true;
  bool print_ticks_ = false;       // stored, not acted on
  bool use_trace_window_ = false;  // stored, not acted on
  int print_period_ = 0;
  double print_time_ = 0.0;
  int status_period_ = 1;
  float printed_voltage_ = 0.0f;
  float last_input_ = 0.0f;
  int check_state_ = ST_STOP;
  MidiMonitorPanel* panel_ = nullptr;
};
