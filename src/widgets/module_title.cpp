/*
 * Keeps a module's caption in step with the module by listening to its notices. Each notice
 * becomes a colour or a label flag, and Draw and GetPreferredSize read the flags to choose the
 * icon and its room. The module pointer is valid only while listening: StopListening clears it
 * when the module goes or the title is destroyed.
 */
#include "widgets/module_title.h"

#include <algorithm>

#include "document/cug.h"
#include "document/visual_factory.h"
#include "platform/gfx/colour.h"
#include "platform/ui/messages.h"
#include "skins/skin_bitmap.h"
#include "widgets/widget_art.h"

namespace {

// The icon that does not exist: a container's state shows none.
constexpr int kContainerStateIcon = 141;

// A notice without a payload counts as false; otherwise extra must point at a bool.
bool FlagOf(void* extra) { return extra != nullptr && *static_cast<const bool*>(extra); }

}  // namespace

CUGWndTitle::CUGWndTitle(CUG& module) : CMyTextLabel({}, {}, false), m_module(&module) {
  module.AddListener(this);
}

CUGWndTitle::~CUGWndTitle() { StopListening(); }

void CUGWndTitle::StopListening() {
  if (m_module == nullptr) return;
  while (m_module->HasListener(this)) m_module->RemoveListener(this);
  m_module = nullptr;
}

void CUGWndTitle::SetCaptionIcon(int id) {
  m_captionIcon = id;
  InvalidateSelf();
}

void CUGWndTitle::Open() {
  CMyTextLabel::Open();
  // Runs the notice's own path, so the first colours come from the same code as later ones.
  OnNotify(m_module, notify_code::kSelectionChanged, nullptr);
}

void CUGWndTitle::OnNotify(Notifier* from, int code, void* extra) {
  switch (code) {
    case notify_code::kSelectionChanged:
      if (m_module != nullptr && GetViewType() == view_kind::kStructure) {
        const bool selected = m_module->IsSelected();
        SetTextColour(platform::gfx::GetSysColor(selected ? platform::gfx::kColourCaptionText
                                                          : platform::gfx::kColourInactiveCaptionText));
        SetBackColour(platform::gfx::GetSysColor(selected ? platform::gfx::kColourActiveCaption
                                                          : platform::gfx::kColourInactiveCaption));
      }
      return;
    case notify_code::kDisabledChanged: SetLabelFlag(label_flags::kStateIcon, FlagOf(extra)); return;
    case notify_code::kContainerOption: SetLabelFlag(label_flags::kContainerState, FlagOf(extra)); return;
    case notify_code::kGoingAway:
    case notify_code::kRemoved:
      // A notice from any other notifier leaves the module attached. The base class still gets the
      // notice afterwards.
      if (from == m_module) StopListening();
      break;
    default: break;
  }
  CMyTextLabel::OnNotify(from, code, extra);
}

void CUGWndTitle::Draw(platform::gfx::Dc& dc) {
  CMyTextLabel::Draw(dc);
  const int flags = GetLabelFlags();
  // The disabled mark wins over the container state, and that over the caption icon. With a
  // caption icon set and the container state on, id is 141 and nothing is drawn.
  const int id = (flags & label_flags::kStateIcon) != 0       ? widget_art::kDisabledIcon
                 : (flags & label_flags::kContainerState) != 0 ? kContainerStateIcon
                                                               : m_captionIcon;
  const CSkinBitmap* icon = widget_art::GetIcon(id);
  if (icon == nullptr) return;
  const int side = platform::ui::GetSystemMetrics(platform::ui::SM_CXSMICON);
  // Flush with the right end: a client width of 120 and a 16 pixel icon give x = 104.
  icon->Draw(dc, static_cast<std::int32_t>(GetClientArea().Width() - side), 0, side, side, 0, 0);
}

Point CUGWndTitle::GetPreferredSize() {
  Point size = CMyTextLabel::GetPreferredSize();
  size.x = std::max(size.x, 6);
  // The caption icon keeps its room even while the container state hides it. A label 4 wide with a
  // caption icon of 16 comes to 6 + 16 = 22.
  if (m_captionIcon != 0 || (GetLabelFlags() & label_flags::kStateIcon) != 0) {
    size.x += platform::ui::GetSystemMetrics(platform::ui::SM_CXSMICON);
  }
  return size;
}

CUGWndTitle* MakeModuleTitle(CUG& module, const ModuleTitleStyle& style) {
  auto* title = new CUGWndTitle(module);
  title->SetStateIcon(style.disabledMark);
  title->SetText(style.text);
  title->SetFontCategory(style.fontCategory);
  title->SetCaptionIcon(style.captionIcon);
  if (style.transparentCentred) {
    title->SetTransparent(true);
    title->SetCentred(true);
  }
  return title;
}

CMyTextLabel* MakeBlankLabel() {
  auto* label = new CMyTextLabel("   ", {}, true);
  label->SetCentred(true);
  return label;
}
