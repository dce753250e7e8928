// Dialogs made from a template: rounding and dialog units, the frame the template asks for, the
// controls in template order with their places, fonts and buddies, and one dialog per screen.

#include "platform/ui/dialog_template.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/headless.h"
#include "platform/ui/static_text.h"
#include "platform/ui/up_down.h"

namespace {

using namespace platform::ui;
using Kind = DialogItem::Kind;

// For example 179 * 6 / 4 is 268.5 and gives 269, and -7 * 12 / 8 is -10.5 and gives -11. A zero
// denominator or a result too large for an int, such as 3000000000, gives -1.
TEST(MulDivTest, RoundsHalvesAwayFromZero) {
  const struct {
    int number, numerator, denominator, result;
  } cases[] = {
      {186, 6, 4, 279}, {179, 6, 4, 269}, {7, 12, 8, 11},     {-7, 12, 8, -11},      {7, -12, 8, -11},
      {5, 1, -2, -3},   {5, 1, 3, 2},     {4, 1, 3, 1},       {0, 5, 7, 0},          {3, 4, 0, -1},
      {2000000000, 3, 2, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result) << c.number << "*" << c.numerator << "/" << c.denominator;
  }
}

TEST(DialogUnitsTest, TheDefaultFontGivesSixAndTwelvePixels) {
  const DialogBaseUnits units = BaseUnitsOf(*DefaultGuiFont());
  EXPECT_EQ(units.cx, 6);
  EXPECT_EQ(units.cy, 12);
  // Across, units count in quarters of cx; down, in eighths of cy. The left edge is 129 * 6 / 4 =
  // 193.5, so 194, and the bottom is (7 + 14) * 12 / 8 = 31.5, so 32.
  EXPECT_EQ(DialogUnitsToPixels(units, 129, 7, 50, 14), (Rect{194, 11, 269, 32}));
  // The right edge comes from the sum, not from the rounded left plus a rounded width.
  EXPECT_EQ(DialogUnitsToPixels({5, 13}, 1, 1, 1, 1), (Rect{1, 2, 3, 3}));
}

TEST(DialogUnitsTest, EightPointsOfTheDialogFaceAreTheDefaultFont) {
  DialogTemplate eight{"", false, 10, 10, "MS Sans Serif", 8, {}};
  // Compares the font objects themselves, not just their looks: the default font is shared, not
  // made a second time.
  EXPECT_EQ(TemplateFont(eight), DefaultGuiFont());
  DialogTemplate ten = eight;
  ten.fontPoints = 10;
  // 10 points at 96 dots per inch are 10 * 96 / 72 = 13.3 pixels; the minus sign asks for that
  // character height.
  EXPECT_EQ(TemplateFont(ten)->GetLogFont().height, -13);
  EXPECT_EQ(TemplateFont(ten)->GetLogFont().faceName, "MS Sans Serif");
}

// Item 12 leaves out UDS_AUTOBUDDY on purpose, as the counterpart to item 11. The sample is
// shared, so a test that needs a variation changes a copy.
const DialogTemplate& Sample() {
  static const DialogTemplate sample{
      "Sample",
      true,
      100,
      40,
      "MS Sans Serif",
      8,
      {
          {1, Kind::button, BS_DEFPUSHBUTTON, "OK", 60, 4, 30, 12},
          {10, Kind::edit, ES_AUTOHSCROLL, "", 4, 4, 30, 12},
          {11, Kind::upDown, UDS_AUTOBUDDY | UDS_SETBUDDYINT, "", 34, 4, 8, 12},
          {12, Kind::upDown, UDS_SETBUDDYINT, "", 44, 4, 8, 12},
          {-1, Kind::staticText, SS_LEFT, "Label", 4, 20, 40, 8},
      }};
  return sample;
}

TEST(TemplateDialogTest, MakesTheFrameAndTheControlsInTemplateOrder) {
  HeadlessScreen screen(400, 300);
  TemplateDialog dialog;
  ASSERT_TRUE(dialog.Create(screen.Get(), Sample()));
  Rect client;
  dialog.GetClientRect(&client);
  // 100 * 6 / 4 = 150 and 40 * 12 / 8 = 60: the template's size is that of the client area, and
  // the frame is added around it.
  EXPECT_EQ(client, (Rect{0, 0, 150, 60}));
  EXPECT_EQ(dialog.GetWindowText(), "Sample");
  EXPECT_GT(dialog.CaptionHeight(), 0);
  EXPECT_FALSE(dialog.CloseBoxRect().IsEmpty());

  const std::vector<Window*>& items = dialog.Children();
  ASSERT_EQ(items.size(), 5u);
  const int ids[] = {1, 10, 11, 12, -1};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->GetDlgCtrlID(), ids[i]) << i;
    EXPECT_EQ(items[i]->GetFont(), DefaultGuiFont()) << i;
  }
  EXPECT_NE(dynamic_cast<Button*>(items[0]), nullptr);
  EXPECT_EQ(items[0]->GetWindowText(), "OK");
  // The low four bits of the style hold the kind of button.
  EXPECT_EQ(items[0]->GetStyle() & 0xF, BS_DEFPUSHBUTTON);
  // The right edge is (4 + 30) * 6 / 4 = 51 and the bottom (4 + 12) * 12 / 8 = 24.
  EXPECT_EQ(items[1]->GetRectInParent(), (Rect{6, 6, 51, 24}));
  // The template asks for no tab stop here; the edit gets one by its kind, while the up-down below
  // gets none.
  EXPECT_NE(items[1]->GetStyle() & WS_TABSTOP, 0u);
  EXPECT_EQ(dynamic_cast<UpDown&>(*items[2]).GetBuddy(), items[1]) << "the control before it";
  EXPECT_EQ(dynamic_cast<UpDown&>(*items[3]).GetBuddy(), nullptr) << "no auto-buddy";
  EXPECT_EQ(items[2]->GetStyle() & WS_TABSTOP, 0u);
  EXPECT_NE(dynamic_cast<StaticText*>(items[4]), nullptr);
  EXPECT_EQ(dialog.GetDlgItem(12), items[3]);
  EXPECT_EQ(dialog.GetDlgItem(99), nullptr);

  DialogTemplate popup = Sample();
  popup.captionBar = false;
  TemplateDialog bordered;
  ASSERT_TRUE(bordered.Create(screen.Get(), popup));
  EXPECT_EQ(bordered.CaptionHeight(), 0);
  // 60 for the client area and one pixel of border above and below.
  EXPECT_EQ(bordered.GetRectInParent().Height(), 62) << "the border only";
}

