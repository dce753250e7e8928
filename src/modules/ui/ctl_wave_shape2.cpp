#include "modules/ui/ctl_wave_shape2.h"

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
  // A program never live holds no formula yet; it sounds as a new one would.
  // As views: the audio thread fills, and allocates nothing.
  const std::string_view formula = record.text.empty() ? std::string_view(kDefaultFormula) : std::string_view(record.text);
  FillFormulaTable(fill_evaluator_, formula, table);
}

void FillFormulaTable(Formula& formula, std::string_view text, ULookup& table) {
  if (table.GetSize() <= 512) return;
  for (int i = 0; i <= 512; ++i) {
    const double x = (i / 512.0 - 0.5) * 10.0;
    const auto value = static_cast<float>(formula.EvaluateAt(text, x) * 0.1);
    // Not a number or an infinity would reach every module the shaper feeds.
    table.SetValue(i, std::isfinite(value) ? value : 0.0f);
  }
}
