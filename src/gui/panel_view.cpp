/*
 * Keeps a list of visuals in step with a container's objects and draws the panel behind them.
 * Notices from the container add and rebuild visuals; once it has gone its pointer is null, so
 * code here checks it before use. The panel view adds a background image, menu commands and a
 * rubber band. The band follows the mouse only while CaptureObject is this view, and is held in
 * the owner window's coordinates with the scroll position taken off, then mapped back to the view
 * on release to select the children inside it.
 */
#include "gui/panel_view.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "document/container.h"
#include "gui/context_menu.h"
#include "gui/wnd_ob.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/dc.h"
#include "platform/os/messages.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "skins/anim_bitmap.h"
#include "skins/skin_info.h"

namespace {

// The result is never negative: -5 with step 8 gives 3, where a plain remainder gives -5. The step
// must be above zero.
std::int64_t FloorMod(std::int64_t value, std::int64_t step) { return ((value % step) + step) % step; }

// The part of the clip outside the image (0, 0, w, h) in the window colour.
void FillAroundImage(platform::gfx::Dc& dc, const Rect& clip, std::int32_t w, std::int32_t h) {
  // Up to four strips that do not overlap. For a 100 by 80 image and a clip from (-10, -10) to
  // (200, 150): the left strip has the full height, the top and bottom ones run from x 0 to 200,
  // and the right one covers x 100 to 200 between y 0 and 80.
  const platform::gfx::ColourRef colour = platform::gfx::GetSysColor(platform::gfx::kColourWindow);
  const std::int32_t left = std::max(clip.left, 0);
  const std::int32_t top = std::max(clip.top, 0);
  if (clip.left < 0) dc.FillSolidRect(Rect{clip.left, clip.top, 0, clip.bottom}, colour);
  if (clip.top < 0) dc.FillSolidRect(Rect{left, clip.top, clip.right, 0}, colour);
  if (h < clip.bottom) dc.FillSolidRect(Rect{left, std::max(h, top), clip.right, clip.bottom}, colour);
  if (w < clip.right) dc.FillSolidRect(Rect{std::max(w, left), top, clip.right, std::min(h, clip.bottom)}, colour);
}

}  // namespace

TileGrid BackgroundTiles(const Rect& clip, std::int32_t width, std::int32_t height) {
  TileGrid grid;
  if (width <= 0 || height <= 0 || clip.IsEmpty()) return grid;
  // A clip from 130 to 300 with tiles 100 wide gives 100 and 200; a left edge of -30 starts at
  // -100. The 64-bit counter cannot wrap when a step passes the end of the 32-bit range.
  for (std::int64_t x = clip.left - FloorMod(clip.left, width); x < clip.right; x += width) grid.xs.push_back(x);
  for (std::int64_t y = clip.top - FloorMod(clip.top, height); y < clip.bottom; y += height) grid.ys.push_back(y);
  return grid;
}

// ---- CMyView_base

CMyView_base::CMyView_base(CContainer& container) : m_container(&container) { container.AddListener(this); }

CMyView_base::~CMyView_base() {
  // The pointer is null when the container went first, as OnNotify clears it.
  if (m_container != nullptr) m_container->RemoveListener(this);
  Close();
  DeleteAllChildren();
}

int CMyView_base::GetGridSize() const {
  const ApplicationServices* application = m_container != nullptr ? m_container->GetApplication() : nullptr;
  return application != nullptr && application->SnapsToGrid() ? 8 : 1;
}

void CMyView_base::OnChildClicked(CVisualOb& child, bool giveFocus) {
  if (!giveFocus) return;
  if (child.CanTakeFocus()) {
    child.TakeFocus();
  } else {
    TakeFocus();
  }
}

CVisualOb* CMyView_base::FindChildOf(const CDocOb* object) {
  for (CVisualOb* child : m_children) {
    if (child->GetDocOb() == object) return child;
  }
  return nullptr;
}

