// The data exchange of template dialogs: the integer reader, the fields filled and read, and a
// field that fails: its message, the focus and selection back on it, and the exchange stopped.

#include "platform/ui/data_exchange.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/dialog_template.h"
#include "platform/ui/edit.h"
#include "platform/ui/headless.h"

namespace {

using namespace platform::ui;
using Kind = DialogItem::Kind;

// An empty optional means the text is refused, which is not the same as 0: "0" gives 0, while an
// empty text gives no value. Blanks and tabs around the number are skipped, but not between its
// sign and its digits.
TEST(ReadIntegerTest, ReadsAsTheClassLibraryDoes) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"", std::nullopt},
      {"-0", std::nullopt},  // a 0 must start with "0"
      {"+0", std::nullopt},
      {" 7 ", 7},
      {"\t-12\t", -12},
      {"+5", 5},
      {"0", 0},
      {"007", 7},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"- 5", std::nullopt},
      {"0x10", std::nullopt},
      {"99999999999", 2147483647},  // saturates, then meets the range check
      {"-99999999999", -2147483647 - 1},
  };
  // The quotes in the failure message make leading and trailing blanks visible.
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << '"' << c.text << '"';
}

constexpr int kLowField = 10;
constexpr int kHighField = 11;
constexpr int kNameField = 12;

// Two integers from 0 to 9 and a text, with OK.
class FieldsDialog : public TemplateDialog {
 public:
  // OK is made the default push button, so Return presses it even while an edit has the focus.
  bool Create(Screen& screen) {
    static const DialogTemplate fields{"Fields",
                                       true,
                                       120,
                                       60,
                                       "MS Sans Serif",
                                       8,
                                       {{IDOK, Kind::button, BS_DEFPUSHBUTTON, "OK", 80, 4, 30, 12},
                                        {kLowField, Kind::edit, 0, "", 4, 4, 30, 12},
                                        {kHighField, Kind::edit, 0, "", 4, 20, 30, 12},
                                        {kNameField, Kind::edit, 0, "", 4, 36, 60, 12}}};
    return TemplateDialog::Create(screen, fields);
  }
  // One function serves both directions: it fills the fields from the members and reads them back.
  // MinMaxInt is given no field id, so it must directly follow the Text call for the field it
  // checks. The order also decides which field is reported first when several are bad.
  void DoDataExchange(DataExchange& exchange) override {
    ++exchanges;
    exchange.Text(kLowField, low);
    exchange.MinMaxInt(low, 0, 9);
    exchange.Text(kHighField, high);
    exchange.MinMaxInt(high, 0, 9);
    exchange.Text(kNameField, name);
  }
  // Only for ids of edits in the template: the cast to a reference throws for another kind of
  // control.
  Edit& Field(int id) { return dynamic_cast<Edit&>(*GetDlgItem(id)); }

  int low = 3;
  int high = 4;
  std::string name = "first";
  int exchanges = 0;
};

// Each test starts with the dialog open and its fields filled. The screen is declared first so
// that it outlives the dialog shown on it.
struct DataExchangeTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dialog.Create(screen.Get()));
    // Collecting the codes shows whether the dialog ended, how often and with which one.
    dialog.Show([this](int code) { ends.push_back(code); });
    screen.Pump();
  }
  HeadlessScreen screen{400, 300};
  FieldsDialog dialog;
  std::vector<int> ends;
};

TEST_F(DataExchangeTest, CreateFillsTheFieldsAndOkReadsThemBack) {
  EXPECT_EQ(dialog.Field(kLowField).GetWindowText(), "3");
  EXPECT_EQ(dialog.Field(kHighField).GetWindowText(), "4");
  EXPECT_EQ(dialog.Field(kNameField).GetWindowText(), "first");
  dialog.Field(kLowField).SetWindowText(" 8");
  dialog.Field(kNameField).SetWindowText(std::string(300, 'n'));
  // Return goes through the default button: the fields are read first, and only a successful read
  // ends the dialog.
  screen.Key(VK_RETURN);
  screen.Pump();
  EXPECT_EQ(dialog.low, 8);
  EXPECT_EQ(dialog.name, std::string(kMaxFieldText, 'n')) << "at most 255 characters are read";
  EXPECT_EQ(ends, std::vector<int>{IDOK});
}

// Some cases have two bad fields, to show that just the first is reported. For "10" and "x" the
// message is about the range of the low field, because the exchange never gets to the "x".
TEST_F(DataExchangeTest, TheFirstFieldThatFailsIsToldFocusedSelectedAndStopsTheExchange) {
  const struct {
    const char* low;
    const char* high;
    int focused;
    const char* message;
  } cases[] = {
      {"x", "77", kLowField, "Please enter an integer."},
      {"5", "", kHighField, "Please enter an integer."},
      {"10", "x", kLowField, "Please enter an integer between 0 and 9."},
      {"2", "-1", kHighField, "Please enter an integer between 0 and 9."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.low) + " / " + c.high);
    // The dialog is shared by the cases, so the members are put back before each one.
    dialog.low = 3;
    dialog.high = 4;
    dialog.name = "kept";
    // Moves the focus off the edits, so that finding it on the failed field afterwards is the work
    // of the failure.
    dialog.GetDlgItem(IDOK)->SetFocus();
    dialog.Field(kLowField).SetWindowText(c.low);
    dialog.Field(kHighField).SetWindowText(c.high);
    dialog.Field(kNameField).SetWindowText("typed");
    EXPECT_FALSE(dialog.UpdateData(true));
    const std::vector<const MessageBoxPopup*> boxes = screen.MessageBoxes();
    // Exactly one box: a second bad field must not add its own.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->Text(), c.message);
    EXPECT_EQ(boxes[0]->Caption(), "Orvanta");
    EXPECT_EQ(boxes[0]->Type(), MB_ICONEXCLAMATION);
    EXPECT_EQ(screen.Get().Focus(), &dialog.Field(c.focused));
    int start = -1;
    int end = -1;
    dialog.Field(c.focused).GetSel(&start, &end);
    EXPECT_EQ(start, 0);
    // The whole text is selected, so typing replaces it. For the empty field both ends are 0.
    EXPECT_EQ(end, static_cast<int>(dialog.Field(c.focused).GetWindowText().size()));
    EXPECT_EQ(dialog.name, "kept") << "no field after the failed one is read";
    screen.Key(VK_RETURN);  // the box takes it
    screen.Pump();
  }
  // OK with a bad field does not end the dialog.
  dialog.Field(kLowField).SetWindowText("x");
  // Calls the handler directly; its exchange fails on the low field, so no end code is collected.
  dialog.OnOK();
  screen.Pump();
  EXPECT_TRUE(ends.empty());
}

}  // namespace
