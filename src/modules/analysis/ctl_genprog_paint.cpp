// How "GenProg" draws its panel: the population as coloured squares under a dotted track, the
// spectra as a spectrogram of 100 frames by 256 bands squeezed into 100 rows, or their
// difference, each with the selected band's course as a green line, then the labels.
#include <cmath>

#include "modules/analysis/ctl_genprog.h"
#include "platform/gfx/dc.h"
#include "skins/skin_text_style.h"

using platform::gfx::ColourRef;
using platform::gfx::Dc;
using platform::gfx::Rgb;

namespace {

constexpr ColourRef kGreen = Rgb(0, 255, 0);
constexpr ColourRef kWhite = Rgb(255, 255, 255);
constexpr ColourRef kTrack = Rgb(100, 100, 255);
constexpr ColourRef kUnderTest = Rgb(9, 90, 255);
constexpr int kTrackY = 2;
constexpr int kTrackStart = 128;
constexpr int kSquare = 4;
constexpr int kGridOrigin = 10;
constexpr int kLineWidth = 128;  // frame i lies at 128 i / 100

constexpr std::array<ColourRef, 100> MakeColours() {
  std::array<ColourRef, 100> colours{};
  for (int k = 0; k < 50; ++k) {
    colours[static_cast<std::size_t>(k)] =
        Rgb(static_cast<std::uint8_t>((8800 + 68 * k) / 50), static_cast<std::uint8_t>((100 + 232 * k) / 50),
            static_cast<std::uint8_t>((1450 - k) / 50));
    colours[static_cast<std::size_t>(50 + k)] =
        Rgb(static_cast<std::uint8_t>((12200 + 47 * k) / 50 % 256), static_cast<std::uint8_t>((11700 + 21 * k) / 50),
            static_cast<std::uint8_t>((1400 + 52 * k) / 50));
  }
  return colours;
}

// value x scale truncated to 0 .. 255 (0 for what is no number).
int Clamped255(float value, float scale) {
  const float scaled = value * scale;
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

int BandRow(int band) { return band * Ctl_GenProg::kSpectrumHeight / GenProgSpectra::kBands; }
int LineX(int frame) { return kLineWidth * frame / GenProgSpectra::kFrames; }

// The band's course over the frames from (0, 100), value v at height v x scale (at most 255).
template <class Value>
void PaintBandLine(Dc& dc, Value value, float scale) {
  const auto previous = dc.SelectObject(platform::gfx::CreatePen(platform::gfx::kPenSolid, 1, kGreen));
  dc.MoveTo(0, Ctl_GenProg::kSpectrumHeight);
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    dc.LineTo(LineX(frame), Ctl_GenProg::kSpectrumHeight - Clamped255(value(frame), scale));
  }
  dc.SelectObject(previous);
}

}  // namespace

const std::array<ColourRef, 100> Ctl_GenProg::kColours = MakeColours();

void Ctl_GenProg::Paint(Dc& dc, Point size, const SkinInfo& skin) const {
  if (size.x <= 0 || size.y <= 0) return;
  const platform::gfx::Region clip = dc.GetClipRegion();
  dc.IntersectClipRect(0, 0, size.x, size.y);
  const auto pen = dc.SelectObject(platform::gfx::CreatePen(platform::gfx::kPenSolid, 1, kWhite));
  const char* caption = "";
  switch (display_mode_) {
    case 0:
      if (search_ != nullptr) {
        caption = "Progress";
        PaintPopulation(dc);
      }
      break;
    case 1:
      caption = "Current test";
      PaintSpectrogram(dc, false);
      break;
    case 2:
      caption = "Original";
      PaintSpectrogram(dc, true);
      break;
    default:
      caption = "Error";
      PaintError(dc);
      break;
  }
  SkinTextStyle style(skin, dc, "tty", -1);
  dc.TextOut(50, 2, caption);
  dc.TextOut(kLabelX, kStopY, "<STOP>");
  dc.TextOut(kLabelX, kNextY, "<NEXT>");
  style.Restore();
  dc.SelectObject(pen);
  dc.SelectClipRgn(&clip);
}

void Ctl_GenProg::PaintPopulation(Dc& dc) const {
  // Every tenth pixel from the start is left out.
  for (int x = kTrackStart; x >= 0; --x) {
    if ((kTrackStart - x + 1) % 10 != 0) dc.SetPixel(x, kTrackY, kTrack);
  }
  for (int member = 0; member < GenProgSearch::kPopulation; ++member) {
    const int x = kGridOrigin + kSquare * (member % GenProgSearch::kColumns);
    const int y = kGridOrigin + kSquare * (member / GenProgSearch::kColumns);
    const ColourRef colour =
        member == search_->GetMemberUnderTest() ? kUnderTest : Colour(ColourIndex(search_->GetFitness(member)));
    dc.FillSolidRect(x, y, kSquare, kSquare, colour);
  }
}

void Ctl_GenProg::PaintSpectrogram(Dc& dc, bool original) const {
  const auto value = [&](int frame, int band) {
    return original ? spectra_.Original(frame, band) : spectra_.Test(frame, band);
  };
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) {
      const int g = Clamped255(value(frame, band), 255.0f);
      dc.SetPixel(frame + 1, BandRow(band),
                  Rgb(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>((255 - g) * g / 255),
                      static_cast<std::uint8_t>(g * g / 255)));
    }
  }
  PaintBandLine(dc, [&](int frame) { return value(frame, selected_band_); }, 100.0f);
}

void Ctl_GenProg::PaintError(Dc& dc) const {
  const auto error = [&](int frame, int band) {
    return std::fabs(spectra_.Test(frame, band) - spectra_.Original(frame, band));
  };
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) {
      const auto g = static_cast<std::uint8_t>(Clamped255(error(frame, band), 255.0f));
      dc.SetPixel(LineX(frame), BandRow(band), Rgb(g, g, 0));
    }
  }
  PaintBandLine(dc, [&](int frame) { return error(frame, selected_band_); }, 255.0f);
}
