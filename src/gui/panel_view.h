#pragma once
// The views over a container's objects. CMyView_base holds one visual per object and follows
// the container for its whole life (objects added, rebuilt, changed); CMyView is the panel: the
// skin's "background" image behind the visuals, the panel's context menu, its commands and the
// rubber band that selects what it encloses.

#include <list>
#include <memory>
#include <vector>

#include "gui/paint_object.h"

class CAnimBitmap;
class CContainer;

namespace panel_command {
inline constexpr int kImport = 32784;
inline constexpr int kContainerFirst = 34915;
inline constexpr int kContainerSecond = 34917;
inline constexpr int kPaste = 34919;
inline constexpr int kAbout = 34923;
}  // namespace panel_command

class CMyView_base : public CPaintObject {
 public:
  explicit CMyView_base(CContainer& container);
  // Stops listening; the child visuals go with the view.
  ~CMyView_base() override;

  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_list>(m_children); }
  // 8 when the application snaps to the grid.
  int GetGridSize() const override;
  // The child takes the focus when it can, else the view; the click goes no further.
  void OnChildClicked(CVisualOb& child, bool giveFocus) override;
  void OnChildReleased(CVisualOb&) override {}
  // 17 from the container: the object's visual at the bottom, open and kept visible; 7: that
  // visual is built again once the running handlers have returned (it may hold the control
  // whose handler asked), when the object is still the container's; 14: it closes, opens and
  // comes to the front.
  void OnNotify(Notifier* from, int code, void* extra) override;

  // Null once the container has gone.
  CContainer* GetContainer() const { return m_container; }

 protected:
  CVisualOb* FindChildOf(const CDocOb* object);
  void AddVisualOf(CDocOb& object);
  // The rebuild of notice 7: the object's visual deleted and built again.
  virtual void RebuildVisualOf(CDocOb& object);

 private:
  CContainer* m_container;
  std::list<CVisualOb*> m_children;
};

class CMyView : public CMyView_base {
 public:
  explicit CMyView(CContainer& container);
  ~CMyView() override;

  SkinInfo* GetSkin() override;
  bool WantsMouse() const override { return true; }
  Point GetPreferredSize() override { return {6000, 6000}; }
  void Open() override;
  void Draw(platform::gfx::Dc& dc) override;
  // 4 ignored; 13 the scroll position into the container; 20 the new skin's background and
  // every open child built again.
  void OnNotify(Notifier* from, int code, void* extra) override;
  // "About..." when the document has an About text; nothing else.
  void BuildContextMenu(ContextMenu& menu, int x, int y) override;
  void OnMenuCommand(int id, int x, int y) override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  // The rubber band, while some code handed the view the capture.
  void OnLButtonUp(unsigned flags, int x, int y) override;
  void OnMouseMove(unsigned flags, int x, int y) override;
  // The document's about text in the visual factory's About box over the owner window.
  virtual void ShowAbout();

 private:
  void LoadBackground();
  // A DC on the owner window's client area, for the band; null without a window.
  std::unique_ptr<platform::gfx::Dc> OwnerDc();
  // The band shown goes (drawn again: the pixels come back).
  void EraseBand(platform::gfx::Dc& dc);

  Point m_bandCorner;
  bool m_bandShown = false;
  std::shared_ptr<CAnimBitmap> m_background;
};

// Where tiles of an image w x h start to cover the clip: from the clip's left and top rounded
// down to a whole tile (below zero too), in columns and rows. Empty for an empty image or clip.
struct TileGrid {
  std::vector<std::int64_t> xs;
  std::vector<std::int64_t> ys;
};
TileGrid BackgroundTiles(const Rect& clip, std::int32_t width, std::int32_t height);
