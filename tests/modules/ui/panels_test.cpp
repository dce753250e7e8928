// The panel halves of the meters, the scope, the terminal and the text entry, with their engine
// halves on the engine test bench: what each reads from its engine object and passes on.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/notifier.h"
#include "modules/midi/ug_midi_monitor.h"
#include "modules/signal/ug_led.h"
#include "modules/signal/ug_monitor.h"
#include "modules/signal/ug_obsolete.h"
#include "modules/signal/ug_scope.h"
#include "modules/signal/ug_volt_meter.h"
#include "modules/ui/ctl_push_button.h"
#include "modules/ui/ctl_scope.h"
#include "modules/ui/ctl_text.h"
#include "modules/ui/ctl_tty.h"
#include "modules/ui/meter_panels.h"
#include "modules/ui/ug_text_entry.h"
#include "panel_patch.h"
#include "registry/module_registry.h"
#include "support/numbered_name.h"

namespace panel_test {
namespace {

// Turns a dynamic cast into a yes or no. Naming both classes, as in Is<Ctl_LED, CDocOb>, gives a
// plain function that fits the std::function members of TypeCase. A null object gives false, so a
// type that failed to create anything fails its check.
template <class Class, class Base>
bool Is(const Base* object) {
  return dynamic_cast<const Class*>(object) != nullptr;
}

struct TypeCase {
  const char* type_name;
  std::function<bool(const CDocOb*)> document;
  std::function<bool(const ug_base*)> engine;
  // The count and the last name together notice a plug that was added, dropped or moved to the end
  // of the declarations.
  std::size_t plugs;
  const char* last_plug;
};

TEST(PanelModuleRegistration, EachTypeMakesItsTwoHalves) {
  // "Monitor" and "MIDI Monitor" share the document class Ctl_tty, so only the engine class and
  // the plugs tell them apart.
  const std::vector<TypeCase> cases = {
      {"LED Indicator", Is<Ctl_LED, CDocOb>, Is<ug_led, ug_base>, 5, "MIDI Out"},
      {"Peak Meter", Is<Ctl_PeakMeter, CDocOb>, Is<ug_peak_meter, ug_base>, 4, "MIDI Out"},
      {"Volt Meter", Is<Ctl_VoltMeter, CDocOb>, Is<ug_volt_meter, ug_base>, 5, "MIDI Out"},
      {"Scope", Is<Ctl_Scope, CDocOb>, Is<ug_scope, ug_base>, 2, "Signal B"},
      {"Monitor", Is<Ctl_tty, CDocOb>, Is<ug_monitor, ug_base>, 9, "Use Trace Window"},
      {"MIDI Monitor", Is<Ctl_tty, CDocOb>, Is<ug_midi_monitor, ug_base>, 2, "Channel"},
      {"Text Entry", Is<Ctl_Text, CDocOb>, Is<ug_text_entry, ug_base>, 8, "Show Title On Panel"},
      {"Button", Is<Ctl_PushButton, CDocOb>, Is<ug_obs_UPushButton, ug_base>, 11, "Toggle"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type_name);
    Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(c.type_name);
    ASSERT_NE(type, nullptr);
    const std::unique_ptr<CDocOb> document = CDocOb::CreateByName(c.type_name);
    EXPECT_TRUE(c.document(document.get()));
    // The engine object is a temporary that lives to the end of this statement, long enough for
    // the check to look at it.
    EXPECT_TRUE(c.engine(type->CreateEngineObject().get()));
    // Asserted because the next line takes the last declaration, which an empty list does not
    // have.
    ASSERT_EQ(type->GetPlugDeclarations().size(), c.plugs);
    EXPECT_EQ(type->GetPlugDeclarations().back().GetName(), c.last_plug);
  }
}

// Counts the value notices (code 31) a parameter tells.
struct ValueNotices : Notifiable {
  // Listens from construction to destruction. Declare it after the patch it watches, so that it is
  // destroyed first and can still remove itself from a living parameter.
  explicit ValueNotices(generic_parameter& parameter) : watched(parameter) { watched.AddListener(this); }
  ~ValueNotices() override { watched.RemoveListener(this); }
  void OnNotify(Notifier*, int code, void*) override { count += code == notify_code::kValueChanged ? 1 : 0; }
  generic_parameter& watched;
  int count = 0;
};

TEST(MeterPanels, ShowTheLevelOfTheirEngineAsAReadingFromZeroToOne) {
  for (const float volts : {5.0f, 0.0f}) {
    SCOPED_TRACE(volts);
    PanelPatch<Ctl_LED> patch("LED Indicator");
    auto& led = patch.BuildEngine<ug_led>();
    // Engine signals are a tenth of the volts, so 5 V is fed as 0.5.
    patch.bench.FeedConstant(led, "Signal in", volts * 0.1f);
    patch.bench.Run(8000);
    patch.RunRefreshes();
    // The LED is either fully on or off here: 5 V reads 1 and not 0.5.
    EXPECT_EQ(patch.panel->GetReading(), volts > 0 ? 1.0f : 0.0f);
    EXPECT_EQ(patch.panel->GetValueNormalised(), volts > 0 ? 1.0f : 0.0f);
    EXPECT_TRUE(patch.panel->IsOutput());
  }
}

TEST(MeterPanels, GiveTheHostAValueWithinZeroAndOneButKeepTheReading) {
  PanelPatch<Ctl_PeakMeter> peak("Peak Meter");
  peak.Set("Response", "1");
  auto& meter = peak.BuildEngine<ug_peak_meter>();
  peak.bench.FeedConstant(meter, "Signal in", 1.5f);  // 15 V: 150 on the linear scale
  peak.bench.Run(4 * 7350);
  peak.RunRefreshes();
  // The reading is a hundredth of the meter's level, so 150 becomes 1.5. Only the value for the
  // host is cut to 1, and the overload stays visible in the reading.
  EXPECT_FLOAT_EQ(peak.panel->GetReading(), 1.5f);
  EXPECT_EQ(peak.panel->GetValueNormalised(), 1.0f);

  // A volt meter reading no mean square to take the root of shows 0: before its first update
  // (the engine holds -1), and switched to "AC RMS" while its mean is that of a negative input.
  PanelPatch<Ctl_VoltMeter> volt("Volt Meter");
  volt.Set("Mode", "1");
  volt.BuildEngine<ug_volt_meter>();
  // The bench has not run, so this refresh meets the engine's starting value and not a measured
  // one.
  volt.panel->Refresh();
  EXPECT_EQ(volt.panel->GetReading(), 0.0f);
  EXPECT_EQ(volt.panel->GetValueNormalised(), 0.0f);
  PanelPatch<Ctl_VoltMeter> switched("Volt Meter");
  auto& dc = switched.BuildEngine<ug_volt_meter>();
  switched.bench.FeedConstant(dc, "Signal in", -0.05f);
  switched.bench.Run(44100);
  switched.RunRefreshes();
  // Makes sure that a negative mean really arrived. Otherwise the zero expected below could come
  // from a meter that had measured nothing.
  ASSERT_EQ(switched.panel->GetValueText(), "-0.500");
  // The mode changes with no bench run in between, so the engine still holds the negative mean
  // when the panel refreshes.
  switched.Set("Mode", "1");
  switched.panel->Refresh();
  EXPECT_EQ(switched.panel->GetValueText(), "0.000");
  PanelPatch<Ctl_LED> led("LED Indicator");
  led.BuildEngine<ug_led>();
  led.panel->Refresh();
  // The LED keeps its slightly negative starting value as its reading, while the host is given 0,
  // the lower end of its range.
  EXPECT_FLOAT_EQ(led.panel->GetReading(), -0.01f);
  EXPECT_EQ(led.panel->GetValueNormalised(), 0.0f);
}

struct VoltTextCase {
  const char* mode;
  float input;
  const char* text;
};

// Builds a fresh meter for each case, so no average carries over from the one before. The mode is
// set before the engine is built.
void ExpectVoltText(const VoltTextCase& c) {
  PanelPatch<Ctl_VoltMeter> patch("Volt Meter");
  patch.Set("Mode", c.mode);
  auto& meter = patch.BuildEngine<ug_volt_meter>();
  patch.bench.FeedConstant(meter, "Signal in", c.input);
  // Three seconds at 44100 samples a second, 132300 samples, give the average time to settle
  // before the text is read.
  patch.bench.Run(3 * 44100);
  patch.RunRefreshes();
  EXPECT_EQ(patch.panel->GetPatchValueText(0), c.text);
  EXPECT_EQ(patch.panel->GetValueText(), c.text);
}

TEST(MeterPanels, AVoltMeterWritesItsReadingWithTheDecimalsItsSizeNeeds) {
  // Below one volt the text has three decimals, as in "0.500", and from the larger readings two,
  // as in "5.00" and "15.00". The sign does not count towards the size.
  const VoltTextCase cases[] = {{"1", 0.5f, "5.00"}, {"0", -0.05f, "-0.500"}, {"0", 0.05f, "0.500"}, {"0", 1.5f, "15.00"}};
  // Copied into a string because a later setlocale call may overwrite the buffer that this one
  // returns.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // German writes a comma for the decimal point. The expected texts are the same under both
  // locales, so the meter must not follow the locale.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;  // scripts/setup installs the German one
    for (const VoltTextCase& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " under " + locale);
      ExpectVoltText(c);
    }
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // EXPECT checks in the helper do not leave the loop early, so this line is reached after a
  // failed one too.
  std::setlocale(LC_ALL, saved.c_str());
  PanelPatch<Ctl_VoltMeter> unread("Volt Meter");
  EXPECT_EQ(unread.panel->GetPatchValueText(0), "0.000");
}

TEST(MeterPanels, ChangeNothingWithoutAnEngine) {
  PanelPatch<Ctl_PeakMeter> patch("Peak Meter");
  const ValueNotices notices(*patch.panel);
  patch.panel->Refresh();
  EXPECT_EQ(patch.panel->GetReading(), 0.0f);
  // Not even a notice with an unchanged value may go out, so a refresh without an engine causes no
  // work for listeners.
  EXPECT_EQ(notices.count, 0);
  EXPECT_EQ(patch.panel->GetPatchCount(), 1);
}

TEST(ScopePanel, LendsItsCaptureWhileTheEngineLives) {
  PanelPatch<Ctl_Scope> patch("Scope");
  auto& scope = patch.BuildEngine<ug_scope>();
  auto& a = patch.bench.FeedConstant(scope, "Signal A", 0.25f);
  patch.bench.FeedConstant(scope, "Signal B", -0.5f);
  patch.bench.Run(200);
  // The two traces are read at different positions, 0 and 101, and each holds its own constant, so
  // swapped channels would show.
  EXPECT_EQ(patch.panel->GetCapture().A(0), 0.25f);
  EXPECT_EQ(patch.panel->GetCapture().B(101), -0.5f);
  EXPECT_FALSE(patch.panel->ShowsTraceA());  // nothing connected in the document
  EXPECT_FALSE(patch.panel->ShowsTraceB());
  // From here the panel keeps the last capture for itself. Reading on from the engine's buffer
  // would show 0.75 below instead of 0.25.
  patch.panel->ClearEngineObject();
  a.SetAt(patch.bench.Now(), 0.75f);
  patch.bench.Run(44100);  // captures go on, into the engine's own
  EXPECT_EQ(patch.panel->GetCapture().A(0), 0.25f);
  EXPECT_EQ(patch.panel->GetPreferredSize(), (Point{10, 10}));
}

TEST(ScopePanel, ShowsTheTracesWithAnEnabledLine) {
  PanelPatch<Ctl_Scope> patch("Scope");
  // The cast is to a reference, so a wrong type throws and fails the test at this point.
  auto& source = dynamic_cast<CUG&>(patch.container->AddObject(CDocOb::CreateByName("Inverter")));
  ASSERT_NE(source.GetPlug("Signal Out")->ConnectTo(patch.panel->GetPlug("Signal A")), nullptr);
  patch.BuildEngine<ug_scope>();
  EXPECT_TRUE(patch.panel->ShowsTraceA());
  // B has no line, which shows that the two traces are decided separately.
  EXPECT_FALSE(patch.panel->ShowsTraceB());
  patch.panel->ClearEngineObject();
}

TEST(TerminalPanel, ShowsTheLastSevenLinesAndTheCommandsItKnows) {
  PanelPatch<Ctl_tty> patch("Monitor");
  Ctl_tty& tty = *patch.panel;
  const auto show = [&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) tty.AddLine(line);
    tty.Refresh();
    // The result is a copy, so a later call cannot change what an earlier one returned. Lines
    // become visible only through the refresh above.
    return std::vector<std::string>(tty.GetShownLines().begin(), tty.GetShownLines().end());
  };
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("line " + std::to_string(i) + "\n");
  // Ten lines go in and seven are kept, 3 to 9, each without its line end.
  EXPECT_EQ(show(ten), (std::vector<std::string>{"line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9"}));
  // Neither text clears the terminal: a command has to match exactly, and "<CLS> " has a space too
  // many. Had one of them cleared it, fewer than seven lines would be left.
  EXPECT_EQ(show({"<CLS> ", "<other"}).size(), 7u);
  // The exact command empties the list, so only the line after it remains. A line end inside a
  // line is dropped without splitting it.
  EXPECT_EQ(show({"<CLS>", "a\nb"}), std::vector<std::string>{"ab"});
  EXPECT_EQ(show({std::string(300, 'x')}).back(), std::string(Ctl_tty::kLineLength, 'x'));
  // More lines than the pending ring holds between two refreshes: the oldest go.
  std::vector<std::string> many;
  // Twenty lines too many for the ring. The last one carries the number kPendingLines + 19, and it
  // must survive the overflow.
  for (std::size_t i = 0; i < Ctl_tty::kPendingLines + 20; ++i) many.push_back(std::to_string(i));
  EXPECT_EQ(show(many).back(), std::to_string(Ctl_tty::kPendingLines + 19));
  EXPECT_EQ(tty.GetPreferredSize(), (Point{200, 100}));
}

