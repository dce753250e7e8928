/*
 * Ties an editor view to the default skin and to the object it shows, and passes menu choices to
 * the undo manager.
 */
#include "app/view_base.h"

#include "app/app_base.h"
#include "app/command_mgr.h"
#include "document/doc_ob.h"
#include "skins/skin_manager.h"

COrvantaViewBase::COrvantaViewBase(COrvantaAppBase& application) : m_application(application) {
  SkinManager::Instance().GetSkin("default");
}

COrvantaViewBase::~COrvantaViewBase() {
  // The shown object is told before the window and its children are torn down.
  if (CDocOb* shown = GetDocOb()) shown->OnWindowClosed(m_viewType);
  Close();
  DeleteAllChildren();
}

SkinInfo* COrvantaViewBase::GetSkin() { return SkinManager::Instance().GetSkin("default"); }

void COrvantaViewBase::OnCommandRange(int commandId) {
  CVisualOb* target = InMyTree(MenuTarget);
  if (target == nullptr) return;
  // MenuPoint is in screen coordinates, the command wants target ones: (300, 200) with origin
  // (250, 180) gives (50, 20).
  const Point origin = target->LocalToScreen({0, 0});
  const Point at{MenuPoint.x - origin.x, MenuPoint.y - origin.y};
  m_application.GetUndoManager().ExecuteMenuCommand(*target, commandId, at.x, at.y, {});
  MenuTarget = nullptr;
}
