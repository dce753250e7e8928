/*
 * Hosts a sibling's panel as the child of a sub panel's view. Open registers with the sub panel's
 * document object, looks up the target, has it build its window under this view and lays out the
 * result. DropTarget undoes this in one place, reached from Close and from notices, and m_target
 * tells whether a panel is hosted at present.
 */
#include "gui/portal_wnd.h"

#include "document/container.h"
#include "document/document_services.h"
#include "platform/gfx/device_rect.h"

using platform::gfx::ClampToInt32;

namespace {

constexpr std::int64_t kInset = 4;

}  // namespace

CPortalWnd::CPortalWnd(SubPanelSource& portal) : CPaintObject(&portal.GetPortalObject()), m_portal(&portal) {
  SetFlag(visual_flags::kLocked | visual_flags::kMovable | visual_flags::kTemporary | visual_flags::kThickBorder, true);
}

CPortalWnd::~CPortalWnd() {
  Close();
  DeleteAllChildren();
}

SkinInfo* CPortalWnd::GetSkin() {
  if (const auto* container = dynamic_cast<const CContainer*>(m_target); container != nullptr && container->GetSkin() != nullptr) {
    return container->GetSkin();
  }
  return CPaintObject::GetSkin();
}

int CPortalWnd::GetScrollMode() const { return m_portal != nullptr ? m_portal->GetScrollBarMode() : 0; }

void CPortalWnd::Open() {
  CDocOb* portal = GetDocOb();
  if (portal != nullptr && !portal->HasListener(this)) portal->AddListener(this);
  // With a target already held, a second Open neither looks one up nor builds again.
  if (m_target == nullptr && m_portal != nullptr) {
    m_target = m_portal->FindTarget();
    if (m_target != nullptr) {
      m_target->AddListener(this);
      m_target->BuildWindow(this);
      LayoutChild();
    }
  }
  CPaintObject::Open();
}

void CPortalWnd::DropTarget() {
  CDocOb* target = m_target;
  // Cleared first, so that a notice or nested DropTarget set off by the steps below finds no
  // target and returns.
  m_target = nullptr;
  if (target == nullptr) return;
  target->RemoveListener(this);
  // Its panel is not open any more: a reopening of the document's windows must not open it.
  target->OnWindowClosed(view_kind::kPanel);
  if (m_child != nullptr) DeleteChild(m_child);
}

void CPortalWnd::Close() {
  DropTarget();
  CPaintObject::Close();
}

void CPortalWnd::SetRect(const Rect& rect) {
  CPaintObject::SetRect(rect);
  LayoutChild();
}

void CPortalWnd::LayoutChild() {
  if (m_child == nullptr) return;
  // Must precede SetRect: a scroll decorator stores its mode here, and its SetRect works out the
  // bars from that mode.
  m_child->GetPreferredSize();
  const Rect client = GetClientArea();
  const std::int64_t left = client.left + kInset;
  const std::int64_t top = client.top + kInset;
  // A client 6 wide from 0 gives left 4 and right max(4, 2) = 4: empty, not inverted.
  const std::int64_t right = std::max(left, client.right - kInset);
  const std::int64_t bottom = std::max(top, client.bottom - kInset);
  m_child->SetRect({ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)});
}

void CPortalWnd::OnNotify(Notifier* from, int code, void* extra) {
  if (m_target != nullptr && from == static_cast<Notifier*>(m_target) &&
      (code == notify_code::kGoingAway || code == notify_code::kRemoved)) {
    DropTarget();
    return;
  }
  if (from == static_cast<Notifier*>(GetDocOb())) {
    if (code == notify_code::kPortalChanged) {
      DropTarget();
      return;
    }
    // Forgotten before the base handler runs, since that may delete this view.
    if (code == notify_code::kGoingAway || code == notify_code::kRemoved) m_portal = nullptr;
  }
  CPaintObject::OnNotify(from, code, extra);
}
