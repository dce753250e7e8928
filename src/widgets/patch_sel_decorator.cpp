/*
 * Builds a row of program controls from the parameters a module has and lays it out above the
 * panel it decorates. The constructor takes the items from BarItems and passes each to AddChildAt,
 * which adds the visual as a child and a record to m_items; layout and the lookup of the panel go
 * by these records. GetPreferredSize and SetRect share LayOutItems, the first to measure and the
 * second to place, so both wrap the items by the same rule. Until a child is added as kDecorated
 * there is no panel, and its size counts as 0 by 0.
 */
#include "widgets/patch_sel_decorator.h"

#include <algorithm>
#include <utility>

#include "document/cug.h"
#include "gui/layout_groups.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_rect.h"
#include "widgets/bitmap_control.h"
#include "widgets/control_mapper.h"
#include "widgets/param_controls.h"
#include "widgets/text_label.h"

using platform::gfx::ClampToInt32;

namespace {

constexpr platform::gfx::ColourRef kButtonTextColour = 0x006464;

control_mapper_bmc_menu* Action(CUG& module, int kind) { return new control_mapper_bmc_menu(kind, &module, 0, nullptr); }

CVisualOb* Arrow(CUG& module, const char* image, int kind) { return new CMyBmpCtrl(image, Action(module, kind)); }

CVisualOb* TextButton(CUG& module, const char* text, int kind) {
  auto* button = new CMyTextButton(text, {}, 0, 0, Action(module, kind));
  button->SetTransparent(true);
  button->SetTextColour(kButtonTextColour);
  return button;
}

// The bar's items in their order.
std::vector<CVisualOb*> BarItems(CUG& module) {
  using Kind = control_mapper_bmc_menu::Kind;
  // The order of the pushes matters: it becomes both the tab order and the left-to-right order on
  // the bar.
  std::vector<CVisualOb*> items;
  if (module.FindParameter("Program", false) != nullptr) {
    items.push_back(Arrow(module, "arrow_left", Kind::kPreviousProgram));
    items.push_back(Arrow(module, "arrow_right", Kind::kNextProgram));
  }
  if (generic_parameter* name = module.FindParameter("Program Name", false)) {
    if (CVisualOb* editor = name->CreateEditor()) {
      // The parameter decides which kind of editor it makes, so the width is set only on the two
      // kinds that take one in characters; another editor keeps its own width.
      if (auto* edit = dynamic_cast<CMyEdit*>(editor)) edit->SetWidthInChars(CPatchSelDecorator::kNameEditorChars);
      if (auto* combo = dynamic_cast<CMyCombobox*>(editor)) combo->SetWidthInChars(CPatchSelDecorator::kNameEditorChars);
      items.push_back(editor);
    }
    items.push_back(Arrow(module, "drop_down", Kind::kProgramMenu));
  }
  if (generic_parameter* channel = module.FindParameter("Channel", false)) {
    auto* group = new CGroup;
    // Transparent, so that the text reads on the bar's background.
    auto* label = new CMyTextLabel("Chan", {}, true);
    // The constructor marks only the group as temporary, so the label inside it has to be marked
    // here.
    label->SetFlag(visual_flags::kTemporary, true);
    label->SetTextColour(0);
    group->AddChildAt(label, 0, 0);
    if (CVisualOb* editor = channel->CreateEditor()) group->AddChildAt(editor, 0, 1);
    items.push_back(group);
  }
  items.push_back(TextButton(module, "FILE", Kind::kFileMenu));
  items.push_back(TextButton(module, " COPY", Kind::kCopyPrograms));
  return items;
}

}  // namespace

CPatchSelDecorator::CPatchSelDecorator(CUG& module) {
  SetFlag(visual_flags::kTemporary, true);
  SetTabOrder(1);
  const std::vector<CVisualOb*> items = BarItems(module);
  // Positions count the items really made. With neither "Program" nor "Program Name" but a
  // "Channel", the channel group gets 0, "FILE" 1 and " COPY" 2.
  for (std::size_t position = 0; position < items.size(); ++position) {
    CVisualOb* item = items[position];
    item->SetFlag(visual_flags::kTemporary, true);
    item->SetTabOrder(static_cast<int>(position));
    AddChildAt(item, kBarItem, static_cast<int>(position));
  }
}

