/*
 * Paints the population grid, the spectrogram and the error picture onto a device context. Levels
 * and errors are read from GenProgSpectra at paint time, clamped to 0 to 255 and turned into
 * colours; PaintBandLine comes last, since the pixels would otherwise cover the selected band's
 * line. Fitness values become colours through GenProgColourIndex and a table built at compile
 * time.
 */
#include "modules/analysis/genprog_paint.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "modules/analysis/genprog_spectra.h"
#include "platform/gfx/dc.h"

using platform::gfx::ColourRef;
using platform::gfx::Dc;
using platform::gfx::Rgb;

namespace {

constexpr ColourRef kGreen = Rgb(0, 255, 0);
constexpr ColourRef kTrack = Rgb(100, 100, 255);
constexpr ColourRef kUnderTest = Rgb(9, 90, 255);
constexpr int kTrackY = 2;
constexpr int kTrackStart = 128;
constexpr int kSquare = 4;
constexpr int kSquaresPerRow = 10;
constexpr int kGridOrigin = 10;
constexpr int kHeight = 100;     // the spectrogram's rows, and the line's base
constexpr int kLineWidth = 128;  // frame i lies at 128 i / 100

constexpr std::array<ColourRef, 100> MakeColours() {
  std::array<ColourRef, 100> colours{};
  for (int k = 0; k < 50; ++k) {
    colours[static_cast<std::size_t>(k)] =
        Rgb(static_cast<std::uint8_t>((8800 + 68 * k) / 50), static_cast<std::uint8_t>((100 + 232 * k) / 50),
            static_cast<std::uint8_t>((1450 - k) / 50));
    // Red passes 255 at k = 13 (12811 / 50 = 256) and wraps to 0, so entry 62 is yellow and entry
    // 63 green.
    colours[static_cast<std::size_t>(50 + k)] =
        Rgb(static_cast<std::uint8_t>((12200 + 47 * k) / 50 % 256), static_cast<std::uint8_t>((11700 + 21 * k) / 50),
            static_cast<std::uint8_t>((1400 + 52 * k) / 50));
  }
  return colours;
}

constexpr std::array<ColourRef, 100> kColours = MakeColours();

// value x scale truncated to 0 .. 255 (0 for what is no number).
int Clamped255(float value, float scale) {
  const float scaled = value * scale;
  if (!(scaled > 0.0f)) return 0;
  // The upper limit is tested before the cast, since converting a float beyond int's range is
  // undefined.
  return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }
// Two or three bands share a row, and the last one painted shows: bands 0 to 2 all fall on row 0.
int BandRow(int band) { return band * kHeight / GenProgSpectra::kBands; }
int LineX(int frame) { return kLineWidth * frame / GenProgSpectra::kFrames; }

// The band's course over the frames, value v at height v x scale (at most 255).
template <class Value>
void PaintBandLine(Dc& dc, Value value, float scale) {
  const auto previous = dc.SelectObject(platform::gfx::CreatePen(platform::gfx::kPenSolid, 1, kGreen));
  dc.MoveTo(0, kHeight);
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    dc.LineTo(LineX(frame), kHeight - Clamped255(value(frame), scale));
  }
  dc.SelectObject(previous);
}

}  // namespace

int GenProgColourIndex(float fitness) {
  // A fitness of -0.05 gives 30.1, so entry 30; 0 gives infinity, caught by the upper limit, and a
  // positive fitness gives NaN.
  const double index = (std::log10(-static_cast<double>(fitness)) + 1.0) * -100.0;
  if (std::isnan(index) || index <= 0.0) return 0;
  return index >= 99.0 ? 99 : static_cast<int>(index);
}

ColourRef GenProgColour(int index) { return kColours[static_cast<std::size_t>(index)]; }

void PaintGenProgPopulation(Dc& dc, std::span<const float> fitness, int under_test) {
  // Every tenth pixel from the start is left out.
  for (int x = kTrackStart; x >= 0; --x) {
    if ((kTrackStart - x + 1) % 10 != 0) dc.SetPixel(x, kTrackY, kTrack);
  }
  for (std::size_t member = 0; member < fitness.size(); ++member) {
    const int m = static_cast<int>(member);
    const ColourRef colour = m == under_test ? kUnderTest : GenProgColour(GenProgColourIndex(fitness[member]));
    // Member 37 is column 7, row 3, so its square starts at (38, 22).
    dc.FillSolidRect(kGridOrigin + kSquare * (m % kSquaresPerRow), kGridOrigin + kSquare * (m / kSquaresPerRow), kSquare,
                     kSquare, colour);
  }
}

void PaintGenProgSpectrogram(Dc& dc, const GenProgSpectra& spectra, bool original, int band) {
  const auto value = [&](int frame, int b) { return original ? spectra.Original(frame, b) : spectra.Test(frame, b); };
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int b = 0; b < GenProgSpectra::kBands; ++b) {
      const int g = Clamped255(value(frame, b), 255.0f);
      // Green peaks midway and vanishes again at full level: g = 127 gives (127, 63, 63), g = 255
      // gives (255, 0, 255).
      dc.SetPixel(frame + 1, BandRow(b), Rgb(Byte(g), Byte((255 - g) * g / 255), Byte(g * g / 255)));
    }
  }
  PaintBandLine(dc, [&](int frame) { return value(frame, band); }, 100.0f);
}

void PaintGenProgError(Dc& dc, const GenProgSpectra& spectra, int band) {
  const auto error = [&](int frame, int b) { return std::fabs(spectra.Test(frame, b) - spectra.Original(frame, b)); };
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int b = 0; b < GenProgSpectra::kBands; ++b) {
      const std::uint8_t g = Byte(Clamped255(error(frame, b), 255.0f));
      dc.SetPixel(LineX(frame), BandRow(b), Rgb(g, g, 0));
    }
  }
  // Errors are drawn 2.55 times as tall as levels: 0.5 rises 127 pixels, to y = -27.
  PaintBandLine(dc, [&](int frame) { return error(frame, band); }, 255.0f);
}