void CMyView_base::AddVisualOf(CDocOb& object) {
  CVisualOb* visual = object.CreateVisual(GetViewType());
  // Null means that the object has nothing to show in this kind of view, as a panel group outside
  // the panel.
  if (visual == nullptr) return;
  AddChild(visual, false);
  // In a closed view the visual is only attached, not opened.
  if (!IsOpen()) return;
  visual->Open();
  KeepChildVisible(*visual);
}

void CMyView_base::RebuildVisualOf(CDocOb& object) {
  // The old visual is deleted here, so pointers to it are dead afterwards. That is why the notice
  // handler puts this call off. An object without a visual simply gets one.
  if (CVisualOb* old = FindChildOf(&object)) DeleteChild(old);
  AddVisualOf(object);
}

void CMyView_base::OnNotify(Notifier* from, int code, void* extra) {
  const bool fromContainer = m_container != nullptr && from == static_cast<Notifier*>(m_container);
  switch (code) {
    case notify_code::kObjectAdded:
      if (fromContainer && extra != nullptr) AddVisualOf(*static_cast<CDocOb*>(extra));
      return;
    case notify_code::kAppearanceChanged:
      // Only the container's notice rebuilds a visual; a child's own (a new title) keeps it.
      if (!fromContainer || extra == nullptr) return;
      // The container is checked again when this runs, and the object pointer is not followed
      // until it has been found among the container's children.
      AfterHandlers([this, object = static_cast<CDocOb*>(extra)] {
        // Compared by address: the object may have gone meanwhile.
        if (m_container == nullptr) return;
        const auto& children = m_container->GetChildren();
        if (std::any_of(children.begin(), children.end(), [object](const auto& child) { return child.get() == object; })) {
          RebuildVisualOf(*object);
        }
      });
      return;
    case notify_code::kPlugsChanged:
      // Unlike a rebuild this keeps the same visual object, so pointers to it stay good. A closed
      // visual is left as it is.
      if (CVisualOb* child = FindChildOf(static_cast<CDocOb*>(extra)); child != nullptr && child->IsOpen()) {
        child->Close();
        child->Open();
        child->BringToFront();
      }
      return;
    case notify_code::kGoingAway:
    case notify_code::kRemoved:
      // Cleared so that neither the destructor nor a delayed rebuild touches the container again.
      // The base class still gets the notice.
      if (fromContainer) m_container = nullptr;
      break;
    default: break;
  }
  CPaintObject::OnNotify(from, code, extra);
}

// ---- CMyView

CMyView::CMyView(CContainer& container) : CMyView_base(container) {
  SetFlag(visual_flags::kCanTakeFocus | visual_flags::kFillCellHeight | visual_flags::kTemporary | visual_flags::kPanelMark |
              visual_flags::kFillCellWidth,
          true);
}

// The base destructor closes too, but by then virtual calls no longer reach this class's overrides
// and its members are gone.
CMyView::~CMyView() { Close(); }

SkinInfo* CMyView::GetSkin() {
  // On the panel the container's own skin comes before the inherited one.
  if (GetViewType() == view_kind::kPanel && GetContainer() != nullptr && GetContainer()->GetSkin() != nullptr) {
    return GetContainer()->GetSkin();
  }
  return CMyView_base::GetSkin();
}

void CMyView::LoadBackground() {
  // Dropped first, so that a view of another kind, or a skin without the image, falls back to the
  // plain window background in Draw.
  m_background.reset();
  if (GetViewType() != view_kind::kPanel) return;
  if (SkinInfo* skin = GetSkin()) m_background = skin->GetImage("background", 0);
  if (m_background != nullptr) m_background->GetGdiBitmap();
}

void CMyView::Open() {
  LoadBackground();
  CMyView_base::Open();
}

