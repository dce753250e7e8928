#include "modules/ui/ctl_scope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "document/plug.h"
#include "gui/visual_ob.h"
#include "modules/signal/ug_scope.h"
#include "modules/ui/panel_area.h"
#include "platform/gfx/dc.h"
#include "registry/module_class_binding.h"
#include "skins/skin_info.h"
#include "skins/skin_text_style.h"

const platform::archive::ClassRecord Ctl_Scope::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Scope>("Ctl_Scope", 1);

OV_DOCUMENT_CLASS(Ctl_Scope);

namespace {

using platform::gfx::ColourRef;
using platform::gfx::Rgb;

constexpr int kPanelView = 128;
constexpr int kStructureView = 256;

constexpr ColourRef kGridColour = Rgb(0, 100, 0);
constexpr ColourRef kTraceAColour = Rgb(0, 255, 0);
constexpr ColourRef kTraceBColour = Rgb(250, 250, 0);
// Pixels per 1.0 of signal (10 V), as a share of the height: 20/43.
constexpr double kHeightPerUnit = 0.4651162790697674;
constexpr int kPoints = 101;
constexpr int kLowestHeightWithLabels = 31;
constexpr int kLowestHeightWithEveryTick = 50;

bool HasEnabledLine(const CUG& module, const char* plug) {
  const CPlug2* found = module.GetPlug(plug);
  return found != nullptr && found->CountEnabledLines() > 0;
}

// A sample's row: NaN on the middle line, anything beyond the panel one pixel outside it.
std::int32_t TraceY(int mid, double scale, int height, float sample) {
  if (std::isnan(sample)) return mid;
  return static_cast<std::int32_t>(std::clamp(mid - scale * sample, -1.0, static_cast<double>(height)));
}

// "%2.0f" of a whole number of volts.
std::string VoltLabel(int volts) {
  std::string text = std::to_string(volts);
  if (text.size() < 2) text.insert(0, 1, ' ');
  return text;
}

}  // namespace

Ctl_Scope::Ctl_Scope(Module_Info* type) : Ctl_SelfDrawing(type) {
  SetDatatype(kInteger);
  SetViewRect(kPanelView, {0, 0, 100, 100});
  SetViewRect(kStructureView, {0, 0, 100, 120});
}

CVisualOb* Ctl_Scope::CreateVisual(int viewKind) {
  CVisualOb* visual = Ctl_SelfDrawing::CreateVisual(viewKind);
  if (visual != nullptr) visual->SetFlag(visual_flags::kThickBorder, true);
  return visual;
}

std::unique_ptr<ug_base> Ctl_Scope::CreateEngineObject() {
  std::unique_ptr<ug_base> object = Ctl_SelfDrawing::CreateEngineObject();
  LendCapture(&capture_);
  show_a_ = HasEnabledLine(*this, "Signal A");
  show_b_ = HasEnabledLine(*this, "Signal B");
  return object;
}

void Ctl_Scope::ClearEngineObject() {
  LendCapture(nullptr);
  Ctl_SelfDrawing::ClearEngineObject();
}

void Ctl_Scope::LendCapture(ScopeCapture* capture) const {
  if (auto* scope = dynamic_cast<ug_scope*>(GetEngineObject())) scope->SetCapture(capture);
}

void Ctl_Scope::OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) {
  Paint(dc, ClientSizeOf(window), SkinOf(window));
}

void Ctl_Scope::Paint(platform::gfx::Dc& dc, Point size, const SkinInfo* skin) const {
  const int width = size.x;
  const int height = size.y;
  if (width <= 0 || height <= 0) return;
  PanelArea area(dc, size);
  const int mid = height / 2;
  const int centre = width / 2;
  const double scale = height * kHeightPerUnit;

  area.UsePen(kGridColour);
  dc.MoveTo(0, mid);
  dc.LineTo(width, mid);
  dc.MoveTo(centre, 0);
  dc.LineTo(centre, height);
  const int step = height < kLowestHeightWithEveryTick ? 4 : 1;
  for (int volts = -10; volts <= 10; volts += step) {
    const auto y = static_cast<std::int32_t>(mid + volts * scale * 0.1);
    const int half = volts % 5 == 0 ? 4 : 2;
    dc.MoveTo(centre - half, y);
    dc.LineTo(centre + half, y);
  }

  if (height >= kLowestHeightWithLabels && skin != nullptr) {
    SkinTextStyle text(*skin, dc, "tty", -1);
    const int raise = skin->FindFont("tty").GetCharSize().cy / 2;
    for (int volts = -10; volts <= 10; volts += 5) {
      dc.TextOut(centre + 4, static_cast<std::int32_t>(mid - volts * scale * 0.1 - raise), VoltLabel(volts));
    }
    if (capture_.input_state_error.load(std::memory_order_relaxed)) dc.TextOut(0, 0, "IN STATE ERR!");
    text.Restore();
  }

  std::array<Point, kPoints> points;
  const auto drawTrace = [&](ColourRef colour, int row) {
    area.UsePen(colour);
    for (int k = 0; k < kPoints; ++k) {
      const float sample = row == 0 ? capture_.A(k) : capture_.B(k);
      points[static_cast<std::size_t>(k)] = {static_cast<std::int32_t>(std::int64_t{k} * width / (kPoints - 1)),
                                             TraceY(mid, scale, height, sample)};
    }
    dc.Polyline(points);
  };
  if (show_a_) drawTrace(kTraceAColour, 0);
  if (show_b_) drawTrace(kTraceBColour, 1);
}
