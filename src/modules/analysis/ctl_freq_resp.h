#pragma once
// The document half of "Freq Response Test": owns the result table (ten curves of 100 points,
// all 0, which its engine object never fills), lends it while the engine object lives, and
// paints a cross with the curves over it.

#include <memory>

#include "modules/analysis/ufreq_resp.h"
#include "modules/ui/ctl_self_drawing.h"

namespace platform::gfx {
class Dc;
}

class Ctl_FreqResp : public Ctl_SelfDrawing {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_FreqResp", schema 1

  explicit Ctl_FreqResp(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  std::unique_ptr<ug_base> CreateEngineObject() override;
  void ClearEngineObject() override;
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override { Paint(dc, ClientSizeOf(window)); }
  Point GetPreferredSize() const override { return {100, 100}; }

  // Paints the panel area (0, 0) to size into the DC, drawing nowhere outside it: the cross
  // through the middle, then each curve from x = 0 with its points counted up from the bottom.
  void Paint(platform::gfx::Dc& dc, Point size) const;

  const UFreqResp::Results& GetResults() const { return results_; }

 private:
  void LendResults(UFreqResp::Results* results);

  UFreqResp::Results results_{};
};
