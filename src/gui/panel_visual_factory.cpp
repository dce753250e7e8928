/*
 * Builds the visuals that show a container's objects and hangs them in a parent visual, either as
 * a scrolling view or as a plain group of controls.
 */
#include "gui/panel_visual_factory.h"

#include "document/container.h"
#include "gui/control_frames.h"
#include "gui/line_wnd.h"
#include "gui/scroll_decorator.h"

CVisualOb* PanelVisualFactory::CreateControlFrame(CUG& container) { return new control_frame2(container); }

CVisualOb* PanelVisualFactory::CreateLineWindow(CLine2& line) { return new CLineWnd(line); }

int PanelVisualFactory::ViewKindOf(CVisualOb& visual) { return visual.GetViewType(); }

void PanelVisualFactory::BuildContainerWindow(CContainer& container, CVisualOb& parent) {
  const int viewKind = parent.GetViewType();
  auto* view = new CMyView(container);
  // The view hears only of objects added from now on, so those already there get their visuals
  // here.
  for (const std::unique_ptr<CDocOb>& child : container.GetChildren()) {
    if (CVisualOb* visual = child->CreateVisual(viewKind)) view->AddChild(visual, false);
  }
  CVisualOb* outer = view;
  if (!parent.HasFlag(visual_flags::kNoScrollDecorator)) {
    auto* decorator = new ScrollDecorator;
    decorator->SetScrollMode(0);
    decorator->AddChild(view, false);
    const Point stored = container.GetWindowScroll(viewKind);
    // Restores the position that CMyView stored in the container when it was last scrolled. The
    // view is added first so that there is content to scroll.
    decorator->ScrollTo(stored.x, stored.y);
    outer = decorator;
    if (viewKind == view_kind::kPanel && container.HasPatchSelectChild()) outer = container.CreatePatchSelDecorator(decorator);
  }
  parent.AddTemporaryChild(outer, false);
}

void PanelVisualFactory::AddContainerControls(CContainer& container, CVisualOb& parent) {
  auto* group = new control_group_auto_size(container);
  for (const std::unique_ptr<CDocOb>& child : container.GetChildren()) {
    // Control objects get a frame around them; others make their own panel visual, whatever the
    // parent's view kind, and may return null.
    CVisualOb* visual = child->IsPanelControlObject() ? new control_frame2(*child) : child->CreateVisual(view_kind::kPanel);
    if (visual != nullptr) group->AddChild(visual, false);
  }
  group->SetFlag(visual_flags::kCentreInCell, true);
  parent.AddChild(group, false);
}
