// Every module type of the system as data: the rows that documents bind to by unique name, and
// older documents by legacy number. Both are part of the document format: a name or number that
// changes breaks the reading of existing projects.
//
// A row names the classes that make its objects. The registry holds every row from the start;
// the row's factories arrive when its classes are built (see module_class_binding.h), and until
// then the type answers like an unknown one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace module_catalogue {

// One module type in a form that a constant expression can hold: the strings are views and the
// rest plain integers, so the class macros can search the tables in a static_assert. The tables
// fill the fields by position, so swapping two fields of one type here still compiles but changes
// what the rows say. Module_Info copies the unique name and the numbers but keeps the two class
// names as views, which works because the tables hold string literals.
struct Row {
  // Module_Info returns this as the registry key. Legacy row 10 has an empty name and no engine
  // class; it holds its place so that Level Adj, the row after it, keeps number 11.
  std::string_view unique_name;
  // An id for LoadProgramString. GetDisplayName loads the text of 32821 for ADSR, while VCA, with
  // 0, is shown as "VCA".
  std::int32_t name_string_id;   // 0: the unique name is shown
  // Rows may share an id: the logic gates from NOR to NOT all carry 325. In the legacy table only
  // ADSR has one; the other rows there hold 0.
  std::int32_t group_string_id;
  // Must match the C++ class name letter for letter, because OV_DOCUMENT_CLASS turns its argument
  // into text and looks that text up here. Several rows may name one class: Monitor and MIDI
  // Monitor both use Ctl_tty.
  std::string_view document_class;  // "CUG": the plain module
  // Matched in the same way through OV_ENGINE_CLASS. Rows may share a class here too: obs1 and LED
  // Indicator both name ug_led. A row with empty text, such as Image, needs no engine factory to
  // count as built in Module_Info::IsBuilt.
  std::string_view engine_class;    // empty: the type has no engine side
  // A set of bits, some of them named in module_flags (module_info.h), so test one with a mask
  // instead of comparing the whole word. Slider's 0x180 is kStructureView 0x100 plus kPanelView
  // 0x80; Soundfont Player's 0x1e0 adds kMidiSource 0x40 and kNoteSource 0x20. Bits that have no
  // name there, such as 0x8, occur in the rows as well.
  std::int32_t module_flags;
  // In kLegacyRows this must equal the row's position, which the static_assert below enforces. In
  // kStaticRows it is independent of position: the first row there has 120.
  std::int32_t legacy_type_id;      // -1: none
};

// The plain module class: every row that names no document class of its own uses it.
inline constexpr std::string_view kPlainModuleClass = "CUG";

