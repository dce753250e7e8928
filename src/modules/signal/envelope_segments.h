// The segment table that the "Multistage Env" panel hands its engine modules: one entry per
// drawn point, ended by an entry of flag 2; and what an engine module finds on its document to
// take the newest table.
#pragma once

#include <vector>

#include "engine/published_records.h"

struct EnvelopeSegment {
  float level;  // the segment's target (1.0 = full scale)
  float rate;   // level units per second, never negative
  int flag;     // kPlain, kSustain or kEnd
};

namespace envelope_flag {
inline constexpr int kPlain = 0;
inline constexpr int kSustain = 1;
inline constexpr int kEnd = 2;
}  // namespace envelope_flag

using SegmentTable = std::vector<EnvelopeSegment>;
using SegmentTableRecords = PublishedRecords<SegmentTable>;

// Implemented by the document half of "Multistage Env".
class SegmentTableSource {
 public:
  virtual SegmentTableRecords& GetSegmentTables() = 0;

 protected:
  ~SegmentTableSource() = default;
};
