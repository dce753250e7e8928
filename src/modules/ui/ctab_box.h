// "Paged Group": a control object whose frame shows, inside its panel rectangle, only the
// objects assigned to its current page (or to every page, page -1), kept in the group's
// coordinates. "Page" chooses the page from the list "Page Names" makes. The assignments name
// other children of the group's container, which stay theirs.
#pragma once

#include <string>
#include <vector>

#include "document/variable.h"
#include "gui/tab_box_wnd.h"
#include "modules/ui/control_ob_base.h"

class CTabBox : public control_ob_base, public PagedGroup, public Notifiable {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CTabBox", schema 1

  // Pages "Page 1,Page 2", page 0, no assignments.
  explicit CTabBox(Module_Info* type = nullptr);
  // Stops listening to every assigned object.
  ~CTabBox() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The base's form, the panel rectangle once more (the one kept), then each assigned object
  // with its int32 page, ended by null. Objects of other classes are passed over.
  void Serialize(platform::archive::Archive& ar) override;
  // The two feature plugs and the panel rectangle (0, 0, 200, 100).
  void AddFeaturePlugs() override;
  // Keeps the assignments read that name children of the container that are no paged group
  // (a repeat sets the page) and holds pages and "Page" to the page names.
  void OnLoaded() override;
  // The pages rebuilt, then the group's view at the bottom.
  void AddInnerVisuals(CVisualOb& parent) override;
  // Each assigned object back into the container's coordinates and shown there (code 17).
  void Delete() override;
  // 0 "Page" (a list of the page names), 1 "Page Names" (a text).
  bool GetFeature(int index, FeatureInfo& info) override;
  // "Page" tells code 52, held to the pages; "Page Names" rebuilds the pages.
  void OnFeatureChanged(generic_variable* feature) override;

  // PagedGroup
  CDocOb& GetGroupObject() override { return *this; }
  int GetCurrentPage() const override { return m_page.GetValue(); }
  const std::vector<PageAssignment>& GetAssignments() const override { return m_assignments; }
  const PageAssignment* FindAssignment(const CDocOb& object) const override;
  // Listens to the object.
  void AddAssignment(CDocOb& object, int page) override;
  void RemoveAssignment(CDocOb& object) override;

  // 8 and 16 from an assigned object remove its assignment.
  void OnNotify(Notifier* from, int code, void* extra) override;

  // The names from "Page Names" (one empty name for an empty list); pages past the last move to
  // the last, as does the current page; the container's view reopens the group (code 14).
  void RebuildPages();
  const std::vector<std::string>& GetPageNames() const { return m_pageNames; }

 private:
  int LastPage() const { return static_cast<int>(m_pageNames.size()) - 1; }
  void Unassign(Notifier& object);
  // The names and the "Page" list from the "Page Names" text; assignments held to the pages.
  void ReadPageNames();

  variable_addin<short, ExtraData_enum> m_page;
  variable_addin<std::string, ExtraData_filename> m_pageNamesText;
  std::vector<std::string> m_pageNames;
  std::vector<PageAssignment> m_assignments;
  // As read: nothing is known of these objects until OnLoaded finds them among the children.
  std::vector<PageAssignment> m_read;
};
