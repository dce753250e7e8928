/*
 * Turns envelope text into points, points back into text, and points into the segments to play.
 * Parsing and writing keep absolute times, while the segment table holds a target level and a rate
 * of change. The sustain index links the forms: an S mark in the text, a flag in the table.
 */
#include "modules/ui/envelope_points.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "modules/ui/point_text.h"
#include "platform/os/numbers.h"

EnvelopePoints ParseEnvelopeText(std::string_view text) {
  EnvelopePoints envelope;
  point_text::Scan(text, [&](double time, double level, bool marked) {
    // The size before the push is this point's own index; with several marks the last one wins.
    if (marked) envelope.sustain = static_cast<int>(envelope.points.size());
    envelope.points.push_back({static_cast<float>(level), static_cast<float>(time)});
    return envelope.points.size() < EnvelopePoints::kMostPoints;
  });
  return envelope;
}

std::string WriteEnvelopeText(const EnvelopePoints& envelope) {
  std::string text;
  for (std::size_t i = 0; i < envelope.points.size(); ++i) {
    if (static_cast<int>(i) == envelope.sustain) text += 'S';
    text += '(';
    text += platform::os::FormatFixed(envelope.points[i].time, 6);
    text += ',';
    text += platform::os::FormatFixed(envelope.points[i].level, 6);
    text += ')';
  }
  return text;
}

SegmentTable BuildSegmentTable(const EnvelopePoints& envelope) {
  SegmentTable table;
  table.reserve(envelope.points.size() + 1);
  EnvelopePoint previous{0.0f, 0.0f};
  for (std::size_t i = 0; i < envelope.points.size(); ++i) {
    const EnvelopePoint& point = envelope.points[i];
    // In double and held to float range: levels and times of a text may be as large as a float.
    const double rise = std::fabs(static_cast<double>(point.level) - previous.level);
    // The floor keeps points at equal times from dividing by zero: a jump of 1.0 gets rate 10000.
    const double span = std::max(std::fabs(static_cast<double>(point.time) - previous.time), 0.0001);
    const auto rate = static_cast<float>(std::min(rise / span, static_cast<double>(FLT_MAX)));
    int flag = static_cast<int>(i) == envelope.sustain ? envelope_flag::kSustain : envelope_flag::kPlain;
    // Replaces the sustain flag when the last point is also the sustain point.
    if (i + 1 == envelope.points.size()) flag = envelope_flag::kEnd;
    table.push_back({point.level, rate, flag});
    previous = point;
  }
  table.push_back({0.0f, 10.0f, envelope_flag::kEnd});
  return table;
}
