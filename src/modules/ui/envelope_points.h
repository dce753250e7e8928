// The envelope text of "Multistage Env" and what it is turned into: the points (time and
// level), the sustain mark, and the segment table the engine plays.
//   "(0.1,1.0)S(0.4,0.8)(1.0,0.0)": three points, the second the sustain point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modules/signal/envelope_segments.h"

struct EnvelopePoint {
  float level;  // -1..1 (1 = 10 V)
  float time;   // seconds from the start, never before the previous point's
};

struct EnvelopePoints {
  // A text gives at most this many points: the engine numbers stages in 16 bits.
  static constexpr std::size_t kMostPoints = 32000;

  std::vector<EnvelopePoint> points;
  int sustain = -1;  // index of the sustain point, -1 for none
};

EnvelopePoints ParseEnvelopeText(std::string_view text);
// "(%f,%f)" of time and level per point, "S" before the sustain point's item.
std::string WriteEnvelopeText(const EnvelopePoints& envelope);
// One entry per point, rate |level change| / max(|time change|, 0.0001) from the point before
// (time 0, level 0 before the first), flag 1 for the sustain point and 2 for the last; then
// the terminator {0, 10, 2}.
SegmentTable BuildSegmentTable(const EnvelopePoints& envelope);
