#include "modules/analysis/ug_freq_anal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/module_document.h"
#include "engine/ov_audio_master.h"
#include "modules/analysis/fft.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_freq_anal);

namespace {

constexpr float kPiOverBlock = 0.0030679617f;
constexpr int kLastBin = ug_freq_anal::kBlockLength / 2;
constexpr int kLogPoints = SpectrumDisplay::kLogPoints;
constexpr double kOctaves = 11.0;
constexpr double kLowestFrequency = 10.0;
// The dB scales of the two displays, and the floor of what they show.
constexpr float kLogScale = 0.1025390625f;
constexpr float kLinearScale = 0.008398438f;
constexpr float kFloor = 1e-11f;

// 10 log10(value x scale), the value held to the floor (NaN too) and to the largest float, so
// that a display value is always a finite number, whatever came in.
float Decibels(float value, float scale) {
  const float held = value > kFloor ? std::min(value, std::numeric_limits<float>::max()) : kFloor;
  return 10.0f * std::log10(held * scale);
}

}  // namespace

ug_freq_anal::ug_freq_anal() : display_(&own_display_) {
  SetFlags(GetFlags() | ug_flags::kDisplayOnly | ug_flags::kVoiceBarrier);
  for (int i = 0; i < kBlockLength; ++i) {
    const float s = std::sin(static_cast<float>(i) * kPiOverBlock);
    window_[static_cast<std::size_t>(i)] = s * s;
  }
}

void ug_freq_anal::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, "", &in_);
  declarations.emplace_back(nullptr, "Frequency Scale", DR_PARAMETER, PT_ENUM, "1", "Linear, Log", 0,
                            "Changes Frequency scaling");
}

// With the capture's own analysis at the same time, the first block is analysed twice.
void ug_freq_anal::Open() {
  ug_base::Open();
  fill_ = 0;
  PlaceLogBands();
  SetProcessRoutine(&ug_freq_anal::Capture);
  ScheduleCallAfter(kBlockLength, &ug_freq_anal::Analyse);
}

void ug_freq_anal::PlaceLogBands() {
  const double rate = GetAudioMaster()->GetSampleRate();
  const double half_width = kOctaves / (2 * kLogPoints);
  for (std::size_t i = 0; i < band_lo_.size(); ++i) {
    if (!(rate > 0.0)) {
      band_lo_[i] = band_hi_[i] = kLastBin + 1;
      continue;
    }
    const double centre = static_cast<double>(i) * kOctaves / kLogPoints;
    const double bins_per_hz = kBlockLength / rate;
    band_lo_[i] = kLowestFrequency * std::exp2(centre - half_width) * bins_per_hz + 0.5;
    band_hi_[i] = std::min(kLowestFrequency * std::exp2(centre + half_width) * bins_per_hz + 0.5, double{kLastBin});
  }
}

// Samples that are not numbers count as silence: one would stay in the smoothed curve for good.
void ug_freq_anal::Capture(int offset, int count) {
  const int take = std::min(count, kBlockLength - fill_);
  for (int i = 0; i < take; ++i) {
    const float sample = in_[offset + i];
    capture_[static_cast<std::size_t>(fill_ + i)] = std::isfinite(sample) ? sample : 0.0f;
  }
  fill_ += take;
  if (fill_ < kBlockLength) return;
  Analyse();
  SetProcessRoutine(&ug_freq_anal::WaitForPanel);
}

void ug_freq_anal::WaitForPanel(int offset, int count) {
  const ModuleDocument* document = GetDocument();
  if (document != nullptr && document->IsRefreshQueued()) return;
  SetProcessRoutine(&ug_freq_anal::Capture);
  Capture(offset, count);
}

void ug_freq_anal::Analyse() {
  fill_ = 0;
  for (std::size_t i = 0; i < work_.size(); ++i) work_[i] = window_[i] * capture_[i];
  fft::RealInPlace(work_, 1);
  // Bin k's magnitude goes to work[k]; the value at the last bin sits in work[1], which bin 1's
  // magnitude overwrites.
  const float last = std::abs(work_[1]);
  const float dc = std::abs(work_[0]) * 0.5f;
  for (std::size_t k = 1; k < kLastBin; ++k) {
    const float re = work_[2 * k];
    const float im = work_[2 * k + 1];
    work_[k] = std::sqrt(re * re + im * im);
  }
  work_[0] = dc;
  work_[kLastBin] = last;
  WriteLogPoints();
  for (int k = 0; k <= kLastBin; ++k) work_[static_cast<std::size_t>(k)] = Decibels(work_[static_cast<std::size_t>(k)], kLinearScale);
  for (std::size_t i = 0; i < SpectrumDisplay::kLinearShown; ++i) {
    std::atomic<float>& shown = display_->linear[i];
    shown.store((shown.load(std::memory_order_relaxed) * 3.0f + work_[i]) * 0.25f, std::memory_order_relaxed);
  }
  RequestGuiUpdate();
}

// Each point is the area under the magnitudes, linearly interpolated between bins, over its band.
void ug_freq_anal::WriteLogPoints() {
  const float* m = work_.data();
  const auto at = [m](double x) {
    const int k = static_cast<int>(x);
    if (k >= kLastBin) return m[kLastBin];
    return m[k] + static_cast<float>(x - k) * (m[k + 1] - m[k]);
  };
  for (std::size_t i = 0; i < band_lo_.size(); ++i) {
    const double lo = band_lo_[i];
    const double hi = band_hi_[i];
    float area = 0.0f;
    if (lo <= kLastBin) {
      const int lo_bin = static_cast<int>(lo);
      const int hi_bin = static_cast<int>(hi);
      if (lo_bin == hi_bin) {
        area = at((lo + hi) / 2) * static_cast<float>(hi - lo);
      } else {
        area = at(lo) * static_cast<float>(lo_bin + 1 - lo);
        for (int j = lo_bin + 1; j < hi_bin; ++j) area += (m[j] + m[j + 1]) * 0.5f;
        area += at(hi) * static_cast<float>(hi - hi_bin);
      }
    }
    display_->log[i].store(Decibels(area, kLogScale), std::memory_order_relaxed);
  }
}
