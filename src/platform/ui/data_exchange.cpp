/*
 * Moves values between a dialog's fields and its variables in the direction fixed by m_save. Both
 * Text overloads leave the field they used in m_field, so a following MinMaxInt can point Fail at
 * it. Once Fail has set m_failed, the remaining calls return at once.
 */
#include "platform/ui/data_exchange.h"

#include "platform/os/numbers.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"

namespace platform::ui {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

}  // namespace

std::optional<int> ReadInteger(std::string_view text) {
  const std::size_t start = SkipBlanks(text, 0);
  const char first = start < text.size() ? text[start] : '\0';
  std::size_t end = 0;
  const std::int32_t value = os::ParseInt(text.substr(start), 10, &end);
  // A 0 is what strtol gives for nothing readable too.
  if (value == 0 && first != '0') return std::nullopt;
  // The end counts from start, so both are added. For " 12 " start is 1 and end 2; the blanks from
  // 3 run to 4, the size, and 12 is accepted.
  if (SkipBlanks(text, start + end) != text.size()) return std::nullopt;
  return value;
}

void DataExchange::Text(int id, std::string& value) {
  if (m_failed) return;
  m_field = m_dialog.GetDlgItem(id);
  if (m_field == nullptr) return;
  if (!m_save) {
    m_field->SetWindowText(value);
    return;
  }
  char text[kMaxFieldText + 1];
  value.assign(text, static_cast<std::size_t>(m_field->GetWindowText(text, sizeof text)));
}

void DataExchange::Text(int id, int& value) {
  std::string text = m_save ? std::string() : os::FormatInt(value);
  // The string overload does the transfer both ways; only a save goes on to parse. On failure the
  // caller's value stays as it was.
  Text(id, text);
  if (m_failed || !m_save || m_field == nullptr) return;
  const std::optional<int> read = ReadInteger(text);
  if (!read) {
    Fail("Please enter an integer.");
    return;
  }
  value = *read;
}

void DataExchange::MinMaxInt(int value, int min, int max) {
  // After a failed read the value is still the old one, so it is not checked.
  if (m_failed || !m_save || (value >= min && value <= max)) return;
  Fail("Please enter an integer between " + os::FormatInt(min) + " and " + os::FormatInt(max) + ".");
}

void DataExchange::Fail(std::string_view message) {
  m_failed = true;
  MessageBox(&m_dialog, message, "Orvanta", MB_ICONEXCLAMATION);
  if (!IsWindow(m_field)) return;
  m_field->SetFocus();
  if (auto* edit = dynamic_cast<Edit*>(m_field)) edit->SetSel(0, -1);
}

}  // namespace platform::ui