TEST(TerminalPanel, TakesTheLinesOfItsMonitor) {
  PanelPatch<Ctl_tty> patch("Monitor");
  auto& monitor = patch.BuildEngine<ug_monitor>();
  patch.bench.FeedConstant(monitor, "Signal in", 0.0f);
  patch.bench.Run(100);
  patch.RunRefreshes();
  // Asserted because front() on an empty list is undefined.
  ASSERT_FALSE(patch.panel->GetShownLines().empty());
  EXPECT_EQ(patch.panel->GetShownLines().front(), "Open");
}

TEST(TextEntry, PutsTheTextOfTheProgramOnItsOutput) {
  PanelPatch<Ctl_Text> patch("Text Entry");
  // Set before the engine half exists, so the first check covers the text handed over at the
  // start, and the second one a change while running.
  patch.panel->SetPatchValueText(-1, "first text");
  auto& entry = patch.BuildEngine<ug_text_entry>();
  auto& probe_source = *entry.GetPlug(ug_text_entry::kTextOut);
  patch.bench.Run(64);
  EXPECT_EQ(entry.GetText(), "first text");
  patch.panel->SetPatchValueText(-1, "second");
  patch.bench.Run(64);
  EXPECT_EQ(entry.GetText(), "second");
  // The first run covers samples 0 to 63, so the new text goes out at 64, the first sample of the
  // second run.
  EXPECT_EQ(probe_source.GetLastStaticTime(), 64u);
}

