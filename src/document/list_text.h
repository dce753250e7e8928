#pragma once
// List texts: how every list plug, list parameter and list widget declares its choices.
//
// Range form: the text begins with "range" (lower case); the low bound is the integer after
// it, the high bound the integer after the first comma (the low bound when there is none); the
// items are every integer from low to high with its decimal text.
// Item form (anything else): items separated by commas, each "name" or "name=value". An item is
// split at its first '=' unless that is its first character; the name is trimmed of white
// space. An item without a value of its own takes the previous value plus one (the first 0).
// Empty items count; a comma at the very end adds none; the empty text has no items.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/iterator.h"

struct enum_entry {
  int value = 0;
  std::string text;
};

// A name as it goes into an item of a list text: each ',' becomes '\x82' and each '=' becomes
// '\xF7' (the look-alikes of code page 1252), so that the name stays one item without a value of
// its own. The name itself is kept as it is wherever it is stored.
std::string ListItemName(std::string_view name);

// Walks the items of a list text.
class it_enum_list final : public GenericIterator<enum_entry> {
 public:
  explicit it_enum_list(std::string_view list);

  void First() override;
  void Next() override;
  bool IsDone() const override;
  enum_entry* CurrentItem() override { return &m_current; }

 private:
  void Step();

  std::string m_list;
  std::size_t m_remaining = 0;  // where the rest of the item form starts
  enum_entry m_current;
  bool m_range = false;
  int m_high = 0;
  long long m_rangeValue = 0;   // wider than int, so that a range up to INT_MAX ends
};

// The smallest and largest value: the bounds as read for a range, else over the items (0 and 0
// when there are none).
void GetEnumRange(std::string_view list, int& min, int& max);

// The name of the first item with the value (empty when none has it); for a range the value's
// decimal text, inside the bounds or not.
std::string EnumValueToText(std::string_view list, int value);

// Whether both lists have the same range and give the same text for every value in it.
bool ListsEqual(std::string_view a, std::string_view b);

// Positions count the items from 0 in list order. A range answers these by arithmetic, so that
// the widest range ("range -2147483648,2147483647") costs no walk.
// The position of the first item with the value; none when no item has it.
std::optional<long long> EnumPositionOf(std::string_view list, int value);
// The value of the item at the position; none past the end or before the start.
std::optional<int> EnumValueAt(std::string_view list, long long position);

// Where a value stands among a list's items: the first and last items' values, and the values
// just before and after the first item with the value. At the first item the one before is the
// first, at the last the one after is the value itself; a value that no item has lies between
// the last and the first.
struct EnumNeighbours {
  int first = 0;
  int last = 0;
  int previous = 0;
  int next = 0;
};
// None for a list without items.
std::optional<EnumNeighbours> GetEnumNeighbours(std::string_view list, int value);
