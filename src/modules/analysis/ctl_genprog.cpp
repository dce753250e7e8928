/*
 * Couples a genetic search to the engine's recordings. Creating the engine object finds the synth
 * on "Clone", zeroes both recording counters and lends the spectra; each refresh then works off
 * the recordings counted since the last one, and clearing takes the spectra back before the base
 * drops the engine object.
 */
#include "modules/analysis/ctl_genprog.h"

#include <algorithm>

#include "document/plug.h"
#include "modules/analysis/ug_genprog.h"
#include "platform/os/messages.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_GenProg::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_GenProg>("Ctl_GenProg", 1);

OV_DOCUMENT_CLASS(Ctl_GenProg);

Ctl_GenProg::Ctl_GenProg(Module_Info* type) : Ctl_SelfDrawing(type) { SetDatatype(kInteger); }

std::unique_ptr<ug_base> Ctl_GenProg::CreateEngineObject() {
  search_.reset();
  if (IsDisabled()) return Ctl_SelfDrawing::CreateEngineObject();
  const CPlug2* clonePlug = GetPlug("Clone");
  const CPlug2* synth = clonePlug != nullptr ? clonePlug->GetConnectedPlug() : nullptr;
  CUG* clone = synth != nullptr ? synth->GetOwner() : nullptr;
  if (clone == nullptr) {
    platform::os::ShowMessage("GenProg needs a synth connected to 'Clone' input");
    return nullptr;
  }
  std::unique_ptr<ug_base> object = Ctl_SelfDrawing::CreateEngineObject();
  // Both counters restart together before the engine gets the spectra; an old count left here
  // would make Refresh score recordings of the previous run.
  spectra_.clone_recordings.store(0, std::memory_order_relaxed);
  scored_ = 0;
  LendSpectra(&spectra_);
  const CPlug2* mode = GetPlug("Mode");
  // Any "Mode" value but "1", or no such plug, starts a search.
  if (mode == nullptr || mode->GetValueText() != "1") search_ = std::make_unique<GenProgSearch>(*clone);
  return object;
}

void Ctl_GenProg::ClearEngineObject() {
  LendSpectra(nullptr);
  search_.reset();
  Ctl_SelfDrawing::ClearEngineObject();
}

void Ctl_GenProg::LendSpectra(GenProgSpectra* spectra) const {
  if (auto* engine = dynamic_cast<ug_genprog*>(GetEngineObject())) engine->SetSpectra(spectra);
}

void Ctl_GenProg::Refresh() {
  if (search_ != nullptr) {
    const int published = spectra_.clone_recordings.load(std::memory_order_acquire);
    // With 3 published and 1 scored this runs twice, each round ending in one notice to the
    // engine.
    for (; scored_ < published; ++scored_) {
      search_->Score(spectra_);
      search_->Step();
      search_->ApplyMemberUnderTest();
      PostUiNotify(ug_genprog::kSettingsApplied, 0);
    }
  }
  Repaint();
}

void Ctl_GenProg::OnLButtonDown(Point point) {
  if (point.x <= kLabelX) {
    const std::int64_t band = std::int64_t{point.y} * GenProgSpectra::kBands / kSpectrumHeight;
    // Clicks above the panel give band 0, those at y = 100 or below the last band.
    selected_band_ = static_cast<int>(std::clamp<std::int64_t>(band, 0, GenProgSpectra::kBands - 1));
  } else if (point.y <= kStopY) {
    display_mode_ = (display_mode_ + 1) % kModes;
  }
  Repaint();
}
