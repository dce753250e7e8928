/*
 * Rounds an input level to an entry of a list and sends that entry's value when it differs from
 * the last one sent. Open caches the list's values; HandlePlugState then converts a held input
 * once and sleeps, or scans a streaming one. Convert and SetWindow work as a pair: a new value
 * moves the window that Scan tests, so samples inside it cost only two comparisons.
 */
#include "modules/signal/ug_voltage_to_enum.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/module_document.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_voltage_to_enum);

namespace {

constexpr float kFarAway = 1e8f;
// Must stay below one half, where rounding moves to the next entry, or Scan would miss a change.
constexpr float kWindowHalfWidth = 1.0f / 3.0f;

}  // namespace

void ug_voltage_to_enum::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, "Input signal", &in_);
  declarations.emplace_back(&output_, "List Out", DR_OUT, PT_ENUM, "0", "", 0, "");
}

void ug_voltage_to_enum::Open() {
  ug_base::Open();
  values_.clear();
  if (const ModuleDocument* document = GetDocument()) {
    for (int position = 0; position < document->GetPlugCount(); ++position) {
      if (document->GetPlugView(position).plug_index != kListOut) continue;
      for (const int value : document->GetListValues(position)) values_.push_back(static_cast<short>(value));
      break;
    }
  }
  highest_ = static_cast<float>(values_.size()) - 1.0f;
  SetWindow(0);
}

void ug_voltage_to_enum::HandlePlugState(sample_clock time, connector& from, state_type state) {
  if (!Feeds(from, kSignalIn)) return;
  if (state == ST_RUN) {
    SetProcessRoutine(&ug_voltage_to_enum::Scan);
  } else {
    Convert(GetPlugSample(kSignalIn), time);
    SetProcessRoutine(&ug_voltage_to_enum::SleepRoutine);
  }
}

void ug_voltage_to_enum::Scan(int offset, int count) {
  const sample_clock start = GetSampleClock();
  for (int i = offset; i < offset + count; ++i) {
    const float x = in_[i];
    // A NaN fails both comparisons and is passed over, leaving the output as it was.
    if (x < lower_ || x > upper_) Convert(x, start + static_cast<sample_clock>(i - offset));
  }
}

void ug_voltage_to_enum::Convert(float x, sample_clock time) {
  // Clamped before the conversion to int, which a value past its range would make undefined.
  if (values_.empty() || std::isnan(x)) return;
  // With five entries highest_ is 4, so an input of 0.6 (6 V) gives floor(2.4 + 0.5) = 2, the
  // third entry.
  const int entry =
      highest_ > 0.0f ? static_cast<int>(std::clamp(std::floor(x * highest_ + 0.5f), 0.0f, highest_)) : 0;
  const short value = values_[static_cast<std::size_t>(entry)];
  if (value == output_) return;
  output_ = value;
  SetPlugState(kListOut, time, ST_STATIC);
  SetWindow(entry);
}

void ug_voltage_to_enum::SetWindow(int entry) {
  // Lists of one entry or none have no spacing to divide by. Their window is open at both ends, so
  // ordinary levels never leave it.
  const float spacing = highest_ > 0.0f ? highest_ : 1.0f;
  const float k = static_cast<float>(entry);
  // With five entries, entry 2 gets a window from about 0.417 to 0.583. The first and last entries
  // are open outwards, so levels beyond the range cause no repeated conversions.
  lower_ = entry == 0 ? -kFarAway : (k - kWindowHalfWidth) / spacing;
  upper_ = k >= highest_ ? kFarAway : (k + kWindowHalfWidth) / spacing;
}
