/*
 * Tracks the one press going on among all controls in s_pressing, so that beginning a press on one
 * control first ends another's.
 */
#include "widgets/held_press.h"

#include "gui/visual_ob.h"

HeldPress* HeldPress::s_pressing = nullptr;

HeldPress::~HeldPress() {
  if (s_pressing == this) s_pressing = nullptr;
}

void HeldPress::BeginPress() {
  if (s_pressing != nullptr && s_pressing != this) s_pressing->EndPress();
  m_control.CaptureMouse();
  m_pressed = true;
  s_pressing = this;
}

bool HeldPress::PressGoesOn() {
  if (!m_pressed) return false;
  if (CVisualOb::CaptureObject == &m_control) return true;
  EndPress();
  return false;
}

void HeldPress::EndPress() {
  if (!m_pressed) return;
  // Cleared before the capture is released and OnPressEnded runs, so a nested call returns at
  // once.
  m_pressed = false;
  if (s_pressing == this) s_pressing = nullptr;
  if (CVisualOb::CaptureObject == &m_control) m_control.ReleaseMouse();
  OnPressEnded();
}
