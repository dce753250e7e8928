/*
 * Times the repeats of a held press: HeldRepeat keeps the next due time, and HeldControlPress
 * re-arms one window timer from it between Begin and End.
 */
#include "platform/ui/held_repeat.h"

#include <algorithm>

#include "platform/ui/screen.h"

namespace platform::ui {

// Times are compared by their difference, so that the wrap of the clock does not matter.
bool HeldRepeat::Due(std::uint32_t now) {
  if (static_cast<std::int32_t>(now - m_next) < 0) return false;
  // Counted from now, not from the missed time, so a late call gives one repeat rather than a
  // burst.
  m_next = now + kNextDelay;
  return true;
}

std::uint32_t HeldRepeat::Wait(std::uint32_t now) const {
  const auto left = static_cast<std::int32_t>(m_next - now);
  return static_cast<std::uint32_t>(std::max(left, 1));
}

void HeldControlPress::Begin(Window& control) {
  if (!IsWindow(&control)) return;
  const std::uint32_t now = control.GetScreen()->Now();
  m_repeat.Start(now);
  m_held = true;
  control.SetTimer(kTimerId, m_repeat.Wait(now));
}

void HeldControlPress::End(Window& control) {
  if (!m_held) return;
  m_held = false;
  control.KillTimer(kTimerId);
}

bool HeldControlPress::OnTimer(Window& control, unsigned id) {
  if (!m_held || id != kTimerId) return false;
  const std::uint32_t now = control.GetScreen()->Now();
  const bool due = m_repeat.Due(now);
  // Set again even when nothing is due, since the wait changes from 400 to 50 ms.
  control.SetTimer(kTimerId, m_repeat.Wait(now));
  return due;
}

}  // namespace platform::ui
