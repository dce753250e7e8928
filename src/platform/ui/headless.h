#pragma once
// The backend of the tests: no display. The script drives the screen's input in editor
// coordinates, steps the clock and pumps; the buffer is the snapshot. The root sits at screen
// (1000, 700), so that a mix-up of screen and client coordinates shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"

namespace platform::ui {

inline constexpr Point kHeadlessOrigin{1000, 700};

// The key that types the byte: a letter's capital, a comma, minus or full stop of the main
// keyboard, else the byte's own code.
unsigned KeyForCharacter(char c);

// A real window the backend was asked for, as last placed.
struct NativeChildRecord {
  NativeHandle handle = 0;
  Rect rect;          // buffer coordinates
  gfx::Region shown;  // the window's own coordinates
  int placements = 0;
  bool destroyed = false;
};

struct NativeChildLog {
  std::vector<NativeChildRecord> children;  // in the order made
  // Runs as the backend destroys one, to see what came before.
  std::function<void(NativeHandle)> onDestroy;
};

class HeadlessScreen {
 public:
  HeadlessScreen(int width, int height, const WindowClass& rootClass = {});

  Screen& Get() { return *m_screen; }
  Window& Root() { return m_screen->Root(); }
  const gfx::Bitmap& Snapshot() const { return *m_screen->Buffer(); }
  std::uint32_t Now() const { return *m_now; }
  // Times the backend was asked to show a changed area.
  int Presents() const { return *m_presents; }
  NativeChildLog& NativeChildren() { return *m_natives; }

  void Step(std::uint32_t milliseconds) { *m_now += milliseconds; }
  void Pump() { m_screen->Pump(); }
  // Editor coordinates.
  void Move(std::int32_t x, std::int32_t y);
  void Press(MouseButton button = MouseButton::left) { m_screen->MouseButtonEvent(button, true); }
  void Release(MouseButton button = MouseButton::left) { m_screen->MouseButtonEvent(button, false); }
  void Click(std::int32_t x, std::int32_t y, MouseButton button = MouseButton::left);
  // At the middle of the window.
  void Click(const Window& window, MouseButton button = MouseButton::left);
  void Wheel(int notches) { m_screen->MouseWheel(notches); }
  // A press (repeats = extra presses while held, as auto-repeat sends them) with the key's
  // character, then the release.
  void Key(unsigned vk, int repeats = 0);
  void KeyDown(unsigned vk) { m_screen->KeyEvent(vk, true, m_screen->TranslateKey(vk)); }
  void KeyUp(unsigned vk) { m_screen->KeyEvent(vk, false, 0); }
  // Each byte typed as its key (a comma, minus or full stop as the main keyboard's), with Shift
  // for capitals.
  void Type(const std::string& text);

  // The tracked menu: its items (empty when none is open), a choice by id or by position, or
  // dismissal. A choice reaches the owner at the next pump.
  std::vector<MenuItem> MenuItems() const;
  bool ChooseMenuItem(unsigned id);
  bool ChooseMenuPosition(std::size_t index);
  void DismissMenu();
  // The message boxes shown, bottom first; the top one takes the input.
  std::vector<const MessageBoxPopup*> MessageBoxes() const;

 private:
  std::shared_ptr<std::uint32_t> m_now = std::make_shared<std::uint32_t>(0);
  std::shared_ptr<int> m_presents = std::make_shared<int>(0);
  std::shared_ptr<NativeChildLog> m_natives = std::make_shared<NativeChildLog>();
  std::unique_ptr<Screen> m_screen;
};

}  // namespace platform::ui
