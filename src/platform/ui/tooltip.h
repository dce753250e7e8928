#pragma once
// Tooltip controls. The owner relays its mouse messages; after 500 ms over one tool (the owner's
// hit test answers its id and rect, -1 for none) the owner is asked for the text (TTN_NEEDTEXT)
// and the tip shows what it answered, copied, wrapped to the maximum tip width. It goes when
// the pointer leaves the tool or the owner, on a press, and after 5 s.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace platform::ui {

// The process-wide tooltip text: empty at load, gone at unload. The panel's need-text handler
// keeps the text it hands out here, so that it outlives the request.
std::string& ToolTipText();

inline constexpr std::uint32_t kToolTipDelay = 500;
inline constexpr std::uint32_t kToolTipShowTime = 5000;

class TipPopup;

class ToolTip {
 public:
  enum class Relay { move, buttonDown, buttonUp };

  ToolTip() = default;
  ~ToolTip();
  ToolTip(const ToolTip&) = delete;
  ToolTip& operator=(const ToolTip&) = delete;

  bool Create(Window& owner);
  // Enabled from Create; a disabled tooltip hides and shows nothing.
  void Activate(bool active);
  // A mouse message of the owner at a client point.
  void RelayEvent(Relay message, Point clientPoint);
  // Answers the width before; below 1 no wrapping.
  int SetMaxTipWidth(int width);
  int GetMaxTipWidth() const { return m_maxWidth; }

  bool Shown() const;
  // What is shown, as wrapped lines.
  const std::vector<std::string>& ShownLines() const { return m_lines; }
  const std::string& ShownText() const { return m_text; }

 private:
  friend class TipPopup;
  void Tick(std::uint32_t now);
  void Show();
  void Hide();
  bool PointerOverOwner() const;

  Window* m_owner = nullptr;
  TipPopup* m_popup = nullptr;
  bool m_active = true;
  int m_maxWidth = -1;
  int m_tool = -1;
  Rect m_toolRect;
  std::uint32_t m_since = 0;
  bool m_waiting = false;  // over a tool, not yet shown
  std::uint32_t m_shownAt = 0;
  std::string m_text;
  std::vector<std::string> m_lines;
};

}  // namespace platform::ui
