#pragma once
// The visual at the top of a window that shows one document object: one child, the content the
// document object builds into it. It answers the skin, the view kind and the child walk, tells
// the document object when its window goes, and runs popup-menu commands through the undo
// manager.

#include "gui/wnd_ob.h"

class COrvantaAppBase;

class COrvantaViewBase : public CWndOb {
 public:
  explicit COrvantaViewBase(COrvantaAppBase& application);
  // Tells the document object that its window of this view type closed, then closes.
  ~COrvantaViewBase() override;

  SkinInfo* GetSkin() override;
  std::unique_ptr<VisualObIterator> NewChildIterator() override {
    return std::make_unique<it_visual_ob_single>(m_content);
  }
  int GetViewType() const override { return m_viewType; }

  CVisualOb* GetContent() const { return m_content; }
  // A command chosen in one of the view's popup menus, for the menu target of this view's tree
  // at the menu's screen point mapped into the target; the target is cleared afterwards.
  void OnCommandRange(int commandId);

 protected:
  void SetViewType(int viewType) { m_viewType = viewType; }
  COrvantaAppBase& GetApplication() const { return m_application; }

 private:
  COrvantaAppBase& m_application;
  CVisualOb* m_content = nullptr;
  int m_viewType = 256;
};
