#include "widgets/ctl_wnd.h"

#include <algorithm>
#include <cstdint>

#include "document/cug.h"
#include "platform/gfx/device_rect.h"

using platform::gfx::ClampToInt32;

Ctl_Wnd::Ctl_Wnd(CUG& module) : CBorder(&module) {
  SetFlag(visual_flags::kAutoSize | visual_flags::kLocked | visual_flags::kMovable | visual_flags::kTemporary, true);
}

Ctl_Wnd::~Ctl_Wnd() { Close(); }

void Ctl_Wnd::AddChild(CVisualOb* child, bool) {
  CGroup& inner = Inner();
  inner.AddChildAt(child, inner.RowCount(), 0);
}

CGroup& Ctl_Wnd::Inner() {
  if (m_inner == nullptr) {
    m_inner = new CGroup;
    m_inner->SetSpacing(0, 0);
    m_inner->SetFlag(visual_flags::kToolTipFromParent | visual_flags::kTemporary, true);
    CBorder::AddChild(m_inner, false);
  }
  return *m_inner;
}

void Ctl_Wnd::Open() {
  CDocOb* module = GetDocOb();
  if (module == nullptr) return;
  if (!module->HasListener(this)) module->AddListener(this);
  if (!m_built) {
    m_built = true;
    Inner();
    module->BuildVisual(*this);
  }
  const Rect r = module->GetViewRect(GetViewKind());
  Point size = GetPreferredSize();
  if (HasFlag(visual_flags::kThickBorder)) {
    size = {ClampToInt32(std::max<std::int64_t>(size.x, r.Width())), ClampToInt32(std::max<std::int64_t>(size.y, r.Height()))};
  }
  SetRect({r.left, r.top, ClampToInt32(std::int64_t{r.left} + size.x), ClampToInt32(std::int64_t{r.top} + size.y)});
  CBorder::Open();
}

void Ctl_Wnd::Close() {
  // Only an open box has asked for its visuals and a caption; a closed one may outlive its module.
  if (!IsOpen()) return;
  CBorder::Close();
  m_inner = nullptr;
  m_built = false;
  ForgetCaption();
}

void Ctl_Wnd::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kNameChanged) return;
  CBorder::OnNotify(from, code, extra);
}

void Ctl_Wnd::ForgetCaption() {
  CDocOb* module = GetDocOb();
  while (module != nullptr && module->HasListener(&m_caption)) module->RemoveListener(&m_caption);
}

void Ctl_Wnd::Caption::OnNotify(Notifier* from, int code, void*) {
  if ((code == notify_code::kGoingAway || code == notify_code::kRemoved) && from != nullptr) from->RemoveListener(this);
}