TEST(TextEntry, AProgramNameEntryListsTheProgramTexts) {
  PanelPatch<Ctl_Text> patch("Text Entry");
  patch.panel->SetName("Program Name");
  patch.Set("Ignore Program Change", "0");
  // Each program gets a text of its own: P0, P1 and P2 for programs 0, 1 and 2.
  for (int program = 0; program < 3; ++program) patch.panel->SetPatchValueText(program, NumberedName("P", program));
  const std::string list = patch.panel->GetEnumList();
  // The first 12 characters are "=0," and three names of three characters each with their commas.
  // The rest is left out, since the list goes on for the other programs.
  EXPECT_EQ(list.substr(0, 12), "=0,P0,P1,P2,");
  EXPECT_EQ(patch.panel->GetMaximum(), CControl::kPatchCount - 1);
  patch.panel->SetName("Other");
  // The list hangs on the name of the module alone: once renamed, the entry offers none, though
  // the program texts are still stored.
  EXPECT_EQ(patch.panel->GetEnumList(), "");
  // The stored extension has a value even here, where the entry is no file name and the extension
  // it reports is empty.
  EXPECT_EQ(patch.panel->GetStoredExtension(), "xxx");
  EXPECT_EQ(patch.panel->GetFileExtension(), "");
  EXPECT_FALSE(patch.panel->IsFileName());
}

}  // namespace
}  // namespace panel_test
