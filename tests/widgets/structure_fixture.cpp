/*
 * Shows modules of a fake document's container in a view on a headless screen 400 pixels wide, and
 * finds their boxes, rows, labels and pixels. The first call of Show builds the view and later
 * ones reuse it; VisualOf and InView go through Show, so they open it themselves. ProgramBoxOf and
 * LabelOf both search what RowsOf returns, from the top down.
 */
#include "widgets/structure_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "gui/owner_drawn.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

namespace widgets_test {

namespace {

// The closing texts differ in shape: two sentences, none, one without a full stop, one that starts
// with a full stop.
class BoxPlugsModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<BoxPlugsModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Gain", DR_IN, PT_AUDIO, "0", "", 0, "Input level. Ten volts is full scale.");
    declarations.emplace_back(nullptr, "Level", DR_OUT, PT_AUDIO, "", "", 0, "");
    declarations.emplace_back(nullptr, "Link", DR_OUT, PT_ENUM, "0", "a,b", io_flags::kNoEnginePlug, "No full stop here");
    declarations.emplace_back(nullptr, "Trim", DR_IN, PT_DOUBLE, "0", "", 0, ".5 volt steps. Fine");
    declarations.emplace_back(nullptr, "Hidden", DR_PARAMETER, PT_TEXT, "", "", 0, "");
  }
};

}  // namespace

Module_Info& BoxPlugsType() {
  // A local static is initialised once, so the type is registered a single time however many tests
  // ask. The registry takes the ownership, hence the lookup for the reference.
  static Module_Info& type = [] () -> Module_Info& {
    ModuleRegistry::Instance().RegisterModule(std::make_unique<Module_Info>(
        kBoxPlugsType, "", 0, 0, nullptr, &MakeEngineObject<BoxPlugsModule>, 0x180, -1));
    return *ModuleRegistry::Instance().GetModuleInfo(kBoxPlugsType);
  }();
  return type;
}

StructureFixture::StructureFixture(int height) : replaced(GetDocumentVisualFactory()), height(height), screen(400, height) {
  SetDocumentVisualFactory(&factory);
  container.SetDocument(&document);
}

StructureFixture::~StructureFixture() {
  // The view goes first, while the container it shows still exists.
  view.reset();
  SetDocumentVisualFactory(replaced);
}

CUG& StructureFixture::AddModule(Module_Info& type, Point at) {
  auto module = std::make_unique<CUG>(&type);
  CUG& made = *module;
  made.SetViewRect(view_kind::kStructure, {at.x, at.y, at.x + 10, at.y + 10});
  container.AddChild(std::move(module));
  return made;
}

CMyView& StructureFixture::Show(int viewKind) {
  // The kind counts only when the view is built; a later call with another kind gets the existing
  // view.
  if (view == nullptr) {
    view = std::make_unique<gui_test::ViewWindow>(application, screen.Root(), Rect{0, 0, 400, height}, viewKind);
    view->Show(container);
  }
  return view->View();
}

CVisualOb& StructureFixture::VisualOf(const CDocOb& object) {
  std::unique_ptr<VisualObIterator> it = Show().NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (it->CurrentItem()->GetDocOb() == &object) return *it->CurrentItem();
  }
  throw std::logic_error("the object has no visual");
}

std::vector<CVisualOb*> StructureFixture::RowsOf(Ctl_Wnd& box) {
  std::unique_ptr<VisualObIterator> slot = box.NewChildIterator();
  // The rows are the children of the box's first child, not of the box itself.
  slot->First();
  std::vector<CVisualOb*> rows;
  std::unique_ptr<VisualObIterator> it = slot->CurrentItem()->NewChildIterator();
  for (it->Last(); !it->IsDone(); it->Prev()) rows.push_back(it->CurrentItem());
  std::sort(rows.begin(), rows.end(), [](CVisualOb* a, CVisualOb* b) { return a->GetRect().top < b->GetRect().top; });
  return rows;
}

CMyOwnerDrawn* StructureFixture::ProgramBoxOf(const CDocOb& module) {
  for (CVisualOb* row : RowsOf(BoxOf(module))) {
    if (auto* window = dynamic_cast<CMyOwnerDrawn*>(row)) return window;
  }
  // Null is a valid answer here, whereas LabelOf throws.
  return nullptr;
}

CPlugWnd& StructureFixture::LabelOf(Ctl_Wnd& box, const std::string& plugName) {
  for (CVisualOb* row : RowsOf(box)) {
    auto* label = dynamic_cast<CPlugWnd*>(row);
    if (label != nullptr && label->GetPlug() != nullptr && label->GetPlug()->GetName() == plugName) return *label;
  }
  throw std::logic_error("no label of " + plugName);
}

std::uint32_t StructureFixture::PixelAt(int x, int y) {
  screen.Get().PaintAll();
  // The mask drops the top byte: 0xFF00FF00 becomes 0x0000FF00.
  return screen.Snapshot().Pixel(x, y) & 0xFFFFFFu;
}

Rect StructureFixture::InView(CVisualOb& visual) {
  const Point at = visual.MapPointTo(Show(), {0, 0});
  // Keeps the size: a 30 x 10 visual whose origin maps to (50, 60) gives {50, 60, 80, 70}.
  return visual.GetRect().MovedTo(at.x, at.y);
}

}  // namespace widgets_test