void CMyView::Draw(platform::gfx::Dc& dc) {
  if (!IsOpen()) return;
  const std::shared_ptr<platform::gfx::Bitmap> bitmap = m_background != nullptr ? m_background->GetGdiBitmap() : nullptr;
  if (bitmap == nullptr) {
    FillWindowBackground(dc);
    return;
  }
  const std::int32_t w = m_background->GetWidth();
  const std::int32_t h = m_background->GetHeight();
  platform::gfx::Dc memory;
  memory.SelectObject(bitmap);
  Rect clip;
  dc.GetClipBox(&clip);
  // A non-zero orientation draws the image once at the origin and fills the rest of the clip; zero
  // tiles it.
  if (m_background->GetOrientation() != 0) {
    dc.BitBlt(0, 0, w, h, memory, 0, 0);
    FillAroundImage(dc, clip, w, h);
  } else {
    const TileGrid tiles = BackgroundTiles(clip, w, h);
    for (std::int64_t x : tiles.xs) {
      for (std::int64_t y : tiles.ys) dc.BitBlt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), w, h, memory, 0, 0);
    }
  }
  memory.SelectObject(std::shared_ptr<platform::gfx::Bitmap>());
}

void CMyView::OnNotify(Notifier* from, int code, void* extra) {
  switch (code) {
    case 4: return;  // not the view's to act on
    case notify_code::kScrolled:
      if (GetContainer() != nullptr && extra != nullptr) GetContainer()->SetWindowScroll(GetViewType(), *static_cast<Point*>(extra));
      return;
    case notify_code::kSkinChanged: {
      LoadBackground();
      // The open children are collected before any of them is reopened, so that the iterator is
      // not walking the list while Close and Open run. Closed children stay closed.
      std::vector<CVisualOb*> open;
      std::unique_ptr<VisualObIterator> it = NewChildIterator();
      for (it->First(); !it->IsDone(); it->Next()) {
        if (it->CurrentItem()->IsOpen()) open.push_back(it->CurrentItem());
      }
      it.reset();
      for (CVisualOb* child : open) {
        child->Close();
        child->Open();
      }
      InvalidateSelf();
      return;
    }
    default: CMyView_base::OnNotify(from, code, extra);
  }
}

void CMyView::BuildContextMenu(ContextMenu& menu, int, int) {
  const DocumentServices* document = GetContainer() != nullptr ? GetContainer()->GetDocument() : nullptr;
  if (document != nullptr && !document->GetAboutText().empty()) menu.AppendMenu(0, panel_command::kAbout, "About...");
}

void CMyView::OnMenuCommand(int id, int x, int y) {
  CContainer* container = GetContainer();
  const int viewKind = GetViewType();
  switch (id) {
    case panel_command::kImport:
      if (container != nullptr && container->GetApplication() != nullptr) {
        // Captures the container and copies of the values, not the view, so the answer does not
        // depend on the view still being there. The container must still exist when it comes.
        container->GetApplication()->ChooseFileThen(*container, true, "ov1", "", [container, viewKind, x, y](const std::string& name) {
          try {
            container->ImportFile(viewKind, name, x, y);
          } catch (const std::exception& error) {
            platform::os::ShowMessage(error.what(), platform::os::MessageIcon::exclamation);
          }
        }, {});
      }
      return;
    case panel_command::kContainerFirst:
    case panel_command::kContainerSecond:
      if (container != nullptr) container->OnMenuCommand(viewKind, id);
      return;
    case panel_command::kPaste:
      if (container != nullptr) {
        try {
          container->Paste(x, y, viewKind);
        } catch (const std::exception& error) {
          platform::os::ShowMessage(error.what(), platform::os::MessageIcon::exclamation);
        }
      }
      return;
    case panel_command::kAbout: ShowAbout(); return;
    default: CMyView_base::OnMenuCommand(id, x, y);
  }
}

void CMyView::OnLButtonDown(unsigned, int, int) {
  ResizeMode = false;
  NotifyClicked();
}