// The registry's own table of older types, registered first, in this order. The legacy number
// of each is its row number, counted from 1.
inline constexpr std::array<Row, 46> kLegacyRows{{
    {"Audio Out", 0, 0, "CUG", "ug_wave_out", 0x108, 1},
    {"ADSR", 32821, 32820, "CUG", "ug_adsr", 0x100, 2},
    {"Container", 0, 0, "CContainer", "ug_container", 0x103, 3},
    {"IO Mod", 0, 0, "CUG", "ug_io_mod", 0x106, 4},
    {"Slider", 0, 0, "Ctl_Slider", "ug_slider", 0x180, 5},
    {"Text Entry", 0, 0, "Ctl_Text", "ug_text_entry", 0x180, 6},
    {"List Entry", 0, 0, "Ctl_Combo", "ug_combobox", 0x180, 7},
    {"MIDI Player", 0, 0, "CUG", "ug_midi_player", 0x100, 8},
    {"Midi to CV", 0, 0, "CUG", "ug_midi_to_cv", 0x160, 9},
    {"", 0, 0, "CUG", "", 0x0, 10},
    {"Level Adj", 0, 0, "CUG", "ug_multiplier", 0x100, 11},
    {"SV Filter", 0, 0, "CUG", "ug_filter_sv", 0x100, 12},
    {"VCA", 0, 0, "CUG", "ug_vca", 0x100, 13},
    {"Drum Trigger", 0, 0, "CUG", "ug_drum_trigger", 0x160, 14},
    {"Patch Select", 0, 0, "Ctl_PatchSel", "ug_patch_sel", 0x100, 15},
    {"MIDI In", 0, 0, "CUG", "ug_midi_in", 0x100, 16},
    {"Delay", 0, 0, "CUG", "ug_delay", 0x100, 17},
    {"MIDI Adder(obsolete)", 0, 0, "CUG", "ug_adder_midi", 0x8, 18},
    {"Clipper", 0, 0, "CUG", "ug_clipper", 0x100, 19},
    {"Monitor", 0, 0, "Ctl_tty", "ug_monitor", 0x180, 20},
    {"Filter2 obsolete", 0, 0, "CUG", "ug_filter_biquad", 0x100, 21},
    {"Thrasher", 0, 0, "CUG", "UThrasher", 0x100, 22},
    {"Switch", 0, 0, "CUG", "ug_obs_USwitch_v1", 0x108, 23},
    {"Switch2", 0, 0, "CUG", "ug_obs_USwitch2_v1", 0x108, 24},
    {"Filter obs", 0, 0, "CUG", "ug_filter_biquad", 0x108, 25},
    {"Inverter", 0, 0, "CUG", "ug_inverter", 0x100, 26},
    {"Sample Player obsolete", 0, 0, "CUG", "ug_sample_player", 0x168, 27},
    {"Notesource", 0, 0, "CUG", "ug_notesource", 0x8, 28},
    {"Audio In", 0, 0, "CUG", "ug_wave_in", 0x108, 29},
    {"MIDI Out", 0, 0, "CUG", "ug_midi_out", 0x100, 30},
    {"Controllers", 0, 0, "CUG", "ug_midi_controllers", 0x100, 31},
    {"VoiceMonitor", 0, 0, "CUG", "ug_voice_monitor", 0x108, 32},
    {"Button", 0, 0, "Ctl_PushButton", "ug_obs_UPushButton", 0x188, 33},
    {"Z-Filter obsolete", 0, 0, "CUG", "ug_switch", 0x100, 34},
    {"Panel Group", 0, 0, "CPanelBox2", "", 0x80, 35},
    {"X-Mix", 0, 0, "CUG", "ug_cross_fade", 0x100, 36},
    {"Pan", 0, 0, "CUG", "ug_pan", 0x100, 37},
    {"Switch (1->Many)", 0, 0, "CSwitch", "ug_switch", 0x100, 38},
    {"Switch (Many->1)", 0, 0, "CSwitch", "ug_switch2", 0x100, 39},
    {"VST Plugin", 0, 0, "Ctl_VST_Plugin", "ug_vst_plugin", 0x108, 40},
    {"Peak Follower", 0, 0, "CUG", "ug_peak_det", 0x100, 41},
    {"Line", 0, 0, "CUG", "", 0x108, 42},
    {"Group", 0, 0, "CUG", "", 0x88, 43},
    {"Step Sequencer", 0, 0, "CStepSeq2", "ug_step_sequencer", 0x180, 44},
    {"obs1", 0, 0, "CLED", "ug_led", 0x8, 45},
    {"Drum Sequencer", 0, 0, "CDrumSeq", "ug_step_sequencer", 0x180, 46},
}};

