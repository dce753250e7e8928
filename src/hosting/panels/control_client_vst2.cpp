/*
 * Hosts a plug-in's own editor in a native child window and keeps the panel's layout in step with
 * the editor's size. Open makes the window first and then the editor inside it. Size requests from
 * the plug-in come back through a callback and trigger a new layout. Notifications from the module
 * either end the link to the wrapper or reopen the editor after a reload.
 */
#include "hosting/panels/control_client_vst2.h"

#include "gui/portal_wnd.h"
#include "gui/scroll_decorator.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/device_rect.h"

namespace {

constexpr int kWindowId = 88;

}  // namespace

CControlClient_vst2::CControlClient_vst2(VST_Wrapper& wrapper, CDocOb& module) : m_wrapper(&wrapper), m_module(&module) {
  SetFlag(visual_flags::kTemporary, true);
  m_module->AddListener(this);
}

CControlClient_vst2::~CControlClient_vst2() { ForgetModule(); }

// Both pointers are cleared here, so a second call, such as the destructor's after the module has
// gone, does nothing. The listener is removed before the editor is closed.
void CControlClient_vst2::ForgetModule() {
  if (m_module != nullptr) m_module->RemoveListener(this);
  m_module = nullptr;
  if (m_wrapper != nullptr && m_editor != 0) RunForeign([this] { m_wrapper->CloseEditor(m_editor); });
  m_wrapper = nullptr;
}

// The wrapper is used without a null check below because it is cleared only together with
// m_module, which is tested first.
void CControlClient_vst2::OnNotify(Notifier* from, int code, void* extra) {
  if (m_module != nullptr && from == static_cast<Notifier*>(m_module)) {
    switch (code) {
      case notify_code::kGoingAway:
      case notify_code::kRemoved:
        ForgetModule();
        return;
      case notify_code::kAppearanceChanged:
        // An unload closed it under this panel; the plug-in loaded again.
        if (m_editor != 0 && HasWindow() && !m_wrapper->IsEditorOpen() &&
            (m_wrapper->GetFlags() & effFlagsHasEditor) != 0) {
          OpenEditor();
        }
        return;
      default: break;
    }
  }
  CWndOb::OnNotify(from, code, extra);
}

// Without a parent window nothing is created, and a later call can try again. An existing window
// makes the call a no-op.
void CControlClient_vst2::Open() {
  if (HasWindow()) return;
  CWndOb* owner = FindParentWndOb();
  platform::ui::Window* parent = owner != nullptr ? owner->GetWnd() : nullptr;
  if (parent == nullptr) return;
  const platform::ui::WindowClass windowColour{platform::gfx::GetSysColorBrush(platform::gfx::kColourWindow)};
  if (!Create(windowColour, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE, GetRectInWindow(), *parent, kWindowId)) {
    return;
  }
  CVisualOb::Open();
  if (m_editor == 0 && m_wrapper != nullptr) OpenEditor();
}

void CControlClient_vst2::OpenEditor() {
  // A size requested by the previous editor must not hide the new editor's own rectangle from
  // GetPreferredSize.
  m_sizedByPlugin = false;
  m_editor = m_wrapper->OpenEditor(reinterpret_cast<void*>(Handle()),
                                   [this](int width, int height) { return TakeEditorSize(width, height); });
  if (m_editor == 0) return;
  // Its size may be known only now.
  LayOutAgain();
}

Point CControlClient_vst2::GetPreferredSize() {
  if (!m_sizedByPlugin && m_wrapper != nullptr && m_wrapper->IsEditorOpen(m_editor)) {
    const Rect r = m_wrapper->GetEditorRect();
    m_size = {platform::gfx::ClampToInt32(r.Width()), platform::gfx::ClampToInt32(r.Height())};
  }
  return m_size;
}

bool CControlClient_vst2::EditorShowsHere() const {
  return m_wrapper != nullptr && m_wrapper->IsEditorOpen(m_editor) && platform::ui::IsWindow(this);
}

bool CControlClient_vst2::TakeEditorSize(int width, int height) {
  if (!EditorShowsHere()) return false;
  m_size = {width, height};
  m_sizedByPlugin = true;
  LayOutAgain();
  return true;
}

void CControlClient_vst2::LayOutAgain() {
  // A sub panel sized to its content takes the new size first; the decorator then sizes this
  // panel and sets its bars.
  for (CVisualOb* at = CWndOb::GetParent(); at != nullptr; at = at->GetParent()) {
    if (auto* portal = dynamic_cast<CPortalWnd*>(at)) {
      portal->LayoutChild();
      break;
    }
  }
  // Setting the decorator's unchanged rectangle again is what makes it lay out its content.
  // Without a decorator the panel resizes itself from its top left corner: left 10 and width 300
  // give right 310.
  if (auto* decorator = dynamic_cast<ScrollDecorator*>(CWndOb::GetParent())) {
    decorator->SetRect(decorator->GetRect());
    return;
  }
  const Rect r = GetRect();
  const Point size = GetPreferredSize();
  SetRect({r.left, r.top, r.left + size.x, r.top + size.y});
}
