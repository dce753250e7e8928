// Timed MIDI from outside into a Drum Trigger and a MIDI Automator with controls of every kind:
// no byte sequence may crash, hang or reach past a table.
//
// Input: three set-up bytes (drum channel, automator channel, send-all), then records of four
// bytes: delay in samples, status, data 1, data 2, sent as they are (top bits included). Status
// 0xF9 is a program change and 0xFD a panel move of control data1, both at the record's time.
#include <cstddef>
#include <cstdint>

#include "drum_automation_patch.h"

namespace {

using midi_test::kPatchBlock;

constexpr std::size_t kMaxRecords = 1024;
constexpr int kProgramChange = 0xF9;
constexpr int kPanelMove = 0xFD;

short ChannelOf(std::uint8_t byte) { return static_cast<short>(byte % 17) - 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  midi_test::DrumAutomationPatch patch(ChannelOf(data[0]), ChannelOf(data[1]), (data[2] & 1) != 0);
  sample_clock time = 0;
  std::size_t records = 0;
  for (std::size_t at = 3; at + 4 <= size && records < kMaxRecords; at += 4, ++records) {
    time += data[at];
    const int status = data[at + 1];
    const int d1 = data[at + 2];
    const int d2 = data[at + 3];
    // Everything up to the record's time has run, so the record lands at its own sample.
    while (patch.master.GetEngineClock() + kPatchBlock <= time) {
      patch.master.ProcessBlock(kPatchBlock);
    }
    if (status == kProgramChange) {
      patch.automator->ScheduleProgramChange(time, d1);
    } else if (status == kPanelMove) {
      auto& control = *patch.controls[static_cast<std::size_t>(d1) % patch.controls.size()];
      control.value = static_cast<float>(d2) / 127.0f;
      control.PostUiNotify(ug_control::kUserChangedValue, 0);
    } else {
      patch.feed->Send(time, status | d1 << 8 | d2 << 16);
    }
  }
  for (int block = 0; block < 40; ++block) patch.master.ProcessBlock(kPatchBlock);  // every drum released
  return 0;
}
