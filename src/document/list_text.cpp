/*
 * Interprets list texts, which take two forms: comma-separated items, each with an optional
 * "=value", or the word "range" followed by low and high. Item lists are walked with it_enum_list,
 * while ranges are mostly answered by arithmetic on their two bounds. Where several items share a
 * value, the lookups by value use the first of them.
 */
#include "document/list_text.h"

#include <algorithm>
#include <map>

#include "platform/os/numbers.h"

namespace {

// Ends an item walk, so no item may carry this value: IsDone would report the end there.
constexpr int kDoneValue = -999999;
constexpr std::string_view kRangeWord = "range";
constexpr std::string_view kBlanks = " \t\n\v\f\r";

// The test is by prefix and case, so an item list must not begin with these five letters.
bool IsRange(std::string_view list) { return list.starts_with(kRangeWord); }

int ReadInt(std::string_view text) { return platform::os::ParseInt(text, 10); }

void ReadRange(std::string_view list, int& low, int& high) {
  low = ReadInt(list.substr(kRangeWord.size()));
  // "range 1,5" gives 1 and 5, and "range 3" gives 3 for both. The bounds are not put in order, so
  // callers must allow for a low above the high.
  const std::size_t comma = list.find(',');
  high = comma == std::string_view::npos ? low : ReadInt(list.substr(comma + 1));
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// The text of the first item of each value of an item list.
std::map<int, std::string> FirstTextOfEachValue(std::string_view list) {
  std::map<int, std::string> texts;
  it_enum_list items(list);
  for (items.First(); !items.IsDone(); items.Next()) {
    texts.emplace(items.CurrentItem()->value, items.CurrentItem()->text);
  }
  return texts;
}

std::string TextOf(const std::map<int, std::string>& texts, int value) {
  const auto found = texts.find(value);
  return found == texts.end() ? std::string() : found->second;
}

// Whether every value of min..max has an item whose text is the value's decimal text.
bool SpellsEveryNumber(const std::map<int, std::string>& texts, int min, int max) {
  const long long count = static_cast<long long>(max) - min + 1;
  // Fewer texts than numbers cannot cover them, so a range such as 0 to 1000000 against three
  // items ends here, without the loop.
  if (count > static_cast<long long>(texts.size())) return false;
  for (long long value = min; value <= max; ++value) {
    if (TextOf(texts, static_cast<int>(value)) != platform::os::FormatInt(value)) return false;
  }
  return true;
}

bool SameTexts(const std::map<int, std::string>& a, const std::map<int, std::string>& b) {
  // Checks only the values in a; ListsEqual calls it both ways to catch those only in b.
  return std::all_of(a.begin(), a.end(), [&b](const auto& item) { return TextOf(b, item.first) == item.second; });
}

}  // namespace

std::string ListItemName(std::string_view name) {
  std::string item(name);
  // A comma or equals sign inside a name would be read as a separator by Step; each is swapped for
  // one other byte.
  std::replace(item.begin(), item.end(), ',', '\x82');
  std::replace(item.begin(), item.end(), '=', '\xF7');
  return item;
}

it_enum_list::it_enum_list(std::string_view list) : m_list(list) {}

void it_enum_list::First() {
  m_range = IsRange(m_list);
  if (m_range) {
    int low = 0;
    ReadRange(m_list, low, m_high);
    m_rangeValue = low;
    m_current = {low, platform::os::FormatInt(low)};
  } else {
    m_remaining = 0;
    // Step adds one before reading an item, so a first item without a value gets 0:
    // "Off,On=5,Auto" gives 0, 5 and 6.
    m_current.value = -1;
    Step();
  }
}

void it_enum_list::Next() {
  if (!m_range) {
    Step();
    return;
  }
  ++m_rangeValue;
  if (m_rangeValue <= m_high) {
    m_current = {static_cast<int>(m_rangeValue), platform::os::FormatInt(m_rangeValue)};
  }
}

bool it_enum_list::IsDone() const { return m_range ? m_high < m_rangeValue : m_current.value == kDoneValue; }

void it_enum_list::Step() {
  // An empty list has no items and a trailing comma adds none, but "a,,b" has an empty item with
  // value 1.
  if (m_remaining >= m_list.size()) {
    m_current = {kDoneValue, "DONE"};
    return;
  }
  const std::string_view rest = std::string_view(m_list).substr(m_remaining);
  const std::size_t comma = rest.find(',');
  const std::string_view item = rest.substr(0, comma);
  m_remaining += comma == std::string_view::npos ? rest.size() : comma + 1;

  // Counting on wraps like the 32-bit arithmetic it stands for.
  m_current.value = static_cast<int>(static_cast<unsigned>(m_current.value) + 1u);
  const std::size_t equals = item.find('=');
  // An item that begins with the equals sign has no name to split off: "=5" keeps its whole text
  // and the counted value.
  if (equals != std::string_view::npos && equals != 0) {
    m_current.text = Trim(item.substr(0, equals));
    m_current.value = ReadInt(item.substr(equals + 1));
  } else {
    m_current.text = Trim(item);
  }
}

void GetEnumRange(std::string_view list, int& min, int& max) {
  if (IsRange(list)) {
    ReadRange(list, min, max);
    return;
  }
  min = max = 0;
  // The flag lets the first item replace the 0 defaults: "a=3,b=7" gives 3 to 7, not 0 to 7. An
  // empty list stays at 0 to 0.
  bool first = true;
  it_enum_list items(list);
  for (items.First(); !items.IsDone(); items.Next()) {
    const int value = items.CurrentItem()->value;
    min = first ? value : std::min(min, value);
    max = first ? value : std::max(max, value);
    first = false;
  }
}

std::string EnumValueToText(std::string_view list, int value) {
  if (IsRange(list)) return platform::os::FormatInt(value);
  it_enum_list items(list);
  for (items.First(); !items.IsDone(); items.Next()) {
    if (items.CurrentItem()->value == value) return items.CurrentItem()->text;
  }
  return {};
}

// Compares the texts of every value from min to max, as EnumValueToText gives them, without
// walking a wide range value by value: an item list gives the empty text for every value that
// none of its items has, and a range the decimal text of every value.
bool ListsEqual(std::string_view a, std::string_view b) {
  int minA = 0, maxA = 0, minB = 0, maxB = 0;
  GetEnumRange(a, minA, maxA);
  GetEnumRange(b, minB, maxB);
  if (minA != minB || maxA != maxB) return false;
  // Two reversed ranges with the same bounds hold no values, so they are equal.
  if (minA > maxA) return true;

  if (IsRange(a) && IsRange(b)) return true;
  if (IsRange(a)) return SpellsEveryNumber(FirstTextOfEachValue(b), minA, maxA);
  if (IsRange(b)) return SpellsEveryNumber(FirstTextOfEachValue(a), minA, maxA);
  const auto textsA = FirstTextOfEachValue(a);
  const auto textsB = FirstTextOfEachValue(b);
  return SameTexts(textsA, textsB) && SameTexts(textsB, textsA);
}

std::optional<long long> EnumPositionOf(std::string_view list, int value) {
  if (IsRange(list)) {
    int low = 0, high = 0;
    ReadRange(list, low, high);
    if (value < low || value > high) return std::nullopt;
    return static_cast<long long>(value) - low;
  }
  // Positions follow the order of the list, not of the values: in "a=9,b=4" the value 4 is at 1.
  long long position = 0;
  it_enum_list items(list);
  for (items.First(); !items.IsDone(); items.Next(), ++position) {
    if (items.CurrentItem()->value == value) return position;
  }
  return std::nullopt;
}

std::optional<int> EnumValueAt(std::string_view list, long long position) {
  if (position < 0) return std::nullopt;
  if (IsRange(list)) {
    int low = 0, high = 0;
    ReadRange(list, low, high);
    if (position > static_cast<long long>(high) - low) return std::nullopt;
    return static_cast<int>(low + position);
  }
  it_enum_list items(list);
  items.First();
  for (long long skipped = 0; skipped < position && !items.IsDone(); ++skipped) items.Next();
  if (items.IsDone()) return std::nullopt;
  return items.CurrentItem()->value;
}

std::optional<EnumNeighbours> GetEnumNeighbours(std::string_view list, int value) {
  EnumNeighbours found;
  if (IsRange(list)) {
    int low = 0, high = 0;
    ReadRange(list, low, high);
    if (high < low) return std::nullopt;
    found = {low, high, high, low};
    if (value >= low && value <= high) {
      // The ends do not wrap: in "range 1,5", 1 has itself as previous and 5 has itself as next.
      found.previous = value > low ? value - 1 : low;
      found.next = value < high ? value + 1 : value;
    }
    return found;
  }
  it_enum_list items(list);
  items.First();
  if (items.IsDone()) return std::nullopt;
  found.first = items.CurrentItem()->value;
  int before = found.first;
  bool matched = false;
  bool nextPending = false;  // the item after the match is still to come
  for (; !items.IsDone(); items.Next()) {
    const int current = items.CurrentItem()->value;
    // Runs before the match test, or the matched item would at once become its own next. For 4 in
    // "a=1,b=4,c=9", previous is 1 and next 9; for 9, next stays 9.
    if (nextPending) {
      found.next = current;
      nextPending = false;
    }
    if (!matched && current == value) {
      matched = true;
      found.previous = before;
      found.next = value;
      nextPending = true;
    }
    before = current;
  }
  found.last = before;
  // A value not in the list steps in from the ends: previous is the last item, next the first.
  if (!matched) {
    found.previous = found.last;
    found.next = found.first;
  }
  return found;
}
