/*
 * Ties visuals to a system window: input arriving at the window is passed to the visuals inside
 * it, and their drawing is put together tile by tile before it reaches the screen. The relays
 * choose the capturing or focused visual, the menu and tool tip methods the one under the pointer,
 * and points are mapped into its coordinates. Window positions leave out the scroll origin, visual
 * coordinates include it, so each crossing subtracts or adds it. One bitmap and one palette serve
 * the whole process, made with the first window object and released with the last.
 */
#include "gui/wnd_ob.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "gui/context_menu.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

// Shared by the window objects of every instance, whose window threads may differ: each use holds
// the lock.
struct PaintResources {
  // Recursive because PaintWindow holds it while children paint, and code they run on that thread
  // may lock it again.
  std::recursive_mutex mutex;
  int live = 0;
  std::shared_ptr<platform::gfx::Bitmap> bitmap;
  // Points into the bitmap, so it is cleared together with it.
  std::uint32_t* bits = nullptr;
};

PaintResources& Resources() {
  static PaintResources resources;
  return resources;
}

// Down to a multiple of 4, below zero as well.
std::int32_t TileStart(std::int32_t v) { return v & ~3; }

}  // namespace

// Only the step from 0 to 1 makes the resources. When the bitmap cannot be made the count still
// rises, and PaintWindow draws nothing.
CWndOb::CWndOb(CDocOb* docOb) : CVisualOb(docOb) {
  PaintResources& resources = Resources();
  const std::lock_guard lock(resources.mutex);
  if (resources.live++ != 0) return;
  resources.bitmap = platform::gfx::Bitmap::Create(kPaintTileSide, kPaintTileSide);
  resources.bits = resources.bitmap != nullptr ? resources.bitmap->Bits() : nullptr;
  platform::gfx::HalftonePalette().CreateHalftonePalette();
}

CWndOb::~CWndOb() {
  PaintResources& resources = Resources();
  const std::lock_guard lock(resources.mutex);
  if (--resources.live != 0) return;
  resources.bitmap.reset();
  resources.bits = nullptr;
  platform::gfx::HalftonePalette().DeleteObject();
}

int CWndOb::GetLiveCount() { return Resources().live; }
// Ownership stays with the shared resources, so the pointer must not outlive the last window
// object.
platform::gfx::Bitmap* CWndOb::GetPaintBitmap() { return Resources().bitmap.get(); }
std::uint32_t* CWndOb::GetPaintBits() { return Resources().bits; }

// A cast across to the other base: the concrete class has to derive from Window as well, otherwise
// this is null.
platform::ui::Window* CWndOb::GetWnd() { return dynamic_cast<platform::ui::Window*>(this); }

// Asks about the system window, which can be absent while the object lives, before creation or
// after Close.
bool CWndOb::HasWindow() { return platform::ui::IsWindow(GetWnd()); }

// With the client area at (100, 50) on screen and a scroll of (0, 30), the point (10, 40) gives
// (110, 60).
Point CWndOb::LocalToScreen(Point point) {
  if (!HasWindow()) return point;
  Point origin{0, 0};
  GetWnd()->ClientToScreen(&origin);
  const Point scroll = GetScrollOrigin();
  return {point.x + origin.x - scroll.x, point.y + origin.y - scroll.y};
}

// The system capture brings events from outside the window here, and CaptureObject tells the
// relays which visual gets them.
void CWndOb::CaptureMouse() {
  if (HasWindow()) GetWnd()->SetCapture();
  CaptureObject = this;
}

void CWndOb::LoseFocus() { FocusObject = nullptr; }

void CWndOb::RaiseWindow() {
  if (HasWindow()) GetWnd()->BringWindowToTop();
}

void CWndOb::TakeFocus() {
  CVisualOb::TakeFocus();
  if (HasWindow()) GetWnd()->SetFocus();
}

// Starts from where the window stands, not from the stored rectangle. Child windows travel with
// it, so the children are not walked.
void CWndOb::MoveWindowsBy(Point delta) {
  if (!HasWindow()) return;
  const Rect r = GetWnd()->GetRectInParent();
  GetWnd()->SetWindowPosNoRedraw(r.left + delta.x, r.top + delta.y);
}

