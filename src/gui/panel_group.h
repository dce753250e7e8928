#pragma once
// A panel group: a titled frame drawn on a container's panel around a set of controls. The
// document object keeps the title and its panel rectangle; its visual draws the frame from the
// skin image "lines" with the title in the font category "panel_group", below the modules, and
// is hit only on its edge band, so that clicks inside reach the controls.

#include <memory>
#include <string>
#include <vector>

#include "document/doc_ob.h"
#include "gui/paint_object.h"

class CAnimBitmap;

class CPanelBox2 : public CDocOb {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // Title "Group", panel rect (0, 0, 200, 150).
  explicit CPanelBox2(Module_Info* type = nullptr);
  // Its visuals go (code 16).
  ~CPanelBox2() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Up to version 40 without the document object's part (the type bound by name); then the
  // title and the panel rect.
  void Serialize(platform::archive::Archive& ar) override;
  CVisualOb* CreateVisual(int viewKind) override;
  Rect GetViewRect(int viewKind) const override;
  // The panel's only; a change tells code 35 with 128.
  void SetViewRect(int viewKind, const Rect& rect) override;
  std::string GetName() const override { return m_title; }
  // Tells code 10.
  void SetName(const std::string& title) override;
  // "Title".
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override;

 private:
  std::string m_title = "Group";
  Rect m_panelRect{0, 0, 200, 150};
  std::vector<std::unique_ptr<generic_parameter>> m_parameters;
};

// The frame's geometry, worked out from the image's facts and the client area, for painting
// and for tests. Every piece is a destination rect and its source point in the image.
struct FramePiece {
  Rect at;
  Point from;
};
struct FrameFacts {
  int imageWidth = 0;
  Point frameSize;
  int lineEnd = 0;     // L; below 0 counts as 0
  int charHeight = 0;  // e, of the title's font
};
struct FrameLayout {
  std::vector<FramePiece> corners;
  std::vector<FramePiece> pieces;  // line ends and edges
  Point titleAt;
  bool title = false;
};
// The facts of a "lines" image, with the title font's character height.
FrameFacts FrameFactsOf(const CAnimBitmap& image, int charHeight);
// titleWidth: the measured title. Only the edge pieces that reach into the clip are listed, so
// that a frame of any size costs what shows of it.
FrameLayout LayOutFrame(const Rect& client, const FrameFacts& facts, bool hasTitle, int titleWidth, const Rect& clip);
// On the edge band: inside the client area and outside the inner area.
bool FrameEdgeHit(const Rect& client, const FrameFacts& facts, Point point);

class CPanelBoxWnd : public CPaintObject {
 public:
  explicit CPanelBoxWnd(CPanelBox2& group);
  ~CPanelBoxWnd() override;

  // Opens only when the skin has "lines".
  void Open() override;
  int GetLayer() const override { return 1; }
  bool HitTest(Point point) override;
  void Draw(platform::gfx::Dc& dc) override;
  // 10 repaints.
  void OnNotify(Notifier* from, int code, void* extra) override;

 private:
  FrameFacts Facts() const;

  std::shared_ptr<CAnimBitmap> m_image;
};
