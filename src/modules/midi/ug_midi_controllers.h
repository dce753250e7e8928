// "Controllers": channel pressure, pitch bend and four chosen controllers (14-bit with their
// LSB partners 32-63) as smoothed voltages.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/smart_output.h"
#include "modules/midi/ug_midi_device.h"

class ug_midi_controllers : public ug_midi_device {
 public:
  static constexpr int kSlots = 4;
  // Must follow the order of DeclarePlugs. The types take kSlots plugs, so kAftertouch is 6 and
  // kFirstController 8.
  enum Plug { kMidiIn, kChannel, kFirstType, kAftertouch = kFirstType + kSlots, kBender, kFirstController };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_controllers>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Wake(sample_clock time) override;
  void HandleMidi(sample_clock time, int message) override;

 private:
  // Indexes into outputs_. Open adds them to kAftertouch to find the plug, so both enums must keep
  // their outputs in the same order.
  enum Output { kAftertouchOut, kBenderOut, kFirstControllerOut };
  void RampOutput(int output, float level);
  void RunOutputs(int offset, int count);

  std::array<short, kSlots> types_{1, 2, 3, 4};
  // Kept between messages, because the two halves of a controller arrive separately.
  std::array<short, kSlots> values_{};
  // These ramps of 1 last until Open replaces them with ones derived from the sample rate.
  std::array<smart_output, 2 + kSlots> outputs_{
      smart_output{smart_output::kLinear, 1}, smart_output{smart_output::kLinear, 1},
      smart_output{smart_output::kLinear, 1}, smart_output{smart_output::kLinear, 1},
      smart_output{smart_output::kLinear, 1}, smart_output{smart_output::kLinear, 1}};
};
