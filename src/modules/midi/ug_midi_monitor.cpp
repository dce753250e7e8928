/*
 * Shows MIDI messages as text. RunBlock queues the input as events, HandleEvent formats each MIDI
 * event into a stack buffer through FormatMidiMonitorLine, and the panel, if there is one,
 * receives the line. Open builds the controller names that the formatting looks up, so it must
 * precede the first message.
 */
#include "modules/midi/ug_midi_monitor.h"

#include <algorithm>
#include <cstdio>

#include "modules/midi/midi_shared.h"
#include "modules/midi/ug_midi_device.h"
#include "registry/module_class_binding.h"

namespace {

// The text after the channel prefix. The monitor shows the data bytes as they came, unmasked,
// so that a stray high bit is visible.
int FormatBody(int message, char* out, std::size_t size) {
  const int status = MidiStatus(message);
  const int d1 = (message >> 8) & 0xFF;
  const int d2 = (message >> 16) & 0xFF;
  if (status < 0x10) return std::snprintf(out, size, "Zeros bytes!");
  if (status < 0x80) return std::snprintf(out, size, "Byte = %02x %02x %02x", status & 0xF0, d1, d2);
  switch (status & 0xF0) {
    case 0x80:
      return std::snprintf(out, size, "Note Off (%3d,%3d)", d1, d2);
    case 0x90:
      if (d2 == 0) return std::snprintf(out, size, "Note Off (%3d,%3d)", d1, d2);
      return std::snprintf(out, size, "Note On  (%3d,%3d)", d1, d2);
    case 0xA0:
      return std::snprintf(out, size, "Pattern (%d)", d1);
    case 0xB0:
      // The data byte is unmasked and can reach 255, so it is checked before it indexes the name
      // table.
      if (d1 >= kMidiControllerCount) return std::snprintf(out, size, "Cntlr: ILEGAL CNTRLR");
      return std::snprintf(out, size, "Cntlr: %.20s (%d)", MidiControllerNames()[static_cast<std::size_t>(d1)].c_str(), d2);
    case 0xC0:
      return std::snprintf(out, size, "Prg change (%3d)", d1 + 1);
    case 0xD0:
      return std::snprintf(out, size, "Channel Pressure (%3d)", d1);
    case 0xE0:
      // Shows the high data byte alone, centred: 64 reads as 0, 0 as -64 and 127 as 63.
      return std::snprintf(out, size, "Bender (%3d)", d2 - 64);
    default:
      break;
  }
  // Just 0xF0 and above get here, where the low nibble selects the kind of message instead of a
  // channel, so the full byte is compared.
  switch (status) {
    case 0xF8:
      return std::snprintf(out, size, "CLOCK");
    case 0xFA:
      return std::snprintf(out, size, "CLOCK - Start");
    case 0xFB:
      return std::snprintf(out, size, "CLOCK - Continue");
    case 0xFC:
      return std::snprintf(out, size, "CLOCK - Stop");
    default:
      return std::snprintf(out, size, "SYSTEM (%x)", static_cast<unsigned>(message));
  }
}

}  // namespace

std::string_view FormatMidiMonitorLine(int message, int channel, char* out, std::size_t size) {
  const int status = MidiStatus(message);
  const bool channel_message = status >= 0x80 && status < 0xF0;
  // An empty view means filtered out. System messages and stray bytes below 0x80 have no channel
  // and skip this test.
  if (channel_message && channel != -1 && (status & 0x0F) != channel) return {};
  std::size_t length = 0;
  // snprintf returns the length it wanted, or a negative value on error. Capping at size - 1 keeps
  // the next write inside the buffer; size must therefore not be 0.
  auto append = [&](int written) {
    if (written > 0) length = std::min(size - 1, length + static_cast<std::size_t>(written));
  };
  if (channel_message) append(std::snprintf(out, size, "C%2d ", (status & 0x0F) + 1));
  append(FormatBody(message, out + length, size - length));
  append(std::snprintf(out + length, size - length, "\n"));
  return {out, length};
}

void ug_midi_monitor::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "MIDI Input Plug");
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel");
}

void ug_midi_monitor::Open() {
  ug_base::Open();
  BuildControllerNames();
  if (panel_ != nullptr) panel_->AddLine("Sound ON");
  SetProcessRoutine(&ug_midi_monitor::SleepRoutine);
}

void ug_midi_monitor::RunBlock(int sample_count) {
  QueueMidiInput(midi_in_, channel_, 0);
  ug_base::RunBlock(sample_count);
}

void ug_midi_monitor::HandleEvent(ug_event& event) {
  if (event.type != UET_MIDI) {
    ug_base::HandleEvent(event);
    return;
  }
  char line[96];
  // The view points into the local buffer, so the panel must copy whatever it keeps beyond the
  // call.
  const std::string_view text = FormatMidiMonitorLine(event.param1, channel_, line, sizeof line);
  if (!text.empty() && panel_ != nullptr) panel_->AddLine(text);
}

OV_ENGINE_CLASS(ug_midi_monitor);
