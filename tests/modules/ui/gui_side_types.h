// The GUI-side module types (no engine object; features as plugs): one list for the tests and
// fuzz tables that go over all of them.
#pragma once

#include <array>
#include <string_view>

namespace gui_side_test {

struct GuiSideType {
  std::string_view unique_name;
  std::string_view document_class;
};

inline constexpr std::array<GuiSideType, 9> kGuiSideTypes{{
    {"Scaler", "ui_scaler"},
    {"Float To Bool", "ui_float_to_bool"},
    {"Int to List", "ui_int_to_list"},
    {"List To Bools", "ui_enum_to_bools"},
    {"Image to Frame", "ui_bitmap_frame"},
    {"Increment", "ui_incrementor"},
    {"Increment2", "ui_incrementor2"},
    {"Spring", "ui_spring"},
    {"System Command2", "ui_system_command"},
}};

}  // namespace gui_side_test
