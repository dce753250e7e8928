#pragma once
// "Freq Analyser": collects 1024 samples of "Signal in", windows them (Hann), takes a real FFT
// and writes two spectra in dB into its panel's display: 512 linear-frequency values, each
// keeping three quarters of its last value, and 528 points on a logarithmic axis from 10 Hz over
// 11 octaves. The next block is collected only once the panel has taken the last result, so
// the blocks are not contiguous. It never sleeps.

#include <array>
#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "modules/analysis/spectrum_display.h"

class ug_freq_anal : public ug_base {
 public:
  static constexpr int kBlockLength = 1024;

  ug_freq_anal();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_freq_anal>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

  // Window thread, engine not running: the panel's display, or null to take it back (the
  // analyser then writes a display of its own that nobody reads).
  void SetDisplay(SpectrumDisplay* display) { display_ = display != nullptr ? display : &own_display_; }

  // The analysis of the samples captured, as the engine runs it (public for the benchmark).
  void Analyse();

 private:
  void Capture(int offset, int count);
  void WaitForPanel(int offset, int count);
  // The band integrals of the magnitudes into the log display.
  void WriteLogPoints();
  // The bin positions of each log point's band for the engine's sample rate.
  void PlaceLogBands();

  std::array<float, kBlockLength> capture_{};
  int fill_ = 0;
  std::array<float, kBlockLength> window_;
  std::array<float, kBlockLength> work_{};
  // Band edges in bins (shifted by half a bin), lo beyond the last bin where nothing lies.
  std::array<double, SpectrumDisplay::kLogPoints> band_lo_{};
  std::array<double, SpectrumDisplay::kLogPoints> band_hi_{};
  float* in_ = nullptr;
  SpectrumDisplay* display_;
  SpectrumDisplay own_display_;
};