std::unique_ptr<platform::gfx::Dc> CMyView::OwnerDc() {
  CWndOb* owner = FindParentWndOb();
  platform::ui::Window* window = owner != nullptr ? owner->GetWnd() : nullptr;
  return window != nullptr ? window->GetDC() : nullptr;
}

void CMyView::EraseBand(platform::gfx::Dc& dc) {
  // Drawing the same rectangle a second time removes it, so anchor and corner must still hold the
  // values last drawn. Call this before changing either.
  if (m_bandShown) dc.DrawDragRect(Rect{DragAnchor.x, DragAnchor.y, m_bandCorner.x, m_bandCorner.y}.Normalized());
  m_bandShown = false;
}

void CMyView::OnMouseMove(unsigned, int x, int y) {
  if (CaptureObject != this) return;
  CWndOb* owner = FindParentWndOb();
  if (owner == nullptr) return;
  const std::unique_ptr<platform::gfx::Dc> dc = OwnerDc();
  if (dc == nullptr) return;
  const Point at = MapPointTo(*owner, {x, y});
  const Point scroll = owner->GetScrollOrigin();
  // Taking the scroll off gives a position in the visible window: (300, 200) with a scroll of (0,
  // 120) becomes (300, 80).
  const Point corner{at.x - scroll.x, at.y - scroll.y};
  // The old band must go before the window scrolls, or its pixels would move away from where the
  // second drawing falls.
  EraseBand(*dc);
  const Point scrolled = owner->AutoScroll(corner);
  // The anchor moves with the content: if AutoScroll returns (0, -10), an anchor at y 50 goes to
  // 40 and the band still starts at the same spot of the panel.
  DragAnchor = {DragAnchor.x + scrolled.x, DragAnchor.y + scrolled.y};
  dc->DrawDragRect(Rect{DragAnchor.x, DragAnchor.y, corner.x, corner.y}.Normalized());
  m_bandCorner = corner;
  m_bandShown = true;
}

void CMyView::OnLButtonUp(unsigned, int x, int y) {
  if (CaptureObject != this) return;
  ReleaseMouse();
  if (const std::unique_ptr<platform::gfx::Dc> dc = OwnerDc()) EraseBand(*dc);
  CWndOb* owner = FindParentWndOb();
  if (owner == nullptr) return;
  const Point scroll = owner->GetScrollOrigin();
  // Adds back the scroll taken off during the drag: an anchor of (20, 30) with a scroll of (0,
  // 120) is (20, 150) in the owner, which is then mapped to this view, where x and y already are.
  const Point anchor = owner->MapPointTo(*this, {DragAnchor.x + scroll.x, DragAnchor.y + scroll.y});
  const Rect band = Rect{anchor.x, anchor.y, x, y}.Normalized();
  // A band of 4 or less in either direction counts as a click and leaves the selection alone, even
  // if it is 300 long the other way.
  if (band.Width() <= 4 || band.Height() <= 4) return;
  const auto inside = [&band](Point p) { return band.left <= p.x && p.x <= band.right && band.top <= p.y && p.y <= band.bottom; };
  std::vector<CVisualOb*> children;
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) children.push_back(it->CurrentItem());
  it.reset();
  for (CVisualOb* child : children) {
    const Rect r = child->GetRect();
    // Both opposite corners must lie in the band, edges included. A child only partly covered is
    // deselected.
    child->SetSelected(inside({r.left, r.top}) && inside({r.right, r.bottom}));
  }
}

void CMyView::ShowAbout() {
  const DocumentServices* document = GetContainer() != nullptr ? GetContainer()->GetDocument() : nullptr;
  const std::string text = document != nullptr ? document->GetAboutText() : std::string();
  // No container, no document and an empty text all end here without a box.
  if (text.empty()) return;
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  if (visuals == nullptr) return;
  CWndOb* owner = FindParentWndOb();
  visuals->ShowAboutBox(owner != nullptr ? owner->GetWnd() : nullptr, text);
}
