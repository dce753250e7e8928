// "MIDI Monitor": one line of text per message of its channel, handed to its panel.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

// What the monitor's panel offers the audio thread; the panel guards its lines itself.
class MidiMonitorPanel {
 public:
  virtual void AddLine(std::string_view line) = 0;

 protected:
  ~MidiMonitorPanel() = default;
};

// The message's line (with its "\n") in out, or an empty view when the channel filter drops it.
// Needs the controller names built. Does not allocate.
std::string_view FormatMidiMonitorLine(int message, int channel, char* out, std::size_t size);

class ug_midi_monitor : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_monitor>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;

  // The panel that shows the lines (window thread, before the engine opens); none drops them.
  void SetPanel(MidiMonitorPanel* panel) { panel_ = panel; }

 private:
  short channel_ = -1;
  midi_input midi_in_;
  MidiMonitorPanel* panel_ = nullptr;
};
