/*
 * Copies the input to the output and reports on it in lines of text. HandlePlugState records what
 * the input has announced, and PassThrough checks the samples against that record through
 * check_state_ and last_input_. Open starts two calls that reschedule themselves, one for
 * printouts and one for the status display. MIDI queued in RunBlock reaches PrintMidi through
 * HandleEvent. Text is put together in a Line on the stack and handed to the panel by Print.
 */
#include "modules/signal/ug_monitor.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "engine/state_name.h"
#include "modules/midi/midi_shared.h"
#include "modules/midi/ug_midi_device.h"
#include "modules/signal/ug_denormal.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_monitor);

namespace {

// One line in a fixed buffer; what does not fit is cut. Integers go through snprintf (which
// ignores the locale for them), floats through to_chars (which never reads it).
class Line {
 public:
  Line& Text(std::string_view text) {
    const std::size_t n = std::min(text.size(), Room());
    std::copy_n(text.data(), n, buffer_ + length_);
    length_ += n;
    return *this;
  }
  template <class... Args>
  Line& Format(const char* format, Args... args) {
    // The size includes the terminator, hence the 1. snprintf returns the length it wanted, not
    // what it wrote, so the length is capped: with room for 10 characters and 25 wanted, length_
    // grows by 10. A negative result, an error, adds nothing.
    const int written = std::snprintf(buffer_ + length_, Room() + 1, format, args...);
    if (written > 0) length_ += std::min(static_cast<std::size_t>(written), Room());
    return *this;
  }
  Line& Number(double value, std::chars_format format, int precision) {
    // Unlike Text, a number that does not fit is left out whole: to_chars reports an error and
    // length_ stays.
    const auto result = std::to_chars(buffer_ + length_, buffer_ + kSize - 1, value, format, precision);
    if (result.ec == std::errc()) length_ = static_cast<std::size_t>(result.ptr - buffer_);
    return *this;
  }
  std::string_view View() const { return {buffer_, length_}; }

 private:
  static constexpr std::size_t kSize = 160;
  // One byte stays reserved for snprintf's terminator, so a line holds at most 159 characters.
  std::size_t Room() const { return kSize - 1 - length_; }

  char buffer_[kSize];
  std::size_t length_ = 0;
};

// "Print Time" in samples; 0 (no printing) for a time that is not a positive number of samples
// that an int holds.
int PrintPeriod(double seconds, double rate) {
  const double samples = seconds * rate;
  // 0.5 s at 44100 Hz gives 22050. NaN fails both comparisons and gives 0, and the range check
  // comes before the cast, which is undefined for a value outside int.
  return samples >= 1.0 && samples < static_cast<double>(INT_MAX) ? static_cast<int>(samples) : 0;
}

}  // namespace

ug_monitor::ug_monitor() { SetFlags(GetFlags() | ug_flags::kDisplayOnly); }

