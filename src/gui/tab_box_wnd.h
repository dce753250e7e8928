#pragma once
// The view of a paged group: a view over the group's container that takes the visuals of the
// objects assigned to the group away from the panel view holding the group's frame, and shows
// those of the current page (page -1: every page) in the group's coordinates. Objects are
// dropped in and out of it with the selection.

#include <vector>

#include "gui/panel_view.h"

struct PageAssignment {
  CDocOb* object = nullptr;  // not owned; a child of the group's container
  int page = 0;
};

// What the view needs of its paged group's document object.
class PagedGroup {
 public:
  // The document object that tells the view of page changes (code 52).
  virtual CDocOb& GetGroupObject() = 0;
  virtual int GetCurrentPage() const = 0;
  // In the order added.
  virtual const std::vector<PageAssignment>& GetAssignments() const = 0;
  virtual const PageAssignment* FindAssignment(const CDocOb& object) const = 0;
  // An object assigned already moves to the page.
  virtual void AddAssignment(CDocOb& object, int page) = 0;
  virtual void RemoveAssignment(CDocOb& object) = 0;

 protected:
  ~PagedGroup() = default;
};

inline constexpr const char* kNestedPagedGroupText = "A Paged Group can't be placed inside another Paged Group.";

class CTabBoxWnd : public CMyView_base {
 public:
  CTabBoxWnd(CContainer& container, PagedGroup& group);
  // Stops listening to the group.
  ~CTabBoxWnd() override;

  void Draw(platform::gfx::Dc&) override {}
  // Listens to the group, takes the assigned objects' visuals and shows the current page.
  void Open() override;
  void Close() override;
  // 17 ignored; 7 for an assigned object rebuilds it here, for another nothing; 52 shows the
  // current page once the running handlers have returned (the page may hold the control whose
  // handler turned it); 8 and 16 from the group forget it.
  void OnNotify(Notifier* from, int code, void* extra) override;
  // Takes every selected child of the source that lies wholly inside this view onto the current
  // page; a paged group among them is refused with a message.
  void AcceptDrop(CVisualOb& source) override;
  // Outside the client area: every selected child goes back to the panel view holding the
  // group, unassigned.
  void DropSelection(Point point) override;

  // Deletes the visuals of the assigned objects in the panel view that holds the group's frame.
  void TakeOwnedVisuals();
  // Only while open: the visuals of the objects on the page (or on every page) anew.
  void ShowPage(int page);

 private:
  // After the panel view's own rebuild of an assigned object, this view's.
  void RebuildVisualOf(CDocOb& object) override;
  // The panel view holding the group's frame; null outside one.
  CVisualOb* HoldingView() const;
  // Deletes the object's visuals there; the view stops listening to the object.
  void TakeVisualOf(CVisualOb& view, CDocOb& object);
  void ShowObject(CDocOb& object);

  PagedGroup* m_group;
};
