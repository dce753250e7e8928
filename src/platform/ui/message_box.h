#pragma once
// Message boxes as popups, and the message sink's presenter for open editors. There is no nested
// loop: a box takes all of its screen's input until OK, Return, Space or Escape, and the call
// answers IDOK at once (no caller reads more).

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/popup.h"
#include "platform/ui/window.h"

namespace platform::ui {

// type: MB_OK with no icon, MB_ICONINFORMATION or MB_ICONEXCLAMATION. Without a screen (no
// owner and none current) the text goes to stderr.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type);

class MessageBoxPopup : public Popup {
 public:
  MessageBoxPopup(Screen& screen, std::string text, std::string caption, unsigned type);

  const std::string& Text() const { return m_text; }
  const std::string& Caption() const { return m_caption; }
  unsigned Type() const { return m_type; }
  // The OK button, in buffer coordinates.
  Rect OkButton() const;

  void Draw(gfx::Dc& dc) override;
  bool OnMouseMove(Point point) override;
  bool OnButton(MouseButton button, bool down, Point point) override;
  bool OnWheel(int /*notches*/) override { return true; }
  bool OnKey(unsigned vk, bool down) override;

 private:
  std::string m_text;
  std::string m_caption;
  unsigned m_type;
  std::vector<std::string> m_lines;
  bool m_pressed = false;
};

// The boxes open on a screen, bottom first; the top one takes the input.
std::vector<const MessageBoxPopup*> MessageBoxesOn(const Screen& screen);

// An open editor's screen takes the messages of the process's message sink: a message from any
// thread is queued and shown at the next pump of the most recently registered screen. With no
// screen registered messages go to stderr and are kept for the next screen registered, which
// shows them at its first pump. Registration runs under the GUI lock.
void RegisterMessageScreen(Screen& screen);
// Messages still queued when the last screen goes go on as if no screen had taken them.
void UnregisterMessageScreen(Screen& screen);
// The pump's part: shows what is queued when this screen is the one that shows messages.
void ShowQueuedMessages(Screen& screen);

}  // namespace platform::ui
