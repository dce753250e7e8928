// A document's view of a container on a window of the headless screen, as a document opens it:
// a view base of kind 256 (the structure view) unless told another kind, whose content the
// container builds (the view of its children in a scroll decorator). The application behind it
// has no document and no engine.
#pragma once

#include "app/app_base.h"
#include "app/view_base.h"
#include "document/container.h"
#include "gui/panel_view.h"
#include "gui/scroll_decorator.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace gui_test {

class ViewApplication : public COrvantaAppBase {
 public:
  COrvantaDocBase* GetDocument() override { return nullptr; }
  void StopSound() override {}
  void RestartEngine() override {}
  void ToggleEngine() override {}
};

class ViewWindow : public platform::ui::Window, public COrvantaViewBase {
 public:
  ViewWindow(COrvantaAppBase& application, platform::ui::Window& parent, Rect rect, int viewKind = view_kind::kStructure)
      : COrvantaViewBase(application), m_parent(parent) {
    SetViewType(viewKind);
    SetRect(rect);
  }
  ~ViewWindow() override { Close(); }

  // Builds the container's view of its children into the window and opens it.
  CMyView& Show(CContainer& container) {
    container.BuildWindow(this);
    Open();
    return View();
  }
  void Open() override {
    if (!platform::ui::IsWindow(this)) {
      Create({}, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | platform::ui::WS_CLIPSIBLINGS, GetRect(), m_parent, 0);
    }
    if (GetContent() != nullptr) GetContent()->SetRect(GetRect().MovedTo(0, 0));
    CWndOb::Open();
  }
  void OnPaint(platform::ui::PaintDc& dc) override { PaintWindow(dc); }

  // The view of the children, inside the decorator.
  CMyView& View() const { return dynamic_cast<CMyView&>(*dynamic_cast<ScrollDecorator&>(*GetContent()).GetChild()); }

 private:
  platform::ui::Window& m_parent;
};

}  // namespace gui_test
