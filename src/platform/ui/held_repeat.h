#pragma once
// A press held on an arrow or a track acts at once, again after 400 ms and then every 50 ms for
// as long as it lasts. The scroll bars follow it from the pump, the controls from a timer.

#include <cstdint>

namespace platform::ui {

class Window;

class HeldRepeat {
 public:
  static constexpr std::uint32_t kFirstDelay = 400;
  static constexpr std::uint32_t kNextDelay = 50;

  // The press acted at now.
  void Start(std::uint32_t now) { m_next = now + kFirstDelay; }
  // True when the press acts again at now; the next time is then 50 ms on.
  bool Due(std::uint32_t now);
  // Until the next time, at least 1 ms.
  std::uint32_t Wait(std::uint32_t now) const;

 private:
  std::uint32_t m_next = 0;
};

// A control's held press, paced by a window timer of the control's own.
class HeldControlPress {
 public:
  // Beyond the ids widgets give their timers.
  static constexpr unsigned kTimerId = 0xFFFF0001u;

  // The press acted just now.
  void Begin(Window& control);
  void End(Window& control);
  bool Held() const { return m_held; }
  // From the control's timer handler: true when the press acts again now.
  bool OnTimer(Window& control, unsigned id);

 private:
  HeldRepeat m_repeat;
  bool m_held = false;
};

}  // namespace platform::ui