void CWndOb::Close() {
  // Children close first, while the window they sit in still exists.
  CVisualOb::Close();
  if (HasWindow()) GetWnd()->DestroyWindow();
}

void CWndOb::SetRect(const Rect& rect) {
  CVisualOb::SetRect(rect);
  if (!HasWindow()) return;
  Rect r = rect;
  if (CVisualOb* parent = GetParent()) {
    if (CWndOb* owner = FindParentWndOb()) {
      // The rectangle is relative to the parent visual, the window to its owner's client area. A
      // parent at (20, 10) in an owner scrolled by (0, 5) puts the corner (3, 4) at (23, 9).
      const Point at = parent->MapPointTo(*owner, {rect.left, rect.top});
      const Point scroll = owner->GetScrollOrigin();
      r = rect.MovedTo(at.x - scroll.x, at.y - scroll.y);
    }
  }
  GetWnd()->CalcWindowRect(&r);
  // As a position change without a new place or size would: nothing to redraw.
  if (GetWnd()->GetRectInParent() != r) GetWnd()->MoveWindow(r, true);
  // Happens even when the window did not move.
  if (HasFlag(visual_flags::kRepaintAfterSetRect)) GetWnd()->InvalidateRect(nullptr, true);
}

Rect CWndOb::GetClientArea() {
  if (HasWindow()) {
    Rect r;
    GetWnd()->GetClientRect(&r);
    return r;
  }
  const Rect r = GetRect();
  return r.MovedTo(0, 0);
}

// Takes visual coordinates, and does nothing while the visual is closed.
void CWndOb::InvalidateArea(int left, int top, int right, int bottom) {
  if (!IsOpen() || !HasWindow()) return;
  const Point scroll = GetScrollOrigin();
  const Rect r{left - scroll.x, top - scroll.y, right - scroll.x, bottom - scroll.y};
  GetWnd()->InvalidateRect(&r, true);
}

platform::ui::Window* CWndOb::GetOwnerWindow() {
  return GetParent() != nullptr ? GetParent()->GetOwnerWindow() : GetWnd();
}

// HandleMouseMove calls this at each step of a move and ignores the result.
Point CWndOb::AutoScroll(Point) { return {}; }

// ---- Relays

void CWndOb::RelayMouseMove(unsigned flags, int x, int y) {
  // The capture is shared by the process, so one held in another editor's tree is ignored, and
  // without a capture the move is dropped.
  if (CVisualOb* capture = InMyTree(CaptureObject)) {
    const Point p = MapPointTo(*capture, {x, y});
    capture->MouseMove(flags, p.x, p.y);
  }
}

void CWndOb::RelayMouseUp(unsigned flags, int x, int y) {
  if (CVisualOb* capture = InMyTree(CaptureObject)) {
    const Point p = MapPointTo(*capture, {x, y});
    capture->MouseUp(flags, p.x, p.y);
  }
}

void CWndOb::RelayKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  CVisualOb* focus = InMyTree(FocusObject);
  CVisualOb* taker = focus != nullptr ? focus : this;
  // A first press, not an auto-repeat. Whoever hears it is noted so that the release reaches the
  // same visuals even if the focus moves meanwhile. An older entry for the key, left by a release
  // that never arrived, is replaced.
  if ((flags & platform::ui::kKeyWasDown) == 0) {
    std::erase_if(m_heldKeys, [key](const HeldKey& held) { return held.key == key; });
    CVisualOb* grabber = KeyGrabber();
    m_heldKeys.push_back({key, {taker, taker->Lifetime()},
                          grabber != nullptr ? HeardBy{grabber, grabber->Lifetime()} : HeardBy{}});
  }
  // Comes after the note, since the handler may move the focus, change the grab or destroy the
  // taker. Repeats go to whatever has the focus now.
  taker->KeyDown(key, repeat, flags);
}

