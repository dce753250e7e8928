/*
 * Lends a result table to the engine object and draws it as curves over a cross. The table belongs
 * to this object and the engine holds only a pointer, set once the base class has made the engine
 * object and cleared before the base drops it.
 */
#include "modules/analysis/ctl_freq_resp.h"

#include "modules/ui/panel_area.h"
#include "platform/gfx/dc.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_FreqResp::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_FreqResp>("Ctl_FreqResp", 1);

OV_DOCUMENT_CLASS(Ctl_FreqResp);

namespace {

constexpr platform::gfx::ColourRef kCrossColour = platform::gfx::Rgb(0, 100, 0);
constexpr platform::gfx::ColourRef kResponseColour = platform::gfx::Rgb(0, 255, 0);

}  // namespace

Ctl_FreqResp::Ctl_FreqResp(Module_Info* type) : Ctl_SelfDrawing(type) { SetDatatype(kInteger); }

std::unique_ptr<ug_base> Ctl_FreqResp::CreateEngineObject() {
  std::unique_ptr<ug_base> object = Ctl_SelfDrawing::CreateEngineObject();
  LendResults(&results_);
  return object;
}

void Ctl_FreqResp::ClearEngineObject() {
  LendResults(nullptr);
  Ctl_SelfDrawing::ClearEngineObject();
}

void Ctl_FreqResp::LendResults(UFreqResp::Results* results) {
  // With no engine object, or one of another type, the cast gives null and nothing is lent.
  if (auto* test = dynamic_cast<UFreqResp*>(GetEngineObject())) test->SetResults(results);
}

void Ctl_FreqResp::Paint(platform::gfx::Dc& dc, Point size) const {
  const int width = size.x;
  const int height = size.y;
  PanelArea area(dc, size);
  area.UsePen(kCrossColour);
  dc.MoveTo(0, height / 2);
  dc.LineTo(width, height / 2);
  dc.MoveTo(width / 2, 0);
  dc.LineTo(width / 2, height);
  area.UsePen(kResponseColour);
  for (std::size_t curve = 0; curve < UFreqResp::kCurves; ++curve) {
    // The point index is the x pixel, unscaled by width; in a panel 100 high a value of 30 lands
    // at y = 70.
    dc.MoveTo(0, height - results_[0][curve]);
    for (int j = 1; j < UFreqResp::kPoints; ++j) dc.LineTo(j, height - results_[static_cast<std::size_t>(j)][curve]);
  }
}
