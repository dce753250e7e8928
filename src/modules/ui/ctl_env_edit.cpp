#include "modules/ui/ctl_env_edit.h"

#include <algorithm>
#include <cmath>

#include "document/parameter_cug_xtra2.h"
#include "engine/ug_base.h"
#include "modules/signal/ug_envelope_ms.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_Env_Edit::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Env_Edit>("Ctl_Env_Edit", 1);

OV_DOCUMENT_CLASS(Ctl_Env_Edit);

namespace {

constexpr float kLatestTime = 999.0f;

}  // namespace

Ctl_Env_Edit::Ctl_Env_Edit(Module_Info* type) : Ctl_SelfDrawing(type) {
  const auto add = [this](std::unique_ptr<parameter_cug_xtra2> parameter) {
    segment_parameters_.push_back(parameter.get());
    AddParameter(std::move(parameter));
  };
  add(parameter_cug_xtra2::Float(
      "Cur Segment", [this](double position) { SelectTyped(position); },
      [this] { return current_ < 0 ? 0.0 : static_cast<double>(current_); }));
  add(parameter_cug_xtra2::Float(
      "Segment Rate", [this](double seconds) { SetCurrentRate(seconds); },
      [this]() -> double {
        if (current_ < 0) return 0.0;
        const float before = current_ > 0 ? envelope_.points[static_cast<std::size_t>(current_ - 1)].time : 0.0f;
        return envelope_.points[static_cast<std::size_t>(current_)].time - before;
      }));
  add(parameter_cug_xtra2::Float(
      "Segment Level", [this](double volts) { SetCurrentLevel(volts); },
      [this] { return current_ < 0 ? 0.0 : envelope_.points[static_cast<std::size_t>(current_)].level * 10.0; }));
  // Every text starts empty; the live program's then gets the default.
  SetDatatype(kText);
  OnValueChanged(false);
}

// ---- Texts and programs

void Ctl_Env_Edit::Parse() {
  const int kept = current_;
  envelope_ = ParseEnvelopeText(GetPatchValueText(GetCurrentPatch()));
  current_ = kept >= 0 && kept <= LastPoint() ? kept : -1;
}

void Ctl_Env_Edit::OnLoaded() {
  Ctl_SelfDrawing::OnLoaded();
  Parse();
}

void Ctl_Env_Edit::OnValueChanged(bool toEngine) {
  if (GetPatchValueText(GetCurrentPatch()).empty()) {
    // A new module and a program never edited get the default envelope.
    StorePatchValueText(GetCurrentPatch(), kDefaultText);
    Parse();
    return;
  }
  Parse();
  Ctl_SelfDrawing::OnValueChanged(toEngine);
  Repaint();
}

void Ctl_Env_Edit::OnProgramChange(int program) {
  Ctl_SelfDrawing::OnProgramChange(program);
  if (GetPatchCount() > 1) SendValueToEngine();
}

void Ctl_Env_Edit::WriteText() { SetPatchValueText(GetCurrentPatch(), WriteEnvelopeText(envelope_)); }

// ---- The engine

std::unique_ptr<ug_base> Ctl_Env_Edit::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG::CreateEngineObject();
  if (object != nullptr) SendValueToEngine();
  return object;
}

void Ctl_Env_Edit::SendValueToEngine() {
  if (GetEngineObject() == nullptr) return;
  tables_.Publish(BuildSegmentTable(envelope_));
  PostUiNotify(ug_envelope_ms::kNewTable, 0);
}

// ---- Editing

void Ctl_Env_Edit::NotifySegmentParameters() {
  for (generic_parameter* parameter : segment_parameters_) parameter->NotifyValueChanged();
}

void Ctl_Env_Edit::SelectPoint(int index) {
  if (index < 0 || index > LastPoint()) return;
  current_ = index;
  NotifySegmentParameters();
}

// Typed values come from anywhere: only a position of a point selects.
void Ctl_Env_Edit::SelectTyped(double position) {
  if (!std::isfinite(position) || position < 0.0 || position >= static_cast<double>(LastPoint()) + 1.0) return;
  SelectPoint(static_cast<int>(position));
  Repaint();
}

// A typed rate keeps the point between its neighbours; accepted edits are played and kept.
void Ctl_Env_Edit::SetCurrentRate(double seconds) {
  if (current_ < 0 || !std::isfinite(seconds)) return;
  const auto index = static_cast<std::size_t>(current_);
  const double earliest = index > 0 ? envelope_.points[index - 1].time : 0.0;
  const double latest = current_ < LastPoint() ? envelope_.points[index + 1].time : kLatestTime;
  // A stored text may hold its times out of order: then the earlier neighbour's time wins.
  envelope_.points[index].time = static_cast<float>(std::max(std::min(earliest + seconds, latest), earliest));
  WriteText();
}

void Ctl_Env_Edit::SetCurrentLevel(double volts) {
  if (current_ < 0 || current_ == LastPoint() || !std::isfinite(volts)) return;
  envelope_.points[static_cast<std::size_t>(current_)].level = static_cast<float>(std::clamp(volts, -10.0, 10.0) * 0.1);
  Repaint();
  WriteText();
}

void Ctl_Env_Edit::MoveCurrentPoint(float dt, float dl) {
  if (current_ < 0) return;
  const auto index = static_cast<std::size_t>(current_);
  EnvelopePoint& point = envelope_.points[index];
  point.level = current_ == LastPoint() ? 0.0f : std::clamp(point.level - dl, -1.0f, 1.0f);
  const float earliest = index > 0 ? envelope_.points[index - 1].time : 0.0f;
  const float latest = current_ < LastPoint() ? envelope_.points[index + 1].time : kLatestTime;
  point.time = std::max(std::min(point.time + dt, latest), earliest);
  NotifySegmentParameters();
}

bool Ctl_Env_Edit::CanDeleteCurrent() const { return current_ >= 0 && current_ < LastPoint(); }

// One more point than a text gives would be lost at the next parse.
bool Ctl_Env_Edit::CanInsert() const { return current_ >= 0 && envelope_.points.size() < EnvelopePoints::kMostPoints; }

void Ctl_Env_Edit::OnMenuCommand(int viewKind, int commandId) {
  const auto index = static_cast<std::size_t>(current_);
  switch (commandId) {
    case kDelSegment:
      if (!CanDeleteCurrent()) return;
      envelope_.points.erase(envelope_.points.begin() + current_);
      // The next point becomes current, at the same position.
      if (envelope_.sustain == current_) {
        envelope_.sustain = -1;
      } else if (envelope_.sustain > current_) {
        --envelope_.sustain;
      }
      break;
    case kInsSegment: {
      if (!CanInsert()) return;
      const EnvelopePoint before = index > 0 ? envelope_.points[index - 1] : EnvelopePoint{0.0f, 0.0f};
      const EnvelopePoint& at = envelope_.points[index];
      envelope_.points.insert(envelope_.points.begin() + current_,
                              {(before.level + at.level) * 0.5f, (before.time + at.time) * 0.5f});
      if (envelope_.sustain >= current_) ++envelope_.sustain;
      ++current_;  // the same point stays current
      break;
    }
    case kSustainSeg:
      if (current_ < 0) return;
      envelope_.sustain = envelope_.sustain == current_ ? -1 : current_;
      break;
    default:
      Ctl_SelfDrawing::OnMenuCommand(viewKind, commandId);
      return;
  }
  Repaint();
  // The edit is written to the program, so that it is saved, and so sent to the engine.
  WriteText();
}
