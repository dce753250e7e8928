// Button presses, drags, keyboard navigation and the program list popup.

#include <algorithm>
#include <string>
#include <vector>

#include "document/doc_ob.h"
#include "document/document_services.h"
#include "document/generic_parameter.h"
#include "document/list_text.h"
#include "gui/context_menu.h"
#include "gui/visual_ob.h"
#include "gui/wnd_ob.h"
#include "platform/os/messages.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

std::uint32_t CVisualOb::ClickClock() {
  const platform::ui::Screen* screen = platform::ui::CurrentScreen();
  return screen != nullptr ? screen->Now() : platform::ui::BootMilliseconds();
}

// A press less than 200 ms after the last one is a double click: after one at 1000, a press at
// 1150 counts and one at 1200 does not. MouseDoubleClick runs first and the ordinary press still
// follows.
void CVisualOb::HandleMouseDown(unsigned flags, int x, int y) {
  const std::uint32_t now = ClickClock();
  // Unsigned: a press just after the clock wrapped still counts.
  if (now < static_cast<std::uint32_t>(LastClickTime + 200u)) MouseDoubleClick(flags, x, y);
  // Stored after a double click too, so a third quick press counts as another one.
  LastClickTime = now;
  // Resizing has to be switched on after this point, or the drag that follows moves instead.
  ResizeMode = false;
  if (m_parent != nullptr) m_parent->OnChildClicked(*this, true);
  if (GetViewType() == 256 && HasFlag(visual_flags::kLocked)) {
    platform::os::ShowMessage(kLockedLayoutText, platform::os::MessageIcon::information);
  }
}

// Coordinates are this visual's own. A move leaves DragAnchor alone because the visual travels
// with the pointer: with the anchor at x 5 and the pointer at 8, moving by 3 puts the pointer back
// at 5.
void CVisualOb::HandleMouseMove(unsigned, int x, int y) {
  const Point delta{x - DragAnchor.x, y - DragAnchor.y};
  if (delta.x == 0 && delta.y == 0) return;
  if (ResizeMode) {
    GrowBy(delta);
    // The top-left corner stays put while growing, so the anchor must follow or the same distance
    // would be added again.
    DragAnchor = {x, y};
  } else {
    if (CWndOb* window = FindParentWndOb()) window->AutoScroll({x, y});
    if (m_parent != nullptr) {
      std::vector<CVisualOb*> moved;
      std::unique_ptr<VisualObIterator> it = m_parent->NewChildIterator();
      for (it->First(); !it->IsDone(); it->Next()) {
        CVisualOb* child = it->CurrentItem();
        if (child->IsSelected() && child->HasFlag(visual_flags::kMovable)) moved.push_back(child);
      }
      // The walk is over before the first MoveBy, so a change to the child list cannot upset it.
      it.reset();
      for (CVisualOb* child : moved) child->MoveBy(delta);
    }
  }
  DocumentServices* document = m_docOb != nullptr ? m_docOb->GetDocument()
                               : m_parent != nullptr ? m_parent->FindOwnerDocument()
                                                     : nullptr;
  if (document != nullptr) document->SetModifiedFlag(true);
}

unsigned CVisualOb::HandleNavigationKey(unsigned ch) {
  // GetKeyState is negative while Shift is down.
  if (ch == platform::ui::VK_TAB) {
    FocusNext(platform::ui::GetKeyState(platform::ui::VK_SHIFT) >= 0);
    return 0;
  }
  if (ch == platform::ui::VK_RETURN) {
    FocusNext(true);
    return 0;
  }
  return ch;
}

// Among siblings with orders 1, 3 and 5, going forward from 3 gives 5. From 5 nothing follows, so
// the search climbs to the parent's siblings, and wraps to the lowest order of the last level
// searched. Negative orders are not stops.
void CVisualOb::FocusNext(bool forward) {
  CVisualOb* first = nullptr;
  for (CVisualOb* current = this; current->m_parent != nullptr; current = current->m_parent) {
    CVisualOb* parent = current->m_parent;
    CVisualOb* best = nullptr;
    first = nullptr;
    const int mine = current->m_tabOrder;
    std::unique_ptr<VisualObIterator> it = parent->NewChildIterator();
    for (it->First(); !it->IsDone(); it->Next()) {
      CVisualOb* child = it->CurrentItem();
      const int order = child->m_tabOrder;
      if (order < 0) continue;
      const bool after = forward ? order > mine : order < mine;
      const bool better = best == nullptr || (forward ? order < best->m_tabOrder : order > best->m_tabOrder);
      if (after && better) best = child;
      if (first == nullptr || (forward ? order < first->m_tabOrder : order > first->m_tabOrder)) first = child;
    }
    if (best != nullptr) {
      best->TakeFocus();
      return;
    }
    // A parent outside the tab order ends the climb, so the focus wraps among its children.
    if (parent->m_tabOrder < 0) break;
  }
  CWndOb* window = FindParentWndOb();
  if (first == nullptr) {
    if (window != nullptr) window->TakeFocus();
    return;
  }
  // With a single stop the wrap lands on the focused object itself, so the window takes the focus
  // in between.
  if (first == FocusObject && window != nullptr) window->TakeFocus();
  first->TakeFocus();
}

void CVisualOb::ShowProgramMenu(int x, int y, generic_parameter& parameter) {
  ContextMenu menu;
  const std::string list = parameter.GetEnumList();
  std::vector<std::string> names;
  it_enum_list items(list);
  for (items.First(); !items.IsDone(); items.Next()) names.push_back(items.CurrentItem()->text);
  // The handlers take the program commands only: an entry past them could not be chosen.
  const int last = std::min(parameter.GetMaximum(), menu_command::kLastProgram - menu_command::kFirstProgram);
  for (int i = 0; i <= last; ++i) {
    const std::string name = i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : std::string();
    const auto id = static_cast<unsigned>(kFirstProgramMenuItem + i);
    menu.AppendMenu(platform::ui::MF_STRING, id, std::to_string(i + 1) + ":" + name);
  }
  MenuTarget = this;
  menu.Track({x, y}, GetOwnerWindow());
}