void CWndOb::RelayKeyUp(unsigned key, unsigned repeat, unsigned flags) {
  const auto held = std::find_if(m_heldKeys.begin(), m_heldKeys.end(), [key](const HeldKey& h) { return h.key == key; });
  if (held == m_heldKeys.end()) {
    CVisualOb* focus = InMyTree(FocusObject);
    (focus != nullptr ? focus : this)->KeyUp(key, repeat, flags);
    return;
  }
  // Copied and erased before any handler runs, because a handler that adds or removes held keys
  // would invalidate the iterator.
  const HeldKey release = *held;
  m_heldKeys.erase(held);
  CVisualOb* taker = release.taker.Get();
  if (taker != nullptr) taker->KeyUp(key, repeat, flags);
  // Also when the taker keeps the key to itself (a knob) or is gone: what the grabber started
  // ends with the key. The keyboard's window takes a release once, whichever way it comes.
  CVisualOb* grabber = release.grabber.Get();
  // Looked up after the taker's KeyUp, which may have destroyed it. A grabber that was also the
  // taker has had its release already.
  if (grabber != nullptr && grabber != taker) grabber->KeyUp(key, repeat, flags);
}

void CWndOb::ShowContextMenu(Point screenPoint, Point clientPoint) {
  CVisualOb* target = FindObjectAt(clientPoint);
  if (target == nullptr) return;
  MenuTarget = target;
  MenuPoint = screenPoint;
  // Clicked before the menu is built, so the menu reflects the state the click leaves.
  target->NotifyClicked();
  ContextMenu menu;
  const Point scroll = GetScrollOrigin();
  // FindObjectAt takes client coordinates but MapPointTo needs the scroll added: client (10, 20)
  // scrolled by (0, 100) is mapped from (10, 120).
  const Point p = MapPointTo(*target, {clientPoint.x + scroll.x, clientPoint.y + scroll.y});
  target->BuildContextMenu(menu, p.x, p.y);
  menu.Track(screenPoint, GetOwnerWindow());
}

CVisualOb* CWndOb::ToolHitTest(Point point, platform::ui::ToolInfo& tool) {
  CVisualOb* object = FindObjectAt(point);
  if (object == nullptr || !object->HasFlag(visual_flags::kHasToolTip)) return nullptr;
  const Point scroll = GetScrollOrigin();
  const Point local = MapPointTo(*object, {point.x + scroll.x, point.y + scroll.y});
  if (!object->GetClientArea().Contains(local)) return nullptr;
  // An object with its own window is its own tool, covering that client area. Otherwise the tool
  // is a rectangle in this window, with the scroll taken off.
  if (auto* window = dynamic_cast<CWndOb*>(object); window != nullptr && window->HasWindow()) {
    tool.window = window->GetWnd();
    window->GetWnd()->GetClientRect(&tool.rect);
  } else {
    tool.window = GetWnd();
    const Point at = object->MapPointTo(*this, {0, 0});
    const Rect r = object->GetRect();
    tool.rect = r.MovedTo(at.x - scroll.x, at.y - scroll.y);
  }
  return object;
}

bool CWndOb::OnToolTipNeedText(platform::ui::ToolTipNeedText& request) {
  if (!HasWindow()) return false;
  Point cursor;
  platform::ui::GetCursorPos(&cursor);
  GetWnd()->ScreenToClient(&cursor);
  if (!GetClientArea().Contains(cursor)) return false;
  const std::lock_guard lock(Resources().mutex);  // the tip text is the process's, as the paint tile
  std::string& text = platform::ui::ToolTipText();
  CVisualOb* object = FindObjectAt(cursor);
  if (object == nullptr || !object->HasFlag(visual_flags::kHasToolTip)) {
    // Still answered with true, but empty, so the previous tip's text does not show.
    text.clear();
  } else {
    // Asked of the control itself, not remembered by address: a control made where a gone one
    // lived still gets its width.
    if (request.control != nullptr && request.control->GetMaxTipWidth() != kToolTipMaxWidth) {
      request.control->SetMaxTipWidth(kToolTipMaxWidth);
    }
    text = object->GetToolTipText();
  }
  // Points into the shared string, which the next request overwrites, so a local string would not
  // do.
  request.text = text.c_str();
  return true;
}

