// The text terminal of "Monitor" and "MIDI Monitor": the engine hands it lines on the audio
// thread, and the window thread shows the last seven at the next refresh, oldest at the top,
// in the skin's "tty" font. "<CLS>" clears it; any other line starting with '<' is dropped.
//
// The audio thread's part is one short append under the terminal's mutex into slots made at
// construction: a line longer than a slot is cut, and a full ring drops its oldest line.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "modules/midi/ug_midi_monitor.h"
#include "modules/ui/ctl_self_drawing.h"

namespace platform::gfx {
class Dc;
}
class SkinInfo;

class Ctl_tty : public Ctl_SelfDrawing, public MidiMonitorPanel {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_tty", schema 1
  static constexpr std::size_t kShownLines = 7;
  static constexpr std::size_t kPendingLines = 64;
  static constexpr std::size_t kLineLength = 255;

  explicit Ctl_tty(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Hands itself to a monitor engine object as its panel.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  void ClearEngineObject() override;
  // Shows the pending lines and repaints.
  void Refresh() override;
  void SendValueToEngine() override {}
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  Point GetPreferredSize() const override { return {200, 100}; }

  // The shown lines at (0, 0), (0, 12), ... in the skin's "tty" font; nothing without a skin.
  void Paint(platform::gfx::Dc& dc, const SkinInfo* skin) const;

  // Audio thread: the line without its line feeds, and a refresh request.
  void AddLine(std::string_view line) override;

  // Oldest first.
  const std::deque<std::string>& GetShownLines() const { return shown_; }

 private:
  struct Slot {
    std::array<char, kLineLength> text;
    std::size_t length = 0;
  };

  void SetPanelOf(ug_base* engine, MidiMonitorPanel* panel) const;
  void ShowLine(std::string line);

  std::mutex mutex_;
  std::deque<std::string> shown_;               // window thread only
  std::unique_ptr<std::array<Slot, kPendingLines>> pending_;
  std::size_t first_pending_ = 0;  // guarded by the mutex
  std::size_t pending_count_ = 0;
};
