#include "modules/ui/ctl_wave_shape2.h"

#include <array>
#include <cmath>

#include "engine/ulookup.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_WaveShape2::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_WaveShape2>("Ctl_WaveShape2", 1);

OV_DOCUMENT_CLASS(Ctl_WaveShape2);

Ctl_WaveShape2::Ctl_WaveShape2(Module_Info* type) : Ctl_WaveShape(type) {
  SetAllPatchesValueText("");
  OnValueChanged(false);
}

void Ctl_WaveShape2::OnLoaded() {
  Ctl_SelfDrawing::OnLoaded();
  // An empty formula plays as the default one: the field and the curve show that one too. Stored
  // quietly, as loading is no edit.
  if (const int live = GetCurrentPatch(); GetPatchValueText(live).empty()) StorePatchValueText(live, kDefaultFormula);
  PublishPrograms();
}

void Ctl_WaveShape2::OnValueChanged(bool toEngine) {
  if (GetPatchValueText(GetCurrentPatch()).empty()) {
    SetPatchValueText(GetCurrentPatch(), kDefaultFormula);  // comes back here
    return;
  }
  PublishPrograms();
  Repaint();
  Ctl_SelfDrawing::OnValueChanged(toEngine);
}

double Ctl_WaveShape2::EvaluateAt(double x) {
  return drawing_evaluator_.EvaluateAt(GetPatchValueText(GetCurrentPatch()), x);
}

void Ctl_WaveShape2::FillFromRecord(const CurveRecord& record, ULookup& table) {
  FillFormulaTable(fill_evaluator_, FilledText(record), table);
}

// As a view: the audio thread fills, and allocates nothing.
std::string_view Ctl_WaveShape2::FilledText(const CurveRecord& record) const {
  return record.text.empty() ? std::string_view(kDefaultFormula) : std::string_view(record.text);
}

void FillFormulaTable(Formula& formula, std::string_view text, ULookup& table) {
  if (table.GetSize() <= 512) return;
  std::array<double, 513> xs;
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = (static_cast<double>(i) / 512.0 - 0.5) * 10.0;
  std::array<double, 513> values;
  formula.EvaluateEach(text, xs, values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto value = static_cast<float>(values[i] * 0.1);
    // Not a number or an infinity would reach every module the shaper feeds.
    table.SetValue(static_cast<int>(i), std::isfinite(value) ? value : 0.0f);
  }
}
