// The panel's painting, microseconds per full repaint: the demo's panel, and an 800 x 600 panel
// of the default skin's tiled background with 8 panel groups and 40 control frames; and one
// line's scroll of a decorated panel with its repaint.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/doc_base.h"
#include "document/container.h"
#include "gui/panel_visual_factory.h"
#include "gui/scroll_decorator.h"
#include "ovdemo/demo_project.h"
#include "platform/ui/headless.h"
#include "platform/ui/messages.h"
#include "skins/skin_manager.h"

namespace {

// The panel's root: a window of the panel's kind with the built-in skin, as the editor's view.
class Root : public platform::ui::Window, public CWndOb {
 public:
  // The flag is the negative of the argument: decorated true clears kNoScrollDecorator.
  // OneLineScroll depends on that when it casts the content to a ScrollDecorator.
  explicit Root(platform::ui::Window& parent, Rect rect, bool decorated) : m_parent(parent) {
    SetRect(rect);
    SetFlag(visual_flags::kNoScrollDecorator, !decorated);
  }
  // Both calls are made here, while Root's own overrides still apply; from a base class destructor
  // a virtual call would no longer reach them.
  ~Root() override {
    Close();
    DeleteAllChildren();
  }
  // Nothing in this class assigns m_content, and it is handed out for filling only here. The
  // content has to arrive through this iterator before Open, which uses the pointer without a null
  // test.
  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_single>(m_content); }
  SkinInfo* GetSkin() override { return &SkinManager::BuiltInSkin(); }
  // The same view number that BusyPanel passes to SetViewRect.
  int GetViewType() const override { return 128; }
  // Creates the window on the first call only. The content gets the window's size but sits at 0,
  // 0, since its position counts from the window's own corner.
  void Open() override {
    if (!platform::ui::IsWindow(this)) Create({}, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE, GetRect(), m_parent, 1);
    m_content->SetRect(GetRect().MovedTo(0, 0));
    CWndOb::Open();
  }
  void OnPaint(platform::ui::PaintDc& dc) override { PaintWindow(dc); }
  CVisualOb* Content() const { return m_content; }

 private:
  platform::ui::Window& m_parent;
  CVisualOb* m_content = nullptr;
};

// The members are destroyed in reverse, so root goes before the screen that holds its parent
// window. The destructor's body runs earlier still and clears the global factory pointer before
// the factory itself is gone.
struct Panel {
  Panel(CContainer& container, int width, int height, bool decorated)
      : screen(width, height), root(screen.Root(), {0, 0, width, height}, decorated) {
    SetDocumentVisualFactory(&factory);
    container.BuildWindow(&root);
    // Open needs the content that BuildWindow has made, so the two cannot change places.
    root.Open();
    screen.Pump();
  }
  ~Panel() { SetDocumentVisualFactory(nullptr); }
  // The whole window is invalidated each time; otherwise PaintAll would have nothing left to paint
  // after the first pass.
  void Repaint() {
    root.InvalidateRect(nullptr, true);
    screen.Get().PaintAll();
  }
  PanelVisualFactory factory;
  platform::ui::HeadlessScreen screen;
  Root root;
};

void DemoPanel(benchmark::State& state) {
  COrvantaDocBase document(nullptr);
  ovdemo::BuildDemoProject(document);
  Panel panel(*document.GetInnerContainer(), document.GetEditorWidth(), document.GetEditorHeight(), false);
  for (auto _ : state) panel.Repaint();
}

// Groups fill a 4 by 2 grid of 200 x 300 cells with a margin of 4: i = 5 gives 204, 304 to 396,
// 596. Frames stand ten to a row, and the last, i = 39, starts at 704, 460, so everything fits in
// 800 x 600.
std::unique_ptr<CContainer> BusyPanel() {
  auto container = std::make_unique<CContainer>();
  for (int i = 0; i < 8; ++i) {
    std::unique_ptr<CDocOb> group = CDocOb::CreateByName("Panel Group");
    group->SetName("Group " + std::to_string(i + 1));
    const int x = (i % 4) * 200;
    const int y = (i / 4) * 300;
    group->SetViewRect(128, {x + 4, y + 4, x + 196, y + 296});
    container->AddChild(std::move(group));
  }
  for (int i = 0; i < 40; ++i) {
    std::unique_ptr<CDocOb> frame = CDocOb::CreateByName("Container");
    const int x = 20 + (i % 10) * 76;
    const int y = 40 + (i / 10) * 140;
    frame->SetViewRect(128, {x, y, x + 20, y + 20});
    container->AddChild(std::move(frame));
  }
  return container;
}

void BusyPanel800x600(benchmark::State& state) {
  const std::unique_ptr<CContainer> container = BusyPanel();
  Panel panel(*container, 800, 600, false);
  for (auto _ : state) panel.Repaint();
}

// The window is half the content's width and height, which leaves room to scroll. Going down and
// up in turn keeps the position near the top, so the end is never reached, where a scroll would
// move nothing. PaintAll comes without an invalidate of the whole window, so the cost is that of
// the scroll's own repaint.
void OneLineScroll(benchmark::State& state) {
  const std::unique_ptr<CContainer> container = BusyPanel();
  Panel panel(*container, 400, 300, true);
  auto& decorator = dynamic_cast<ScrollDecorator&>(*panel.root.Content());
  bool down = true;
  for (auto _ : state) {
    decorator.ScrollBy(platform::ui::SB_VERT, down ? platform::ui::SB_LINEDOWN : platform::ui::SB_LINEUP, 0);
    panel.screen.Get().PaintAll();
    down = !down;
  }
}

BENCHMARK(DemoPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyPanel800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneLineScroll)->Unit(benchmark::kMicrosecond);

}  // namespace