// A dialog class of its own, for the one-per-screen lookup.
struct Counted : TemplateDialog {
  // ShowOnePerScreen is given no template, so the class supplies its own through this form of
  // Create.
  bool Create(Screen& screen) { return TemplateDialog::Create(screen, Sample()); }
};

TEST(TemplateDialogTest, OnePerScreenIsKeptRaisedAndReleasedAtItsEnd) {
  HeadlessScreen screen(400, 300);
  int prepared = 0;
  const auto prepare = [&](Counted&) { ++prepared; };
  // The preparation runs only when a dialog is made. The second request below finds the first
  // dialog, and the count stays at 1.
  Counted* first = ShowOnePerScreen<Counted>(screen.Get(), prepare);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_EQ(screen.Get().TopModal(), first);
  EXPECT_EQ(ShowOnePerScreen<Counted>(screen.Get(), prepare), first) << "a second request raises it";
  EXPECT_EQ(prepared, 1);

  HeadlessScreen other(400, 300);
  // Comes after the check of the count, since this new dialog is prepared as well.
  EXPECT_NE(ShowOnePerScreen<Counted>(other.Get(), prepare), nullptr) << "another screen has its own";

  screen.Key(VK_ESCAPE);
  // The screen owns the dialog and lets go of it while pumping, so first must not be used after
  // this.
  screen.Pump();
  EXPECT_TRUE(screen.Get().Kept().empty()) << "released at its end";
  EXPECT_EQ(other.Get().Kept().size(), 1u) << "goes with its screen (the leak checker sees it)";
}

}  // namespace
