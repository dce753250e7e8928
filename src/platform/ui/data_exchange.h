#pragma once
// The data exchange of a dialog: each call moves one value between a field and the dialog's own
// variable, in the direction of the exchange, and validates what was read. The first field that
// fails is told in a message box (the exclamation icon, caption "Orvanta"), gets the focus back
// with its text selected, and stops the exchange: later calls do nothing.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/window.h"

namespace platform::ui {

// Fields are read up to this many characters.
inline constexpr int kMaxFieldText = 255;

// An integer as the class library reads one: blanks, strtol's number, blanks, nothing more. A
// result of 0 needs a text that starts with "0" after the blanks, so "" and "-0" read nothing;
// numbers beyond 32 bits saturate.
std::optional<int> ReadInteger(std::string_view text);

class DataExchange {
 public:
  // save: from the fields into the values, validated.
  DataExchange(Window& dialog, bool save) : m_dialog(dialog), m_save(save) {}

  bool Saving() const { return m_save; }
  bool Failed() const { return m_failed; }

  // The field's text and the value; the field is the one a later check refers to.
  void Text(int id, std::string& value);
  // The same as an integer.
  void Text(int id, int& value);
  // After Text when saving: the value lies from min to max.
  void MinMaxInt(int value, int min, int max);

 private:
  void Fail(std::string_view message);

  Window& m_dialog;
  bool m_save;
  bool m_failed = false;
  Window* m_field = nullptr;
};

}  // namespace platform::ui
