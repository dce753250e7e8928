// "Sub Panel": shows, inside a rectangle of its container's panel, the panel of a sibling (a
// container or a hosted plug-in) that it names. "Sub Panel" chooses the sibling from the list of
// those there are; "Scroll Bars" says how the panel shown scrolls. It is no module: no plugs,
// no engine object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/doc_ob.h"
#include "gui/portal_wnd.h"

class CPortal : public CDocOb, public SubPanelSource {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CPortal", schema 1
  static constexpr const char* kNoTarget = "<none>";

  // No target, the panel rectangle (0, 0, 200, 150), scroll mode 0.
  explicit CPortal(Module_Info* type = nullptr);
  // In a container, its visuals go first (code 16).
  ~CPortal() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The document object's form, the target name, the panel rectangle and, from version 68, the
  // scroll mode (3 before; outside 0..3 it is 0).
  void Serialize(platform::archive::Archive& ar) override;
  // 128: the sub panel's view.
  CVisualOb* CreateVisual(int viewKind) override;
  Rect GetViewRect(int viewKind) const override;
  // A new panel rectangle tells code 35 with 128; other views keep none.
  void SetViewRect(int viewKind, const Rect& rect) override;
  // The target name: a sub panel is known by what it shows.
  std::string GetName() const override { return m_targetName; }
  // "Sub Panel", then "Scroll Bars".
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override;

  // SubPanelSource
  CDocOb& GetPortalObject() override { return *this; }
  // The first sibling container or hosted plug-in that bears the target name exactly.
  CDocOb* FindTarget() override;
  int GetScrollBarMode() const override { return m_scrollMode; }

  // "<none>", then the name of every sibling container and hosted plug-in in the container's
  // order (as list items: ListItemName); the names are kept as those of the last list built.
  std::string BuildTargetList();
  // The position of the target name among the last list's names (built first when there are
  // none); 0 when it is not there.
  int GetTargetIndex();
  // The name at that position of the last list (built first when there is none) becomes the
  // target, as the sibling bears it; nothing for a position outside it.
  void SetTargetIndex(int index);
  void SetScrollBars(int mode);

 private:
  // 48 to the portal's listeners, 14 to its container's.
  void TellChange();

  std::string m_targetName;
  Rect m_panelRect{0, 0, 200, 150};
  int m_scrollMode = 0;
  std::vector<std::string> m_lastNames;
  std::vector<std::unique_ptr<generic_parameter>> m_parameters;
};
