/*
 * Allocates the tables' zeroed storage and finds or makes tables by name, kind and sample rate,
 * both typed getters going through Find, whose kind test is what makes their downcasts valid.
 */
#include "engine/ulookup.h"

#include <stdexcept>

namespace {

std::size_t CheckedSize(int n) {
  // Tested before the conversion, which would turn -1 into the largest size_t; 0 passes and gives
  // an empty array.
  if (n < 0) throw std::invalid_argument("lookup table size below 0");
  return static_cast<std::size_t>(n);
}

}  // namespace

void ULookup::SetSize(int n) {
  data_ = std::make_unique<float[]>(CheckedSize(n));
  size_ = n;
}

void ULookup_Integer::SetSize(int n) {
  data_ = std::make_unique<std::int32_t[]>(CheckedSize(n));
  size_ = n;
}

ULookup& LookupTableRegistry::GetFloatTable(std::string_view name, int sample_rate) {
  return static_cast<ULookup&>(Find(name, sample_rate, false));
}

ULookup_Integer& LookupTableRegistry::GetIntegerTable(std::string_view name, int sample_rate) {
  return static_cast<ULookup_Integer&>(Find(name, sample_rate, true));
}

LookupTable& LookupTableRegistry::Find(std::string_view name, int sample_rate, bool integer) {
  for (Entry& entry : entries_) {
    if (entry.integer != integer || entry.name != name) continue;
    if (entry.sample_rate != sample_rate) {
      // The same table object is kept, so references handed out earlier also see it as not ready
      // until it is refilled.
      entry.table->SetReady(false);
      entry.sample_rate = sample_rate;
    }
    return *entry.table;
  }
  std::unique_ptr<LookupTable> table;
  if (integer) {
    table = std::make_unique<ULookup_Integer>();
  } else {
    table = std::make_unique<ULookup>();
  }
  // The entry owns the table through a pointer, so growth of the vector does not move tables
  // already handed out.
  entries_.push_back(Entry{std::move(table), sample_rate, std::string(name), integer});
  return *entries_.back().table;
}
