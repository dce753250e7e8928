/*
 * Turns a polyline into covered pixel spans with FreeType. StrokePolyline has ClippedPaths cut the
 * segments to the widened box, feeds the sub-paths to a stroker, exports the outline and hands it
 * to RenderGrey or RenderMonochrome, which call the sink. Between clipping and rendering,
 * coordinates are 26.6 fixed point (64 units to a pixel) with y up from the box's bottom-left
 * corner; the renderers turn them back into device rows and columns. Stroker and Outline free
 * their FreeType objects on every return.
 */
#include "platform/gfx/stroke.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <cmath>
#include <vector>

namespace platform::gfx {
namespace {

// Wider strokes are cut to this; it keeps the outline well inside 26.6 fixed point.
constexpr double kMaxWidth = 65536;

struct PointD {
  double x;
  double y;
};

// Drawing may run on any thread, so each thread has its own library.
FT_Library ThreadLibrary() {
  // Made on a thread's first call and released when the thread ends. The library stays null if
  // FreeType cannot start, which StrokePolyline checks.
  thread_local struct Holder {
    FT_Library library = nullptr;
    Holder() { FT_Init_FreeType(&library); }
    ~Holder() {
      if (library != nullptr) FT_Done_FreeType(library);
    }
  } holder;
  return holder.library;
}

// Liang-Barsky: the part t0 .. t1 of a -> b inside the box, or false.
bool ClipSegment(PointD a, PointD b, const PointD& low, const PointD& high, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double start[2] = {a.x, a.y};
  const double lows[2] = {low.x, low.y};
  const double highs[2] = {high.x, high.y};
  for (int axis = 0; axis < 2; ++axis) {
    // Each pair states p * t <= q for one edge. A negative p means the segment comes in across
    // that edge and raises t0, a positive one that it goes out and lowers t1. From x = 0 to 10
    // with the low edge at 5, p = -10 and q = -5, so t0 becomes 0.5.
    const double edges[2][2] = {{-d[axis], start[axis] - lows[axis]}, {d[axis], highs[axis] - start[axis]}};
    for (const auto& [p, q] : edges) {
      // Parallel to this edge: the whole segment is either outside it or not limited by it.
      if (p == 0) {
        if (q < 0) return false;
        continue;
      }
      const double t = q / p;
      if (p < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
  }
  return t0 <= t1;
}

// Sub-paths in FreeType coordinates (26.6, y up, the box's bottom-left corner at 0), each with
// at least one segment of non-zero length.
std::vector<std::vector<FT_Vector>> ClippedPaths(std::span<const DevicePoint> points, double margin, const DeviceRect& box) {
  const PointD low{static_cast<double>(box.left) - margin, static_cast<double>(box.top) - margin};
  const PointD high{static_cast<double>(box.right) + margin, static_cast<double>(box.bottom) + margin};
  const auto toFreeType = [&](PointD p) {
    // With the box's bottom at 100, a y of 98.5 becomes 1.5 * 64 = 96.
    return FT_Vector{std::lround((p.x - static_cast<double>(box.left)) * 64),
                     std::lround((static_cast<double>(box.bottom) - p.y) * 64)};
  };
  std::vector<std::vector<FT_Vector>> paths;
  bool joined = false;  // the last segment ended unclipped where the next begins
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Pixel centres.
    const PointD a{static_cast<double>(points[i - 1].x) + 0.5, static_cast<double>(points[i - 1].y) + 0.5};
    const PointD b{static_cast<double>(points[i].x) + 0.5, static_cast<double>(points[i].y) + 0.5};
    // A repeated point leaves joined as it was, so the line runs on through it without a break or
    // extra caps.
    if (points[i - 1] == points[i]) continue;
    double t0 = 0;
    double t1 = 1;
    if (!ClipSegment(a, b, low, high, t0, t1)) {
      joined = false;
      continue;
    }
    const FT_Vector from = toFreeType({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0});
    const FT_Vector to = toFreeType({a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1});
    if (from.x == to.x && from.y == to.y) continue;
    // A gap, or a segment that enters the box partway, starts a new sub-path; otherwise the
    // previous end point serves as the start. joined is true only after a push, so paths.back()
    // exists.
    if (!joined || t0 > 0) paths.push_back({from});
    paths.back().push_back(to);
    joined = t1 == 1;
  }
  return paths;
}

class Stroker {
 public:
  // On failure the pointer stays null, and the caller tests Get() before using it.
  explicit Stroker(FT_Library library) { FT_Stroker_New(library, &m_stroker); }
  ~Stroker() {
    if (m_stroker != nullptr) FT_Stroker_Done(m_stroker);
  }
  Stroker(const Stroker&) = delete;
  Stroker& operator=(const Stroker&) = delete;
  FT_Stroker Get() const { return m_stroker; }

 private:
  FT_Stroker m_stroker = nullptr;
};

class Outline {
 public:
  // FT_Outline_New sets both counts to the full capacity, while FT_Stroker_Export appends after
  // the points already counted, so they go back to zero here.
  Outline(FT_Library library, FT_UInt points, FT_UInt contours) : m_library(library) {
    m_made = FT_Outline_New(library, points, static_cast<FT_Int>(contours), &m_outline) == 0;
    m_outline.n_points = 0;
    m_outline.n_contours = 0;
  }
  ~Outline() {
    if (m_made) FT_Outline_Done(m_library, &m_outline);
  }
  Outline(const Outline&) = delete;
  Outline& operator=(const Outline&) = delete;
  bool Made() const { return m_made; }
  FT_Outline* Get() { return &m_outline; }

 private:
  FT_Library m_library;
  FT_Outline m_outline{};
  bool m_made = false;
};

// What GreySpans needs to reach the sink, passed through FreeType's user pointer; it has to live
// only as long as the render call.
struct SpanTarget {
  const SpanSink* sink;
  std::int64_t left;
  std::int64_t bottom;
};

// FreeType's row 0 is the lowest row of the box: with bottom at 100 it becomes device row 99.
void GreySpans(int y, int count, const FT_Span* spans, void* user) {
  const auto* target = static_cast<const SpanTarget*>(user);
  for (int i = 0; i < count; ++i) {
    (*target->sink)(target->bottom - 1 - y, target->left + spans[i].x, spans[i].len, spans[i].coverage);
  }
}

void RenderGrey(FT_Library library, FT_Outline* outline, const DeviceRect& box, const SpanSink& sink) {
  SpanTarget target{&sink, box.left, box.bottom};
  FT_Raster_Params params{};
  params.source = outline;
  // The direct flag sends spans to the callback instead of a bitmap, and the clip flag makes
  // clip_box count.
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = &GreySpans;
  params.user = &target;
  params.clip_box = {0, 0, static_cast<FT_Pos>(box.right - box.left), static_cast<FT_Pos>(box.bottom - box.top)};
  FT_Outline_Render(library, outline, &params);
}

// The monochrome rasterizer is given a 1-bit bitmap to fill, whose runs of set bits then become
// spans of full coverage.
void RenderMonochrome(FT_Library library, FT_Outline* outline, const DeviceRect& box, const SpanSink& sink) {
  FT_BBox cbox;
  FT_Outline_Get_CBox(outline, &cbox);
  // Whole pixels of the outline inside the box.
  const FT_Pos xMin = std::max<FT_Pos>(cbox.xMin >> 6, 0);
  const FT_Pos yMin = std::max<FT_Pos>(cbox.yMin >> 6, 0);
  // The low edges round down and the high ones up: 70 to 130 in 26.6 covers pixels 1 and 2, so
  // xMin is 1 and xMax 3. The limits of the box also bound the size of the bitmap.
  const FT_Pos xMax = std::min<FT_Pos>((cbox.xMax + 63) >> 6, box.right - box.left);
  const FT_Pos yMax = std::min<FT_Pos>((cbox.yMax + 63) >> 6, box.bottom - box.top);
  if (xMax <= xMin || yMax <= yMin) return;
  // A shift by whole pixels puts the part at the bitmap's corner without changing which pixels are
  // covered.
  FT_Outline_Translate(outline, -xMin * 64, -yMin * 64);
  FT_Bitmap bitmap{};
  bitmap.width = static_cast<unsigned>(xMax - xMin);
  bitmap.rows = static_cast<unsigned>(yMax - yMin);
  bitmap.pitch = static_cast<int>((bitmap.width + 7) / 8);
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  bitmap.num_grays = 2;
  std::vector<unsigned char> bits(static_cast<std::size_t>(bitmap.pitch) * bitmap.rows);
  bitmap.buffer = bits.data();
  if (FT_Outline_Get_Bitmap(library, outline, &bitmap) != 0) return;
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const unsigned char* row = bits.data() + static_cast<std::size_t>(r) * bitmap.pitch;
    // A positive pitch puts the top row first, so row 0 is FreeType row yMax - 1: with bottom 100
    // and yMax 3 it is device row 97.
    const std::int64_t y = box.bottom - yMax + r;
    unsigned c = 0;
    while (c < bitmap.width) {
      // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1.
      const auto set = [&](unsigned column) { return (row[column >> 3] >> (7 - (column & 7)) & 1) != 0; };
      if (!set(c)) {
        ++c;
        continue;
      }
      const unsigned start = c;
      while (c < bitmap.width && set(c)) ++c;
      sink(y, box.left + xMin + start, c - start, 255);
    }
  }
}

}  // namespace

void StrokePolyline(std::span<const DevicePoint> points, const StrokeStyle& style, const DeviceRect& box,
                    const SpanSink& sink) {
  // Written as a negation so that a NaN width is refused as well.
  if (box.IsEmpty() || !(style.width > 0)) return;
  const double width = std::min(style.width, kMaxWidth);
  // The margin of half the width plus 2 pixels keeps the caps and edges at a cut end outside the
  // box, so clipping does not show.
  const auto paths = ClippedPaths(points, width / 2 + 2, box);
  FT_Library library = ThreadLibrary();
  if (paths.empty() || library == nullptr) return;
  Stroker stroker(library);
  if (stroker.Get() == nullptr) return;
  // The stroker takes a radius in 26.6, hence 32 and not 64: a width of 3 gives 96, or 1.5 pixels.
  // The minimum of 1 keeps a tiny width from rounding to zero.
  FT_Stroker_Set(stroker.Get(), std::max<FT_Fixed>(std::lround(width * 32), 1),
                 style.roundCaps ? FT_STROKER_LINECAP_ROUND : FT_STROKER_LINECAP_BUTT, FT_STROKER_LINEJOIN_ROUND, 0);
  for (const auto& path : paths) {
    FT_Vector start = path.front();
    // The 1 marks the sub-path as open, so it gets caps at both ends instead of being closed.
    FT_Stroker_BeginSubPath(stroker.Get(), &start, 1);
    for (std::size_t i = 1; i < path.size(); ++i) {
      FT_Vector to = path[i];
      FT_Stroker_LineTo(stroker.Get(), &to);
    }
    FT_Stroker_EndSubPath(stroker.Get());
  }
  FT_UInt pointCount = 0;
  FT_UInt contourCount = 0;
  if (FT_Stroker_GetCounts(stroker.Get(), &pointCount, &contourCount) != 0 || pointCount == 0) return;
  Outline outline(library, pointCount, contourCount);
  if (!outline.Made()) return;
  FT_Stroker_Export(stroker.Get(), outline.Get());
  if (style.antiAliased) {
    RenderGrey(library, outline.Get(), box, sink);
  } else {
    RenderMonochrome(library, outline.Get(), box, sink);
  }
}

}  // namespace platform::gfx
