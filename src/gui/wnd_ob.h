#pragma once
// The part of a visual that owns a real window: always combined in one object with a window of
// the window layer, found by a run-time cast. It maps the visual operations onto the window and
// gives the window's handlers the relays into the visual tree. All painting of a window's tree
// goes through one shared 128 x 128 bottom-up bitmap, tile by tile.

#include <cstdint>
#include <string>

#include "gui/visual_ob.h"
#include "platform/gfx/geometry.h"

namespace platform::gfx {
class Bitmap;
class Palette;
}  // namespace platform::gfx
namespace platform::ui {
class PaintDc;
}

inline constexpr int kPaintTileSide = 128;

// The tool record of a tooltip hit test.
struct ToolInfo {
  static constexpr unsigned kNotAButton = 0x1;  // the class library's own flag
  static constexpr unsigned kSetItem = 0x2;
  static constexpr int kTextByCallback = -1;
  unsigned flags = 0;
  platform::ui::Window* window = nullptr;
  Rect rect;
  int id = 0;
  int text = 0;
};

// A tooltip control of the window layer as the window objects use it.
class ToolTipControl {
 public:
  virtual ~ToolTipControl() = default;
  virtual void SetMaxTipWidth(int pixels) = 0;
  // The message, with the window and the cursor in its client coordinates, for the tip's timing.
  virtual void RelayEvent(platform::ui::Window& window, unsigned message, Point cursor) = 0;
};

// The tooltip's request for text.
struct ToolTipNeedText {
  ToolTipControl* control = nullptr;
  const char* text = nullptr;  // answered: the process-wide tip text, or empty
};

class CWndOb : public CVisualOb {
 public:
  explicit CWndOb(CDocOb* docOb = nullptr);
  ~CWndOb() override;

  // ---- Overrides
  Point GetScrollOrigin() const override { return {}; }
  Point LocalToScreen(Point point) override;
  void CaptureMouse() override;
  void LoseFocus() override;
  void RaiseWindow() override;
  void TakeFocus() override;
  void MoveWindowsBy(Point delta) override;
  // Not painted into the parent's tiles: the window paints itself.
  void Paint(platform::gfx::Dc&) override {}
  void Close() override;
  void SetRect(const Rect& rect) override;
  Rect GetClientArea() override;
  void InvalidateArea(int left, int top, int right, int bottom) override;
  // The root window object is its own owner window.
  platform::ui::Window* GetOwnerWindow() override;
  // Answers how far the view scrolled: none here.
  virtual Point AutoScroll(Point point);

  // ---- For the window's handlers (client coordinates)
  platform::ui::Window* GetWnd();
  bool HasWindow();
  void RelayMouseMove(unsigned flags, int x, int y);
  void RelayMouseUp(unsigned flags, int x, int y);
  void RelayKeyDown(unsigned key, unsigned repeat, unsigned flags);
  void ShowContextMenu(Point screenPoint, Point clientPoint);
  // The object under the point with flag kHasToolTip, its tool filled; null for none.
  CVisualOb* ToolHitTest(Point point, ToolInfo& tool);
  // False (not handled) outside the client rectangle.
  bool OnToolTipNeedText(ToolTipNeedText& request);
  void RelayToolTipMessage(unsigned message, ToolTipControl& control);
  void SetWindowsFocusToOwner();
  void PaintWindow(platform::gfx::Dc& paintDc);

  // ---- The process-wide paint resources
  static int GetLiveCount();
  static platform::gfx::Bitmap* GetPaintBitmap();
  static std::uint32_t* GetPaintBits();
  static const std::string& GetProcessToolTipText();
};

// The system window colour written straight into every pixel of the DC's clip box.
void FillWindowBackground(platform::gfx::Dc& dc);