// The types registered after the legacy table, in registration order.
inline constexpr std::array<Row, 89> kStaticRows{{
    {"Control Group", 520, 32829, "control_group_ob", "", 0x88, 120},
    {"Image", 32826, 131, "control_ob_bitmap", "", 0x180, -1},
    {"Joystick Image", 32834, 131, "control_ob_bitmap_joystick", "", 0x180, -1},
    {"Tinted Image", 32827, 131, "control_ob_bitmap_tinted", "", 0x180, -1},
    {"List Entry2", 32839, 131, "control_ob_list", "", 0x180, -1},
    {"Text Entry2", 32838, 131, "control_ob_text", "", 0x180, -1},
    {"Sub Panel", 502, 32828, "CPortal", "", 0x80, 102},
    {"Paged Group", 32840, 32829, "CTabBox", "", 0x180, -1},
    {"Freq Response Test", 459, 32829, "Ctl_FreqResp", "UFreqResp", 0x100, 59},
    {"8 Stage Env", 450, 32829, "CUG", "ug_8_stage", 0x100, 50},
    {"Float Adder", 474, 32829, "CUG", "ug_adder", 0x8, 71},
    {"MIDI Adder2", 474, 32829, "CUG", "ug_adder_midi", 0x8, 74},
    {"Comparator", 498, 303, "CUG", "ug_comparator", 0x100, 98},
    {"Control Plugs", 521, 32829, "CControlPlugs", "ug_control_plugs", 0x100, 121},
    {"Trigger to MIDI", 484, 292, "CUG", "ug_cv_midi", 0x100, 126},
    {"Delay2", 517, 317, "CUG", "ug_delay2", 0x100, 117},
    {"Denormal Detector", 505, 324, "CUG", "ug_denormal_detect", 0x100, 105},
    {"Denormal Cleaner", 504, 324, "CUG", "ug_denormal_stop", 0x100, 104},
    {"Multistage Env", 496, 32829, "Ctl_Env_Edit", "ug_envelope_ms", 0x180, 96},
    {"Feedback Delay", 524, 324, "CFeedbackDelay", "ug_feedback_delay", 0x100, 124},
    {"1 Pole HP", 501, 301, "CUG", "ug_filter_1pole_hp", 0x100, 101},
    {"1 Pole LP", 458, 301, "CUG", "ug_filter_1pole", 0x100, 58},
    {"All Pass", 467, 301, "CUG", "ug_filter_allpass", 0x100, 67},
    {"Moog Filter", 448, 301, "CUG", "ug_filter_biquad", 0x100, 48},
    {"Parametric EQ", 509, 32829, "CUG", "ug_filter_eq_parametric", 0x100, 109},
    {"Fixed Values", 462, 32828, "CUG", "ug_fixed_values", 0x100, 62},
    {"Freq Analyser", 468, 32828, "Ctl_FreqAn", "ug_freq_anal", 0x180, 68},
    {"GenProg", 478, 32829, "Ctl_GenProg", "ug_genprog", 0x100, 78},
    {"GenProg Trigger", 479, 32829, "CUG", "ug_genprog_trigger", 0x100, 79},
    {"Peak Meter", 460, 32828, "Ctl_PeakMeter", "ug_peak_meter", 0x180, 60},
    {"LED Indicator", 449, 32828, "Ctl_LED", "ug_led", 0x180, 49},
    {"Binary Counter", 482, 325, "CUG", "ug_logic_Bin_Count", 0x100, 82},
    {"Step Counter2", 525, 325, "CUG", "ug_logic_counter2", 0x100, 125},
    {"Step Counter", 493, 32829, "CUG", "ug_logic_counter", 0x100, 93},
    {"Decade Counter", 483, 32829, "CUG", "ug_logic_decade", 0x100, 83},
    {"NOR Gate", 357, 325, "CUG", "ug_logic_NOR", 0x100, 57},
    {"NAND Gate", 455, 325, "CUG", "ug_logic_NAND", 0x100, 55},
    {"XOR Gate", 454, 325, "CUG", "ug_logic_XOR", 0x100, 54},
    {"OR Gate", 453, 325, "CUG", "ug_logic_OR", 0x100, 53},
    {"AND Gate", 452, 325, "CUG", "ug_logic_AND", 0x100, 52},
    {"NOT Gate", 456, 325, "CUG", "ug_logic_not", 0x100, 56},
    {"Shift Register", 485, 325, "CUG", "ug_logic_shift", 0x100, 85},
    {"Ceil", 512, 312, "CUG", "ug_math_ceil", 0x100, 112},
    {"Divide", 507, 312, "CUG", "ug_math_div", 0x100, 107},
    {"Floor", 511, 312, "CUG", "ug_math_floor", 0x100, 111},
    {"Multiply", 506, 312, "CUG", "ug_math_mult", 0x100, 106},
    {"Subtract", 508, 312, "CUG", "ug_math_sub", 0x100, 108},
    {"MIDI Automator", 490, 292, "CMidiAutomator", "ug_midi_automator", 0x140, 90},
    {"MIDI Automator Output", 491, 32829, "CUG", "ug_midi_automator_out", 0x8, 91},
    {"MIDI Filter", 492, 292, "CUG", "ug_midi_filter", 0x100, 92},
    {"KeyBoard", 464, 32828, "Ctl_Keyboard2", "ug_midi_keyboard", 0x180, 64},
    {"MIDI Monitor", 477, 292, "Ctl_tty", "ug_midi_monitor", 0x180, 77},
    {"MIDI Recorder", 481, 32829, "CUG", "ug_midi_recorder", 0x100, 81},
    {"Monostable", 489, 325, "CUG", "ug_monostable", 0x100, 89},
    {"Ring Modulator", 461, 317, "CUG", "ug_multiplier", 0x100, 61},
    {"Soundfont Oscillator", 514, 32820, "Cosc_sf", "ug_osc_sf", 0x180, 114},
    {"Oscillator", 32819, 32820, "CUG", "ug_oscillator2", 0x100, 0},
    {"Phase Dist Osc", 32822, 32820, "CUG", "ug_oscillator_pd", 0x100, 87},
    {"Plugin", 513, 32829, "CUG", "ug_plugin", 0x100, 113},
    {"Quantiser", 503, 303, "CUG", "ug_quantiser", 0x100, 103},
    {"Rectifier", 451, 303, "CUG", "ug_rectifier", 0x100, 51},
    {"Sample and Hold", 465, 303, "CUG", "ug_sample_hold", 0x100, 65},
    {"Soundfont Player", 486, 292, "Ctl_SamplePlay2", "ug_sample_player2", 0x1e0, 86},
    {"Scope", 463, 32828, "Ctl_Scope", "ug_scope", 0x180, 63},
    {"Sound In", 516, 323, "CUG", "ug_soundcard_in", 0x100, 116},
    {"Sound Out", 515, 323, "CUG", "ug_soundcard_out", 0x100, 115},
    {"OS Command", 510, 324, "CUG", "ug_system_command", 0x100, 110},
    {"1 KHz Tone", 480, 32829, "CUG", "ug_test_tone", 0x100, 80},
    {"Voice Combiner", 518, 324, "CUG", "ug_voice_combiner", 0x100, 118},
    {"Volt Meter", 500, 32828, "Ctl_VoltMeter", "ug_volt_meter", 0x180, 100},
    {"Voltage To List", 499, 299, "CUG", "ug_voltage_to_enum", 0x100, 99},
    {"VST Input", 494, 32829, "CUG", "ug_vst_in", 0x8, 94},
    {"VST Output", 495, 32829, "CUG", "ug_vst_out", 0x8, 95},
    {"Wave Player", 522, 323, "CUG", "ug_wave_player", 0x100, 122},
    {"Wave Recorder", 523, 323, "CUG", "ug_wave_recorder", 0x100, 123},
    {"WaveShaper2", 476, 303, "Ctl_WaveShape2", "ug_wave_shaper", 0x180, 76},
    {"WaveShaper", 447, 303, "Ctl_WaveShape", "ug_wave_shaper", 0x180, 47},
    {"Image to Frame", 136, 131, "ui_bitmap_frame", "", 0x100, -1},
    {"List To Bools", 130, 131, "ui_enum_to_bools", "", 0x100, -1},
    {"Float To Bool", 132, 131, "ui_float_to_bool", "", 0x100, -1},
    {"Increment", 32837, 32829, "ui_incrementor", "", 0x100, -1},
    {"Increment2", 191, 131, "ui_incrementor2", "", 0x100, -1},
    {"Int to List", 135, 131, "ui_int_to_list", "", 0x100, -1},
    {"Patch Parameter - List", 32836, 32829, "ui_param_enum_in", "ug_param_enum_in", 0x100, -1},
    {"Patch Parameter - Voltage", 32831, 32829, "ui_param_float_in",
     "ug_param_float_in", 0x100, -1},
    {"Patch Parameter - Level Out", 32833, 32829, "ui_param_float_out",
     "ug_param_float_out", 0x100, -1},
    {"Scaler", 32830, 32829, "ui_scaler", "", 0x100, -1},
    {"Spring", 32835, 131, "ui_spring", "", 0x100, -1},
    {"System Command2", 134, 131, "ui_system_command", "", 0x100, -1},
}};

