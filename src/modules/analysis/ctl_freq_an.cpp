#include "modules/analysis/ctl_freq_an.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "modules/analysis/ug_freq_anal.h"
#include "modules/ui/panel_area.h"
#include "platform/gfx/dc.h"
#include "platform/os/numbers.h"
#include "registry/module_class_binding.h"
#include "skins/skin_text_style.h"

const platform::archive::ClassRecord Ctl_FreqAn::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_FreqAn>("Ctl_FreqAn", 1);

OV_DOCUMENT_CLASS(Ctl_FreqAn);

namespace {

using platform::gfx::Dc;

constexpr platform::gfx::ColourRef kGridColour = platform::gfx::Rgb(0, 80, 0);
constexpr platform::gfx::ColourRef kCurveColour = platform::gfx::Rgb(0, 255, 0);
// 75 dB from the top (5 dB) to the bottom, as a share of the height per dB.
constexpr float kHeightPerDb = 0.013333334f;
constexpr float kTopDb = 5.0f;
constexpr int kGridLeft = 15;
constexpr int kShortTick = 8;
// Where a curve point may lie, whatever the value: far below the panel is as good as at 1000.
constexpr float kLowestY = 1000.0f;
// The linear axis has one tick per kHz; past this many (a sample rate above 2 MHz) the rest go.
constexpr int kMostLinearTicks = 1000;

int HeldY(float y) {
  if (!(y > 0.0f)) return 0;
  return static_cast<int>(std::min(y, kLowestY));
}

// Draws the ticks from the highest frequency down: a labelled one where its label has room
// left of the last label, else a short one; only short ones without labels.
class TickPainter {
 public:
  TickPainter(Dc& dc, Point size, bool labelled)
      : dc_(dc), height_(size.y), label_limit_(labelled ? std::int64_t{size.x} + 100 : std::numeric_limits<std::int64_t>::min()) {}

  void Tick(int x, double hz) {
    dc_.MoveTo(x, height_);
    if (x >= label_limit_) {
      dc_.LineTo(x, height_ - kShortTick);
      return;
    }
    const std::string label = FrequencyLabel(hz);
    const platform::gfx::Size extent = dc_.GetTextExtentPoint32(label);
    dc_.LineTo(x, extent.cy);
    dc_.TextOut(x, 0, label);
    label_limit_ = std::int64_t{x} - extent.cx / 2 - extent.cx;
  }

 private:
  Dc& dc_;
  int height_;
  std::int64_t label_limit_;
};

// 20 kHz down to 20 Hz over 11 octaves from 10 Hz: in steps of 1 kHz, then 100 Hz, then 10 Hz.
void DrawLogTicks(TickPainter& ticks, int width) {
  for (int hz = 20000; hz > 10; hz -= hz > 1000 ? 1000 : hz > 100 ? 100 : 10) {
    ticks.Tick(static_cast<int>(width * std::log2(hz / 10.0) / 11.0 + 0.5), hz);
  }
}

// From the largest multiple of 5 kHz up to half the sample rate down in steps of 1 kHz; none
// without a sample rate.
void DrawLinearTicks(TickPainter& ticks, int width, double rate) {
  if (!(rate > 0.0) || !std::isfinite(rate)) return;
  double hz = std::floor(rate / 2 / 5000.0) * 5000.0;
  for (int drawn = 0; hz > 10.0 && drawn < kMostLinearTicks; hz -= 1000.0, ++drawn) {
    ticks.Tick(static_cast<int>(width * 2.0 * hz / rate), hz);
  }
}

}  // namespace

std::string FrequencyLabel(double hz) {
  if (hz <= 999.0) return platform::os::FormatFixed(hz, 0);
  std::string text = platform::os::FormatFixed(hz * 0.001, 1);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text + "k";
}

Ctl_FreqAn::Ctl_FreqAn(Module_Info* type) : Ctl_SelfDrawing(type) { SetDatatype(kInteger); }

std::unique_ptr<ug_base> Ctl_FreqAn::CreateEngineObject() {
  std::unique_ptr<ug_base> object = Ctl_SelfDrawing::CreateEngineObject();
  LendDisplay(&display_);
  return object;
}

void Ctl_FreqAn::ClearEngineObject() {
  LendDisplay(nullptr);
  Ctl_SelfDrawing::ClearEngineObject();
}

void Ctl_FreqAn::LendDisplay(SpectrumDisplay* display) const {
  if (auto* analyser = dynamic_cast<ug_freq_anal*>(GetEngineObject())) analyser->SetDisplay(display);
}

CVisualOb* Ctl_FreqAn::CreateVisual(int viewKind) { return CreateThickBorderedVisual(viewKind); }

void Ctl_FreqAn::OnPaint(platform::ui::Window& window, Dc& dc) { Paint(dc, ClientSizeOf(window), SkinOf(window)); }

void Ctl_FreqAn::Paint(Dc& dc, Point size, const SkinInfo* skin) const {
  const int width = size.x;
  const int height = size.y;
  PanelArea area(dc, size);
  area.UsePen(kGridColour);
  std::optional<SkinTextStyle> text;
  if (skin != nullptr) text.emplace(*skin, dc, "tty", -1);
  for (int j = 0; j < 4; ++j) {
    const auto y = static_cast<int>((5 * std::int64_t{height} + 20 * std::int64_t{height} * j) / 75);
    dc.MoveTo(kGridLeft, y);
    dc.LineTo(width, y);
    if (text) dc.TextOut(5, y - 5, platform::os::FormatInt(-20 * j));
  }

  if (text) dc.SetTextAlign(platform::gfx::kAlignCentre);
  TickPainter ticks(dc, size, text.has_value());
  const CPlug2* scale = GetPlug("Frequency Scale");
  const bool linear = scale != nullptr && scale->GetValueText() == "0";
  if (linear) {
    const OvAudioMaster* master = GetEngineMaster();
    DrawLinearTicks(ticks, width, master != nullptr ? master->GetSampleRate() : 0.0);
  } else {
    DrawLogTicks(ticks, width);
  }
  if (text) text->Restore();

  area.UsePen(kCurveColour);
  const auto h = static_cast<float>(height);
  if (linear) {
    dc.MoveTo(-1, height);
    for (int i = 0; i < SpectrumDisplay::kLinearShown; ++i) {
      const auto x = static_cast<int>(std::int64_t{i} * 2 * width / SpectrumDisplay::kLinearLength);
      dc.LineTo(x, HeldY((kTopDb - display_.Linear(i)) * h * kHeightPerDb + 0.5f));
    }
  } else {
    dc.MoveTo(-100, height);
    for (int i = 0; i < SpectrumDisplay::kLogPoints; ++i) {
      const auto x = static_cast<int>(std::int64_t{i} * width / SpectrumDisplay::kLogPoints);
      dc.LineTo(x, HeldY(0.5f - (display_.Log(i) - kTopDb) * h * kHeightPerDb));
    }
  }
}
