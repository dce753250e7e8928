// The class records that the document format knows: a project names its objects' classes, and
// only these can be read. Each class registers its own record (platform/archive/class_record.h)
// with the schema given here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ExpectedClassRecord {
  std::string_view name;
  std::uint16_t schema;
  bool versionable;
};

// In registration order.
inline constexpr std::array<ExpectedClassRecord, 79> kExpectedClassRecords{{
    {"CAnimBitmap", 1, false},
    {"CContainer", 95, true},
    {"CControlPlugs", 1, false},
    {"CFeedbackDelay", 1, false},
    {"CLED", 1, false},
    {"CLine", 1, false},
    {"CLine2", 1, false},
    {"CMidiAutomator", 1, false},
    {"CControl", 1, false},
    {"control_group_ob", 1, false},
    {"control_ob", 1, false},
    {"control_ob_base", 1, false},
    {"control_ob_bitmap", 1, false},
    {"control_ob_bitmap_joystick", 1, false},
    {"control_ob_bitmap_tinted", 1, false},
    {"control_ob_list", 1, false},
    {"control_ob_text", 1, false},
    {"Cosc_sf", 1, false},
    {"CPlugFeature", 1, false},
    {"CPlugFeature2", 1, false},
    {"CPlugin", 1, false},
    {"CPlugIO2", 1, false},
    {"CPlugNameable", 1, false},
    {"CSwitch", 1, false},
    {"Ctl_Combo", 1, false},
    {"Ctl_Env_Edit", 1, false},
    {"Ctl_FreqAn", 1, false},
    {"Ctl_FreqResp", 1, false},
    {"Ctl_GenProg", 1, false},
    {"Ctl_Keyboard", 1, false},
    {"Ctl_Keyboard2", 1, false},
    {"Ctl_LED", 1, false},
    {"CPanelBox", 1, false},
    {"Ctl_PatchSel", 1, false},
    {"Ctl_PeakMeter", 1, false},
    {"Ctl_PushButton", 1, false},
    {"Ctl_SamplePlay2", 1, false},
    {"Ctl_Scope", 1, false},
    {"Ctl_SelfDrawing", 1, false},
    {"Ctl_Slider", 1, false},
    {"Ctl_Soundfont_base", 1, false},
    {"Ctl_Text", 1, false},
    {"Ctl_tty", 1, false},
    {"Ctl_VoltMeter", 1, false},
    {"Ctl_VST_Plugin", 1, false},
    {"Ctl_WaveShape", 1, false},
    {"Ctl_WaveShape2", 1, false},
    {"CUG", 1, false},
    {"CUG_with_patches", 1, false},
    {"CDocOb", 1, false},
    {"CDrumSeq", 1, false},
    {"CGraphicObject", 1, false},
    {"imbedded_file", 1, false},
    {"CPanelBox2", 1, false},
    {"CPattSeq", 1, false},
    {"CPlug2", 2, true},
    {"CPlugControled", 1, false},
    {"CPlugFeature3", 1, false},
    {"CPlugFeature4", 1, false},
    {"CPortal", 1, false},
    {"CSkinBitmap", 1, false},
    {"SkinInfo", 1, false},
    {"SkinFontInfo", 1, false},
    {"CStepSeq", 1, false},
    {"CStepSeq2", 1, false},
    {"CTabBox", 1, false},
    {"ui_bitmap_frame", 1, false},
    {"ui_control2", 1, false},
    {"ui_enum_to_bools", 1, false},
    {"ui_float_to_bool", 1, false},
    {"ui_incrementor", 1, false},
    {"ui_incrementor2", 1, false},
    {"ui_int_to_list", 1, false},
    {"ui_param_enum_in", 1, false},
    {"ui_param_float_in", 1, false},
    {"ui_param_float_out", 1, false},
    {"ui_scaler", 1, false},
    {"ui_spring", 1, false},
    {"ui_system_command", 1, false},
}};

// What the registered class records lack or get wrong, one line each: the classes not
// registered yet ("missing CUG"), records with another schema or versionable flag, and records
// that the format does not know. Empty once every class is in place.
std::vector<std::string> ClassRecordMismatches();
