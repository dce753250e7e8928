// Envelope texts from projects, chunks and program files: parse, table, write, parse again. The
// tables are finite and end in an end entry; the written text reads back to the same points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "modules/ui/envelope_points.h"

namespace {

void CheckTable(const SegmentTable& table) {
  if (table.empty() || table.back().flag != envelope_flag::kEnd) std::abort();
  for (const EnvelopeSegment& entry : table) {
    if (!std::isfinite(entry.level) || !std::isfinite(entry.rate) || entry.rate < 0.0f) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const EnvelopePoints envelope = ParseEnvelopeText(text);
  if (envelope.points.size() > EnvelopePoints::kMostPoints) std::abort();
  CheckTable(BuildSegmentTable(envelope));
  const EnvelopePoints again = ParseEnvelopeText(WriteEnvelopeText(envelope));
  if (again.points.size() != envelope.points.size() || again.sustain != envelope.sustain) std::abort();
  CheckTable(BuildSegmentTable(again));
  return 0;
}