void CWndOb::RelayToolTipMessage(platform::ui::ToolTip::Relay message, platform::ui::ToolTip& control) {
  if (!HasWindow()) return;
  Point cursor;
  platform::ui::GetCursorPos(&cursor);
  GetWnd()->ScreenToClient(&cursor);
  control.RelayEvent(message, cursor);
}

// Skipped when the window has the focus already, which avoids needless focus messages.
void CWndOb::SetWindowsFocusToOwner() {
  if (HasWindow() && platform::ui::GetFocus() != GetWnd()) GetWnd()->SetFocus();
}

// ---- Painting

void CWndOb::PaintWindow(platform::gfx::Dc& paintDc, bool erase) {
  PaintResources& resources = Resources();
  // Held for the whole paint, as every window draws through the same tile.
  const std::lock_guard lock(resources.mutex);
  if (resources.bitmap == nullptr) return;
  platform::gfx::Palette* previousPalette = nullptr;
  const bool palette = paintDc.GetDeviceCaps(platform::gfx::kBitsPixel) < 16;
  if (palette) {
    previousPalette = paintDc.SelectPalette(&platform::gfx::HalftonePalette(), false);
    paintDc.RealizePalette();
  }
  Rect clip;
  paintDc.GetClipBox(&clip);
  platform::gfx::Dc memory;
  memory.SelectObject(resources.bitmap);
  // Starts at or before the clip edge: 13 gives 12 and -5 gives -8. The 64-bit counters keep the
  // last step from overflowing near the 32-bit limit.
  for (std::int64_t y = TileStart(clip.top); y < clip.bottom; y += kPaintTileSide) {
    for (std::int64_t x = TileStart(clip.left); x < clip.right; x += kPaintTileSide) {
      const auto tx = static_cast<std::int32_t>(x);
      const auto ty = static_cast<std::int32_t>(y);
      // Puts window point (tx, ty) at the bitmap's corner, so children paint in window
      // coordinates. The shift is relative, so the origin is restored after each tile or the
      // shifts would add up.
      const Point previous = memory.OffsetViewportOrg(-tx, -ty);
      const std::int32_t w = static_cast<std::int32_t>(std::min<std::int64_t>(clip.right - x, kPaintTileSide));
      const std::int32_t h = static_cast<std::int32_t>(std::min<std::int64_t>(clip.bottom - y, kPaintTileSide));
      // Intersecting can only shrink a clip, so the last tile's must go first.
      memory.SelectClipRgn(nullptr);
      memory.IntersectClipRect(std::max(tx, clip.left), std::max(ty, clip.top), tx + w, ty + h);
      if (erase) FillWindowBackground(memory);
      PaintChildren(memory);
      paintDc.BitBlt(tx, ty, w, h, memory, tx, ty);
      memory.SetViewportOrg(previous.x, previous.y);
    }
  }
  // Lets go of the shared bitmap while the lock is still held, so the next paint can select it.
  memory.SelectObject(std::shared_ptr<platform::gfx::Bitmap>());
  if (palette) paintDc.SelectPalette(previousPalette, false);
}

// Writes pixels straight into the DC's bitmap, so the clip is turned into bitmap positions by
// hand: with a viewport origin of -256, a clip starting at 260 begins in column 4.
void FillWindowBackground(platform::gfx::Dc& dc) {
  platform::gfx::Bitmap* tile = dc.GetBitmap().get();
  if (tile == nullptr) return;
  const std::uint32_t pixel = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  Rect box;
  dc.GetClipBox(&box);
  const Point origin = dc.GetViewportOrg();
  // Device rows and columns, kept inside the tile.
  const std::int64_t left = std::max<std::int64_t>(std::int64_t{box.left} + origin.x, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{box.right} + origin.x, tile->Width());
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{box.top} + origin.y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{box.bottom} + origin.y, tile->Height());
  for (std::int64_t y = top; y < bottom; ++y) {
    std::uint32_t* row = tile->Row(static_cast<int>(y));
    // A clip that lies outside the tile can leave right below left; the max makes that an empty
    // fill, not a reversed range.
    std::fill(row + left, row + std::max(left, right), pixel);
  }
}
