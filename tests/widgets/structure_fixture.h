// A container's structure view on a window of the headless screen, its visuals made by the
// plug-in's factory, and a module type whose plugs the box tests need.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "engine/ug_base.h"
#include "platform/ui/headless.h"
#include "support/view_window.h"
#include "widgets/ctl_wnd.h"
#include "widgets/plug_wnd.h"
#include "widgets/widget_visual_factory.h"

class CMyOwnerDrawn;

namespace widgets_test {

// "Test Box Plugs": "Gain" (audio in, a hint of two sentences), "Level" (audio out, no hint),
// "Link" (list out, a GUI link whose hint has no full stop), "Trim" (double in, a hint that
// starts with a full stop), "Hidden" (a parameter, never on the box).
inline constexpr const char* kBoxPlugsType = "Test Box Plugs";
Module_Info& BoxPlugsType();

class StructureFixture : public ::testing::Test {
 protected:
  // The screen and the view window are 400 wide and that high.
  explicit StructureFixture(int height = 240);
  ~StructureFixture() override;

  // A module of the type with its structure rect at the point.
  CUG& AddModule(Module_Info& type, Point at);
  // Its box open in the view, built on the first call.
  CMyView& Show(int viewKind = view_kind::kStructure);
  // The object's visual in the view (throws without one).
  CVisualOb& VisualOf(const CDocOb& object);
  Ctl_Wnd& BoxOf(const CDocOb& object) { return dynamic_cast<Ctl_Wnd&>(VisualOf(object)); }
  // What the box's inner group holds, top row first.
  std::vector<CVisualOb*> RowsOf(Ctl_Wnd& box);
  CPlugWnd& LabelOf(Ctl_Wnd& box, const std::string& plugName);
  // The window of the module's program box on its box; null when it has none.
  CMyOwnerDrawn* ProgramBoxOf(const CDocOb& module);
  // Paints what changed and reads the screen.
  std::uint32_t PixelAt(int x, int y);
  // The visual's rect in the view's (and the screen's) coordinates.
  Rect InView(CVisualOb& visual);

  DocumentVisualFactory* replaced;
  WidgetVisualFactory factory;
  document_test::FakeDocument document;
  CContainer container;
  int height;
  platform::ui::HeadlessScreen screen;
  gui_test::ViewApplication application;
  std::unique_ptr<gui_test::ViewWindow> view;
};

}  // namespace widgets_test