void ug_monitor::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "MIDI Input Plug");
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 0x3, "MIDI Channel");
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x200,
                            "Signal to Monitor, passed direct through to Output", &in_);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
  declarations.emplace_back(&print_time_, "Print Time", DR_PARAMETER, PT_DOUBLE, "0", "", 0,
                            "Time in seconds between debug window printouts. (0 for none");
  declarations.emplace_back(&print_stat_changes_, "Print Input Stat Changes", DR_PARAMETER, PT_BOOL, "1", "", 0,
                            "Print changes in input status to debug window");
  declarations.emplace_back(&print_ticks_, "Print 'tick' processing", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Prints debug info for every processed sample (passthru routine)");
  declarations.emplace_back(&disp_mode_, "Disp Mode", DR_IN, PT_ENUM, "0",
                            "Func List, Func Changes, In Voltage, Denormal Count", 0, "");
  declarations.emplace_back(&use_trace_window_, "Use Trace Window", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Prints to the debugger's trace window instead");
}

void ug_monitor::Open() {
  ug_base::Open();
  // PrintMidi looks controller names up while blocks run and makes its text without allocating, so
  // the table is built ahead of that.
  BuildControllerNames();
  SetProcessRoutine(&ug_monitor::PassThrough);
  const float rate = GetAudioMaster()->GetSampleRate();
  // A tenth of a second, 4410 samples at 44100 Hz; the minimum of 1 keeps the period above zero
  // for a rate under 10.
  status_period_ = std::max(1, static_cast<int>(rate) / 10);
  print_period_ = PrintPeriod(print_time_, rate);
  // A period of 0 never starts the chain, so PeriodicPrint can reschedule itself without testing
  // it.
  if (print_period_ > 0) ScheduleCallAfter(print_period_, &ug_monitor::PeriodicPrint);
  ScheduleCallAfter(status_period_, &ug_monitor::StatusRefresh);
  Print("Open");
}

void ug_monitor::RunBlock(int sample_count) {
  QueueMidiInput(midi_in_, channel_, 0);
  ug_base::RunBlock(sample_count);
}

void ug_monitor::HandleEvent(ug_event& event) {
  if (event.type == UET_MIDI) {
    PrintMidi(event.param1);
  } else {
    ug_base::HandleEvent(event);
  }
}

void ug_monitor::PassThrough(int offset, int count) {
  const sample_clock start = GetSampleClock();
  for (int i = offset; i < offset + count; ++i) {
    const float x = in_[i];
    if (IsDenormal(x)) ++denormals_;
    if (check_state_ < ST_RUN && x != last_input_) {
      // After a static announcement at 0.5, a step to 0.7 passes silently and moves check_state_
      // to ST_STOP; a further step to 0.8 is reported as 7.00 V to 8.00 V.
      if (check_state_ >= ST_STATIC) {
        check_state_ = ST_STOP;  // the one change that the state change announced
      } else {
        // PrintTime reads the module's clock, so it is moved to this sample; the span's start is
        // put back after the loop.
        SetSampleClock(start + static_cast<sample_clock>(i - offset));
        PrintTime();
        Line line;
        line.Text("Inp Status ERR. Input ").Number(last_input_ * 10.0, std::chars_format::fixed, 2);
        line.Text(" V ->  ").Number(x * 10.0, std::chars_format::fixed, 2).Text(" V");
        Print(line.View());
      }
    }
    last_input_ = x;
    out_[i] = x;
  }
  SetSampleClock(start);
}

void ug_monitor::HandlePlugState(sample_clock, connector& from, state_type state) {
  if (!Feeds(from, kSignalIn)) return;
  // A stop also allows one silent change, so it is stored as ST_STATIC. ST_STOP in check_state_
  // means that no further change is expected.
  check_state_ = state == ST_STOP ? ST_STATIC : state;
  last_input_ = GetPlugSample(kSignalIn);
  if (print_stat_changes_) {
    PrintTime();
    Line line;
    line.Text("Inp Status ").Text(GetStatString(state)).Text(".   ");
    line.Number(last_input_ * 10.0, std::chars_format::general, 3).Text(" V");
    Print(line.View());
    displayed_status_ = state;
    RequestGuiUpdate();
  }
  SetPlugState(kSignalOut, GetSampleClock(), state);
}

void ug_monitor::PeriodicPrint() {
  if (disp_mode_ == kInVoltage) {
    const float x = GetPlugSample(kSignalIn);
    if (x != printed_voltage_) {
      printed_voltage_ = x;
      Line line;
      Print(line.Number(x * 10.0, std::chars_format::fixed, 6).Text(" Volts\n").View());
    }
  } else if (disp_mode_ == kDenormalCount && denormals_ != printed_denormals_) {
    // The stored count starts at -1, so the first pass in this mode prints even a count of 0.
    printed_denormals_ = denormals_;
    Line line;
    Print(line.Format("%d Denormals\n", denormals_).View());
  }
  // Rescheduled whatever the mode, since Disp Mode is an input plug and is read afresh on each
  // call.
  ScheduleCallAfter(print_period_, &ug_monitor::PeriodicPrint);
}

void ug_monitor::StatusRefresh() {
  if (displayed_status_ != shown_status_) {
    RequestGuiUpdate();
    shown_status_ = displayed_status_;
    // Static is shown for one refresh: the next one finds ST_STOP against a shown ST_STATIC and
    // updates the display again, unless a new state has arrived meanwhile.
    if (displayed_status_ == ST_STATIC) displayed_status_ = ST_STOP;
  }
  ScheduleCallAfter(status_period_, &ug_monitor::StatusRefresh);
}

void ug_monitor::PrintMidi(int message) {
  int status = MidiStatus(message);
  const int d1 = MidiData1(message);
  const int d2 = MidiData2(message);
  if (channel_ != -1 && channel_ != (status & 0x0F)) return;
  // By MIDI convention a Note On with velocity 0 is a Note Off: 0x93 becomes 0x83, with the
  // channel kept.
  if ((status & 0xF0) == 0x90 && d2 == 0) status = 0x80 | (status & 0x0F);
  Line line;
  switch (status & 0xF0) {
    case 0x00: line.Text("Zeros bytes!"); break;
    case 0x80: line.Format("Note Off (%3d,%3d)", d1, d2); break;
    case 0x90: line.Format("Note On  (%3d,%3d)", d1, d2); break;
    case 0xA0: line.Format("Patern (%d)", d1); break;
    case 0xB0:
      // The name is cut at 20 characters; d1 must lie within the name table, as it is not checked
      // here.
      line.Format("Control (%.20s 0x%02x )", MidiControllerNames()[static_cast<std::size_t>(d1)].c_str(), d2);
      break;
    case 0xC0: line.Format("Prg change (%3d)", d1); break;
    case 0xD0: line.Format("Channel Pressure (%3d)", d1); break;
    case 0xE0: line.Format("Bender (%3d)", d1); break;
    default: line.Format("Byte = %02x %02x %02x", status & 0xF0, d1, d2); break;
  }
  Print(line.Text("\n").View());
}

// At 44100 Hz a clock of 66150 is 1 s and 22050 samples, printed as 1.500 sec (22050 samps). The
// minimum rate of 1 prevents a division by zero.
void ug_monitor::PrintTime() {
  const auto rate = static_cast<sample_clock>(std::max(1, static_cast<int>(GetAudioMaster()->GetSampleRate())));
  const sample_clock clock = GetSampleClock();
  const auto within = static_cast<int>(clock % rate);
  Line line;
  line.Format("%3d.%03d sec (%05d samps) ", static_cast<int>(clock / rate),
              static_cast<int>(static_cast<sample_clock>(within) * 1000 / rate), within);
  Print(line.View());
}

void ug_monitor::Print(std::string_view line) {
  if (panel_ != nullptr) panel_->AddLine(line);
}
