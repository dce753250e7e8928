#pragma once
// The document half of "Freq Analyser": owns the display that its engine object writes, lends
// it while the engine object lives, and paints it: the spectrum over a dB grid (5 dB at the top,
// -70 dB at the bottom) with frequency ticks, on a linear or a logarithmic axis as "Frequency
// Scale" says.

#include <memory>
#include <string>

#include "modules/analysis/spectrum_display.h"
#include "modules/ui/ctl_self_drawing.h"

namespace platform::gfx {
class Dc;
}
class SkinInfo;

class Ctl_FreqAn : public Ctl_SelfDrawing {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_FreqAn", schema 1

  explicit Ctl_FreqAn(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Lends the display to a ug_freq_anal.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // Takes the display back before the engine goes.
  void ClearEngineObject() override;
  // The panel's visual has the thick border.
  CVisualOb* CreateVisual(int viewKind) override;
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  Point GetPreferredSize() const override { return {128, 50}; }

  // Paints the panel area (0, 0) to size into the DC, drawing nowhere outside it, with the
  // skin's "tty" font for the labels; without a skin there are no labels and every tick is a
  // short one. The linear axis ends at half the engine's sample rate.
  void Paint(platform::gfx::Dc& dc, Point size, const SkinInfo* skin) const;

  const SpectrumDisplay& GetDisplay() const { return display_; }

 private:
  void LendDisplay(SpectrumDisplay* display) const;

  SpectrumDisplay display_;
};

// The label of a frequency tick: kHz with one decimal above 999 Hz ("1.5k", "20k"), else Hz ("900").
std::string FrequencyLabel(double hz);