// The children must go here: m_children belongs to this class and is gone by the time the base
// destructor runs, and NewChildIterator no longer reaches this override there.
CPatchSelDecorator::~CPatchSelDecorator() {
  Close();
  DeleteAllChildren();
}

// Bar items are laid out in the order of these calls; index is only stored in the record and moves
// nothing.
CVisualOb* CPatchSelDecorator::AddChildAt(CVisualOb* visual, ItemKind kind, int index) {
  CVisualOb::AddChild(visual, false);
  m_items.push_back({visual, kind, index});
  return visual;
}

// A record left behind would have LayOutItems or Decorated use a visual that is no longer a child.
void CPatchSelDecorator::RemoveChild(CVisualOb* child) {
  CVisualOb::RemoveChild(child);
  std::erase_if(m_items, [child](const group_item& item) { return item.visual == child; });
}

CVisualOb* CPatchSelDecorator::Decorated() const {
  const auto found = std::find_if(m_items.begin(), m_items.end(), [](const group_item& item) { return item.kind == kDecorated; });
  return found != m_items.end() ? found->visual : nullptr;
}

// Positions are summed in 64 bits and clamped only on the way out, so large item sizes cannot
// overflow. The answer is the lower edge of the lowest item, not a multiple of the row height: a
// single item 20 high sits at 2 and gives 22, one 30 high sits at -3 and gives 27.
int CPatchSelDecorator::LayOutItems(int rowWidth, bool place) {
  std::int64_t x = 0;
  std::int64_t rowTop = 0;
  std::int64_t bottom = 0;
  for (const group_item& item : m_items) {
    if (item.kind != kBarItem) continue;
    const Point size = item.visual->GetPreferredSize();
    // An item that ends exactly at the edge stays. With a width of 100 and no gap, 60 and 40 share
    // a row, while 60 and 50 put the second at x 0, 24 further down.
    if (x + size.x > rowWidth) {
      rowTop += kRowHeight;
      x = 0;
    }
    // Truncated towards zero, as an item taller than the row is centred too.
    const std::int64_t top = rowTop + (kRowHeight - std::int64_t{size.y}) / 2;
    if (place) {
      item.visual->SetRect({ClampToInt32(x), ClampToInt32(top), ClampToInt32(x + size.x), ClampToInt32(top + size.y)});
    }
    bottom = std::max(bottom, top + size.y);
    x += size.x + m_gap;
  }
  return ClampToInt32(bottom);
}

// The panel's width decides where the bar wraps, so the panel has to be measured first.
Point CPatchSelDecorator::GetPreferredSize() {
  CVisualOb* const decorated = Decorated();
  const Point panel = decorated != nullptr ? decorated->GetPreferredSize() : Point{};
  return {panel.x, ClampToInt32(std::int64_t{panel.y} + LayOutItems(panel.x, false))};
}

void CPatchSelDecorator::SetRect(const Rect& rect) {
  const Rect old = GetRect();
  // The painted form in both cases, so that the area the bar leaves is repainted too.
  CPaintObject::SetRect(rect);
  // Children are placed relative to this visual, so a pure move leaves their rects valid. The old
  // rect has to be read before the base call replaces it.
  if (rect.Width() == old.Width() && rect.Height() == old.Height()) return;
  const int width = ClampToInt32(rect.Width());
  const int height = ClampToInt32(rect.Height());
  const int bar = LayOutItems(width, true);
  // The max keeps the panel's rect from turning upside down. With a bar of 22, a height of 100
  // gives the panel 22 to 100, and a height of 10 gives it the empty 22 to 22.
  if (CVisualOb* decorated = Decorated()) decorated->SetRect({0, bar, width, std::max(bar, height)});
}

void CPatchSelDecorator::TakeFocus() {
  if (CVisualOb* item = FirstInTabOrder(*this)) {
    item->TakeFocus();
  } else {
    CPaintObject::TakeFocus();
  }
}

void CPatchSelDecorator::Draw(platform::gfx::Dc& dc) {
  // The clip box is the whole paint tile: only the part inside the bar is its to fill.
  Rect box;
  dc.GetClipBox(&box);
  const Rect inside = box.Intersect(GetClientArea());
  if (!inside.IsEmpty()) dc.FillSolidRect(inside, platform::gfx::GetSysColor(platform::gfx::kColourWindow));
}