// 46 + 89 = 135, the unnamed legacy row included. The sizes come from the array types, not from
// counting the braces: a size smaller than its list does not compile, but a larger one in
// kStaticRows would add blank rows that are counted here, so change the size together with the
// list.
inline constexpr std::size_t kTypeCount = kLegacyRows.size() + kStaticRows.size();

// Checks that index i holds number i + 1: Audio Out at index 0 has 1, Container at index 2 has 3.
// It is constexpr so that the build itself can run it.
constexpr bool LegacyNumbersAreRowNumbers() {
  for (std::size_t i = 0; i < kLegacyRows.size(); ++i) {
    // The cast keeps the comparison between two signed 32-bit values, as i is an unsigned size_t.
    if (kLegacyRows[i].legacy_type_id != static_cast<std::int32_t>(i + 1)) return false;
  }
  return true;
}
// Stops the build when a legacy row is inserted, dropped or moved without its number. With Slider
// and Text Entry swapped, index 4 would hold 6 where 5 is due. Deleting the unnamed row would put
// Level Adj, number 11, at index 9, where 10 is due. The numbers in kStaticRows are not covered.
static_assert(LegacyNumbersAreRowNumbers());

// Tells whether the predicate holds for at least one row of either table, stopping at the first
// match. It is a template so that a capturing lambda can be passed and still be evaluated at
// compile time, as the macros in module_class_binding.h need.
template <class Predicate>
constexpr bool AnyRow(Predicate predicate) {
  // Two loops, because the tables are arrays of different sizes and so of different types. Both
  // are needed: ug_vca is named only in this table, CTabBox only in the next.
  for (const Row& row : kLegacyRows) {
    if (predicate(row)) return true;
  }
  for (const Row& row : kStaticRows) {
    if (predicate(row)) return true;
  }
  return false;
}

// The compile-time test behind OV_ENGINE_CLASS. The comparison is exact and case-sensitive, so a
// misspelt or renamed class fails the build instead of leaving its rows without a factory. It
// answers yes or no, not how many rows match: for ug_switch the search ends at Z-Filter obsolete
// and does not reach Switch (1->Many).
constexpr bool NamesEngineClass(std::string_view engine_class) {
  // Without this test an empty name would match the rows that have no engine side, such as Panel
  // Group.
  return !engine_class.empty() &&
         AnyRow([engine_class](const Row& row) { return row.engine_class == engine_class; });
}

// The counterpart for OV_DOCUMENT_CLASS. It needs no test for empty text, because each row in both
// tables names a document class, so an empty name matches nothing. Keep that true when adding
// rows: a plain module says CUG here. CUG itself matches at the first legacy row.
constexpr bool NamesDocumentClass(std::string_view document_class) {
  return AnyRow([document_class](const Row& row) { return row.document_class == document_class; });
}

}  // namespace module_catalogue
