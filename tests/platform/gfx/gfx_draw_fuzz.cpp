// Random origins, clips, lines, polygons, blits, texts and anti-aliased polylines on a small
// bitmap: no crash, and no drawing call changes a pixel outside the clip.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"

namespace {

using namespace platform::gfx;

constexpr int kSide = 24;

std::int32_t Coordinate(FuzzedDataProvider& in) {
  // Mostly near the bitmap, sometimes anywhere in 32 bits.
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(-40, 70) : in.ConsumeIntegral<std::int32_t>();
}

// Lists of zero and one point are included, which have no segment to draw.
std::vector<Point> Points(FuzzedDataProvider& in) {
  std::vector<Point> points(in.ConsumeIntegralInRange<std::size_t>(0, 12));
  for (Point& p : points) p = {Coordinate(in), Coordinate(in)};
  return points;
}

// The edges come in no order, so inverted and empty rectangles turn up as well. Braces evaluate
// from left to right, so the same bytes give the same rectangle.
Rect AnyRect(FuzzedDataProvider& in) { return {Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)}; }

LogFont AnyFont(FuzzedDataProvider& in) {
  LogFont log;
  // Half of the heights are ordinary sizes of either sign or zero; the rest reach the ends of the
  // 32-bit range.
  log.height = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(-30, 30) : in.ConsumeIntegral<std::int32_t>();
  log.weight = in.ConsumeIntegral<std::int32_t>();
  log.italic = in.ConsumeBool();
  log.underline = in.ConsumeBool();
  log.pitchAndFamily = in.ConsumeIntegral<std::uint8_t>();
  log.faceName = in.ConsumeRandomLengthString(40);
  return log;
}

// The drawing calls; each must keep to the clip.
void Draw(FuzzedDataProvider& in, Dc& dc, Dc& source) {
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: dc.FillSolidRect(AnyRect(in), in.ConsumeIntegral<std::uint32_t>()); break;
    case 1:
      dc.MoveTo(Coordinate(in), Coordinate(in));
      dc.LineTo(Coordinate(in), Coordinate(in));
      break;
    case 2: dc.Polyline(Points(in)); break;
    case 3: dc.Polygon(Points(in)); break;
    case 4: {
      const Rect r = AnyRect(in);
      dc.Rectangle(r.left, r.top, r.right, r.bottom);
      break;
    }
    case 5: {
      const Rect r = AnyRect(in);
      if (in.ConsumeBool()) {
        dc.BitBlt(r.left, r.top, r.right, r.bottom, source, Coordinate(in), Coordinate(in));
      } else {
        // The source can be the destination itself, so reading and writing may overlap within one
        // bitmap.
        dc.KeyedBlt(r.left, r.top, r.right, r.bottom, in.ConsumeBool() ? source : dc, Coordinate(in), Coordinate(in),
                    in.ConsumeIntegral<std::uint32_t>());
      }
      break;
    }
    case 6: dc.TextOut(Coordinate(in), Coordinate(in), in.ConsumeRandomLengthString(64)); break;
    case 7: {
      const Rect r = AnyRect(in);
      // The options cover each mix of the three low bits, independently of whether a rectangle is
      // passed, so a flag can be set while the pointer is null.
      dc.ExtTextOut(Coordinate(in), Coordinate(in), in.ConsumeIntegralInRange(0u, 7u), in.ConsumeBool() ? &r : nullptr,
                    in.ConsumeRandomLengthString(64));
      break;
    }
    case 8: {
      // The width may be any finite float, negative and huge ones included, with any opacity.
      const std::vector<Point> points = Points(in);
      dc.AntiAliasedPolyline(points, in.ConsumeFloatingPoint<float>(), in.ConsumeIntegral<std::uint32_t>(),
                             in.ConsumeIntegral<std::uint8_t>());
      break;
    }
    default: {
      // Ordinary widths at full opacity, so that many inputs draw visible lines instead of being
      // lost to extreme widths.
      const std::vector<Point> points = Points(in);
      dc.AntiAliasedPolyline(points, in.ConsumeFloatingPointInRange<float>(0, 12), in.ConsumeIntegral<std::uint32_t>(), 255);
    }
  }
}

// The state calls.
void Set(FuzzedDataProvider& in, Dc& dc, Dc& source) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: dc.SetViewportOrg(Coordinate(in), Coordinate(in)); break;
    case 1: source.SetViewportOrg(Coordinate(in), Coordinate(in)); break;
    case 2: dc.IntersectClipRect(AnyRect(in)); break;
    // Intersecting can only narrow the clip. The next two cases lift or replace it, so a run is
    // not stuck with an empty clip once one is reached.
    case 3: dc.SelectClipRgn(nullptr); break;
    case 4: {
      // Normalizing turns inverted rectangles into usable ones, and the union of two gives clips
      // that need not be a single rectangle.
      const Region region = Region(AnyRect(in).Normalized()).Union(Region(AnyRect(in).Normalized()));
      dc.SelectClipRgn(&region);
      break;
    }
    case 5: dc.SelectObject(CreatePen(kPenSolid, in.ConsumeIntegralInRange(-2, 40), in.ConsumeIntegral<std::uint32_t>())); break;
    case 6: dc.SelectObject(CreateFontIndirect(AnyFont(in))); break;
    default:
      dc.SetTextAlign(in.ConsumeIntegral<unsigned>());
      dc.SetBkMode(in.ConsumeIntegralInRange(0, 3));
      dc.SelectObject(CreateSolidBrush(in.ConsumeIntegral<std::uint32_t>()));
  }
}

}  // namespace

// libFuzzer calls this once before the first input, so the font set is in place before a font is
// created.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseFixedFontSet();
  return 0;
}

// Each input is a sequence of steps on one pair of contexts: Set changes state that carries over
// to later steps, and Draw is followed by a comparison of the whole bitmap with a copy taken just
// before it. Only Draw is checked, because Set is there to vary the clip and the other settings
// under which drawing happens.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Dc dc;
  Dc source;
  // The sign of the height chooses the order of rows in memory, so both layouts are drawn on.
  const auto bitmap = Bitmap::Create(kSide, in.ConsumeBool() ? kSide : -kSide);
  const auto sourceBitmap = Bitmap::Create(kSide - 5, kSide + 3);
  for (int i = 0; i < (kSide - 5) * (kSide + 3); ++i) sourceBitmap->Bits()[i] = static_cast<std::uint32_t>(i * 0x10101);
  dc.SelectObject(bitmap);
  source.SelectObject(sourceBitmap);
  // The limit of 64 steps bounds the time spent on one input, as each drawing step copies and
  // compares the bitmap.
  for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
    if (in.ConsumeBool()) {
      Set(in, dc, source);
      continue;
    }
    const std::vector<std::uint32_t> before(bitmap->Bits(), bitmap->Bits() + kSide * kSide);
    Draw(in, dc, source);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // The copy is in memory order, so Row(y) - Bits() turns a row number into its offset there
        // whichever way the rows are stored. The clip can be read after drawing because Draw makes
        // no call that sets it. Aborting makes libFuzzer report the input as a crash.
        if (!dc.GetClipRegion().Contains({x, y}) && bitmap->Pixel(x, y) != before[bitmap->Row(y) - bitmap->Bits() + x]) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
