#pragma once
// The part of a visual that owns a real window: always combined in one object with a window of
// the window layer, found by a run-time cast. It maps the visual operations onto the window and
// gives the window's handlers the relays into the visual tree. All painting of a window's tree
// goes through one shared 128 x 128 bottom-up bitmap, tile by tile.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/visual_ob.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/tooltip.h"

namespace platform::gfx {
class Bitmap;
class Palette;
}  // namespace platform::gfx

inline constexpr int kPaintTileSide = 128;

// The tool id of every visual's tooltip; its text comes from the need-text request.
inline constexpr int kVisualToolId = -2;
// The widest tooltip line, in pixels.
inline constexpr int kToolTipMaxWidth = 128;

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
  // A press goes to the focused visual of this tree (this one without one). Its release goes to
  // that visual and to the tree's key grabber of the press, wherever the focus or the grab has
  // gone since (a visual that is gone hears nothing); a release whose press this window did not
  // relay goes to the focused visual.
  void RelayKeyDown(unsigned key, unsigned repeat, unsigned flags);
  void RelayKeyUp(unsigned key, unsigned repeat, unsigned flags);
  void ShowContextMenu(Point screenPoint, Point clientPoint);
  // The object under the point with flag kHasToolTip, its tool filled (its own window and client
  // rect, or this window and its rect here); null for none.
  CVisualOb* ToolHitTest(Point point, platform::ui::ToolInfo& tool);
  // False (not handled) outside the client rectangle. The text goes into the process-wide tooltip
  // text; a control gets the maximum width at its first request.
  bool OnToolTipNeedText(platform::ui::ToolTipNeedText& request);
  // The message with the cursor in client coordinates, for the tip's timing.
  void RelayToolTipMessage(platform::ui::ToolTip::Relay message, platform::ui::ToolTip& control);
  void SetWindowsFocusToOwner();
  // erase: each tile starts in the window colour, so that where no child reaches the window
  // shows that and not what the shared tile held before.
  void PaintWindow(platform::gfx::Dc& paintDc, bool erase = false);

  // ---- The process-wide paint resources
  static int GetLiveCount();
  static platform::gfx::Bitmap* GetPaintBitmap();
  static std::uint32_t* GetPaintBits();

 private:
  // A visual held weakly: null once it is gone.
  struct HeardBy {
    CVisualOb* visual = nullptr;
    std::weak_ptr<bool> alive;
    CVisualOb* Get() const { return alive.expired() ? nullptr : visual; }
  };
  struct HeldKey {
    unsigned key;
    HeardBy taker;
    HeardBy grabber;
  };
  std::vector<HeldKey> m_heldKeys;
};

// The system window colour written straight into every pixel of the DC's clip box.
void FillWindowBackground(platform::gfx::Dc& dc);
