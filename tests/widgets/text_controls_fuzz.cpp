// The text controls on hostile values: a drop-down list and a field bound to a parameter, and a
// feature label, list entry, field and list bound to variables, all in a grid on a window of the
// headless screen. The input gives list texts (ranges of any width among them), value texts,
// category numbers, modes, visual flags and rects, and then fills, selects, types, commits,
// clicks (a label or entry opens its editor in place), moves the focus away (the editor in place
// commits and goes) and draws.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "document/variable.h"
#include "gui/gui_fixtures.h"
#include "gui/layout_groups.h"
#include "platform/ui/headless.h"
#include "skins/gamma.h"
#include "skins/skin_manager.h"
#include "support/fuzz_input.h"
#include "support/test_parameter.h"
#include "widgets/feature_text.h"
#include "widgets/param_controls.h"

namespace {

using test_support::FuzzInput;

// Texts are bounded so that each call is.
constexpr std::size_t kLongestText = 4096;
// Flags that change how the controls behave, not who owns them.
constexpr VisualObFlags kFuzzedFlags = visual_flags::kCentreInCell | visual_flags::kFillCellWidth | visual_flags::kThickBorder |
                                       visual_flags::kReadOnly | visual_flags::kFillCellHeight;

class Panel : public gui_test::TestWindow {
 public:
  SkinInfo* GetSkin() override { return &SkinManager::BuiltInSkin(); }
  int GetViewType() const override { return viewType; }
  int viewType = 128;
};

// Mostly short, so that one text does not take the rest of the input.
std::string TakeText(FuzzInput& in) {
  std::size_t length = in.Take<std::uint8_t>() % 64;
  if (length == 63) length = in.Take<std::uint16_t>() % (kLongestText + 1);
  std::string text(std::min(length, in.size), '\0');
  for (char& c : text) c = static_cast<char>(in.Take<std::uint8_t>());
  return text;
}

Rect TakeRect(FuzzInput& in) {
  return {in.Take<std::int16_t>(), in.Take<std::int16_t>(), in.Take<std::int16_t>(), in.Take<std::int16_t>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool gamma = (BuildGammaTable(), true);
  (void)gamma;
  FuzzInput in{data, size};
  platform::ui::HeadlessScreen screen(320, 240);
  Panel panel;
  panel.root = &screen.Root();
  panel.SetRect({0, 0, 320, 240});
  panel.viewType = in.Take<std::uint8_t>() % 2 == 0 ? 128 : 256;

  test_support::TestParameter parameter{PT_ENUM, TakeText(in), TakeText(in)};
  feature_text::TextVariable text(TakeText(in));
  feature_text::ListVariable list(in.Take<short>());
  list.SetExtraData(TakeText(in));
  feature_text::ListVariable style(in.Take<short>());
  feature_text::ListVariable mode(in.Take<short>());

  auto* grid = new CGroup;
  panel.AddChild(grid, false);
  auto* combo = new CMyCombobox;
  combo->SetParameter(&parameter);
  auto* edit = new CMyEdit(in.Take<std::uint8_t>() % 8);
  edit->SetParameter(&parameter);
  auto* label = new CMyTextLabel2;
  auto* entry = new CMyListEntry;
  auto* edit2 = new CMyEdit2;
  auto* combo2 = new CMyComboBox2;
  CVisualOb* const widgets[] = {combo, edit, label, entry, edit2, combo2};
  for (has_features* features : {static_cast<has_features*>(label), static_cast<has_features*>(edit2)}) {
    features->FindControl("Text")->Attach(&text);
    features->FindControl("Style")->Attach(&style);
  }
  for (has_features* features : {static_cast<has_features*>(entry), static_cast<has_features*>(combo2)}) {
    features->FindControl("List")->Attach(&list);
    features->FindControl("Style")->Attach(&style);
  }
  label->FindControl("Mode")->Attach(&mode);
  int row = 0;
  for (CVisualOb* widget : widgets) {
    widget->SetFlag(kFuzzedFlags, false);
    widget->SetFlag(in.Take<std::uint32_t>() & kFuzzedFlags, true);
    grid->AddChildAt(widget, row++, in.Take<std::uint8_t>() % 3);
  }
  grid->SetRect(TakeRect(in));
  panel.Open();

  for (int op = 0; op < 48 && in.size > 0; ++op) {
    CVisualOb& widget = *widgets[in.Take<std::uint8_t>() % std::size(widgets)];
    switch (in.Take<std::uint8_t>() % 12) {
      case 0: text.SetValue(TakeText(in)); break;
      case 1: style.SetValue(in.Take<short>()); break;
      case 2: mode.SetValue(in.Take<short>()); break;
      case 3: list.SetValue(in.Take<short>()); break;
      case 4: {
        const std::string items = TakeText(in);
        list.SetExtraData(items);
        combo2->FillList(items);
        combo2->SelectValue(list.GetValue());
        break;
      }
      case 5:
        parameter.list = TakeText(in);
        parameter.NotifyListChanged();
        break;
      case 6: parameter.SetValueText(TakeText(in)); break;
      case 7: {
        // A press and release inside the widget: a label or entry opens its editor in place.
        const Point at{in.Take<std::int8_t>(), in.Take<std::int8_t>()};
        widget.MouseDown(0, at.x, at.y);
        widget.MouseUp(0, at.x, at.y);
        break;
      }
      case 8: screen.Type(TakeText(in).substr(0, 64)); break;
      case 9: {
        // Focus away: a typed field commits, an editor in place goes.
        const bool toEdit = in.Take<std::uint8_t>() % 2 == 0;
        if (toEdit) {
          edit2->SetWindowText(TakeText(in));
          edit2->CommitText();
        }
        panel.TakeFocus();
        screen.Pump();
        break;
      }
      case 10: widget.SetRect(TakeRect(in)); break;
      default:
        (void)widget.GetPreferredSize();
        panel.InvalidateRect(nullptr, true);
        screen.Get().PaintAll();
        break;
    }
  }
  panel.Close();
  panel.DeleteChildren();
  CVisualOb::CaptureObject = nullptr;
  CVisualOb::FocusObject = nullptr;
  return 0;
}
