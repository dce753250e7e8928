/*
 * Builds the small world in which the bitmap control tests run: a window on a test screen, a skin
 * folder filled with generated images, and helpers that place controls and send mouse input.
 * Images are written first, then controls are placed, then Open shows them; Drag and Click work on
 * the opened window. Capture, focus and click time are static in CVisualOb and shared between
 * tests, so the constructor and destructor reset them.
 */
#include "widgets/bitmap_fixture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "skins/png_fixture.h"
#include "skins/gamma.h"

namespace widgets_test {

BitmapFixture::BitmapFixture() {
  BuildGammaTable();
  window.root = &screen.Root();
  window.skin = &skin;
  window.SetRect({0, 0, 240, 160});
  // A click time left by an earlier test could turn the first press of this one into a double
  // click.
  CVisualOb::LastClickTime = 0;
}

BitmapFixture::~BitmapFixture() {
  // Closing comes first, while the capture is still set, so a control held mid-press can end its
  // press in the ordinary way.
  window.Close();
  CVisualOb::CaptureObject = nullptr;
  CVisualOb::FocusObject = nullptr;
}

// The callback is asked for each pixel, row by row from the top, and answers 0xAARRGGBB. For a
// grey image just the low byte is kept, one per pixel.
void BitmapFixture::WriteImage(const std::string& name, int width, int height,
                               const std::function<std::uint32_t(int, int)>& pixel, const std::string& description,
                               bool grey) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = pixel(x, y);
      if (grey) {
        rows.push_back(static_cast<std::uint8_t>(c));
        continue;
      }
      // PNG stores red, green, blue, alpha in that order, so 0xFF2060FF is written as 20 60 FF FF.
      for (int shift : {16, 8, 0, 24}) rows.push_back(static_cast<std::uint8_t>(c >> shift));
    }
  }
  folder.WriteBytes("Test/" + name + ".png", skins_test::EncodePng(skins_test::PngSource(width, height, grey ? 0 : 6, 8, rows)));
  folder.WriteText("Test/" + name + ".txt", description);
}

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

std::uint32_t Grey(int level) {
  const auto v = static_cast<std::uint32_t>(level & 0xFF);
  return kOpaque | v << 16 | v << 8 | v;
}

}  // namespace

void BitmapFixture::WriteStandardImages() {
  // Frame i of 16 x 16 is grey 0x20 * i.
  WriteImage("strip", 16, 128, [](int, int y) { return Grey(0x20 * (y / 16)); },
             "type knob\nframe_size 16 16\nmouse_response vertical\n");
  WriteImage("hstrip", 16, 128, [](int, int y) { return Grey(0x20 * (y / 16)); },
             "type knob\nframe_size 16 16\nmouse_response horizontal\n");
  // 64 frames of 16 x 16, frame i grey 4 * i with a white mark turning round the centre.
  WriteImage("knob64", 16, 1024, [](int x, int y) {
    const int frame = y / 16;
    // The mark sweeps 270 degrees from lower left over the top to lower right, as y grows
    // downwards. Frame 0 is at -225 degrees: 5 * cos is -3.5, cut to -3, and 5 * sin is 3.5, cut
    // to 3, so the mark is centred on (5, 11). Frame 63 ends at 45 degrees, on (11, 11).
    const double a = (frame / 63.0 * 270.0 - 225.0) * 3.14159265 / 180.0;
    const int mx = 8 + static_cast<int>(5 * std::cos(a));
    const int my = 8 + static_cast<int>(5 * std::sin(a));
    return std::abs(x - mx) <= 1 && std::abs(y % 16 - my) <= 1 ? Grey(0xFF) : Grey(4 * frame);
  }, "type knob\nframe_size 16 16\nmouse_response rotary\n");
  // Frame 0 the track (rows 0-99), the handle below it (rows 100-109).
  WriteImage("vslider", 20, 110, [](int x, int y) { return y >= 100 ? Grey(0xF0) : x == 10 ? Grey(0x60) : 0; },
             "type slider\nframe_size 20 100\nmouse_response vertical\nhandle_rect 0 100 20 110\nhandle_range 10 90\n");
  // Here the handle lies to the right of the track, in columns 100 to 109, so each row of the file
  // holds both.
  WriteImage("hslider", 110, 20, [](int x, int y) { return x >= 100 ? Grey(0xF0) : y == 10 ? Grey(0x60) : 0; },
             "type slider\nframe_size 100 20\nmouse_response horizontal\nhandle_rect 100 0 110 20\nhandle_range 3 103\n");
  // Frame 0 lit, frame 1 unlit.
  WriteImage("bar", 10, 80, [](int, int y) { return y < 40 ? kOpaque | 0x00FF00 : kOpaque | 0x003000; },
             "type bargraph\nframe_size 10 40\nsegment 1 8\nsegment_count 4\n");
  WriteImage("bar9", 10, 128, [](int, int y) { return y < 64 ? kOpaque | 0xFF8000 : kOpaque | 0x302000; },
             "type bargraph\nframe_size 10 64\nsegment 3 6\nsegment_count 9\n");
  WriteImage("button", 12, 24, [](int, int y) { return y < 12 ? Grey(0x40) : kOpaque | 0xFF4040; },
             "type knob\nframe_size 12 12\nmouse_response click\n");
  WriteImage("switch4", 12, 48, [](int, int y) { return Grey(0x30 + 0x30 * (y / 12)); },
             "type knob\nframe_size 12 12\nmouse_response step\n");
  WriteImage("led", 12, 24, [](int, int y) { return y < 12 ? kOpaque | 0x400000 : kOpaque | 0xFF0000; },
             "type knob\nframe_size 12 12\n");
  // A single frame, so there is no other one to show whatever the position.
  WriteImage("flat", 12, 12, [](int, int) { return Grey(0x80); }, "type button\nframe_size 12 12\nmouse_response click\n");
  // A disc: opaque inside radius 7, transparent outside.
  WriteImage("ball", 16, 16,
             [](int x, int y) { return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? kOpaque | 0x2060FF : 0u; },
             "type knob\nframe_size 16 16\nmouse_response vertical\n");
  // Written as greyscale: a ramp from 0 at the left to 15 * 16 = 240 at the right.
  WriteImage("mask", 16, 16, [](int x, int) { return static_cast<std::uint32_t>(x * 16); }, "type knob\nframe_size 16 16\n",
             true);
}

CMyBmpCtrl& BitmapFixture::PlaceBitmap(const std::string& image, Rect rect, float value) {
  auto* mapper = new EchoMapper;
  // The value is set before the control is placed, so the control finds its starting position in
  // the mapper.
  mapper->value = value;
  return Place<CMyBmpCtrl>(rect, image, mapper);
}

// May be called again after more controls are placed. The background is made once and moved to the
// end of the children each time, so it stays behind newcomers in the list.
void BitmapFixture::Open() {
  if (background == nullptr) background = &Place<Background>(window.GetRect());
  window.children.remove(background);
  window.children.push_back(background);
  window.Open();
  screen.Pump();
}

void BitmapFixture::Drag(CVisualOb& control, Point from, int dx, int dy, int steps) {
  // The rectangle is read once, so the path stays fixed in the window even if the control changes
  // during the drag. With no steps this is a plain click.
  const Rect r = control.GetRectInWindow();
  Point at{r.left + from.x, r.top + from.y};
  screen.Move(at.x, at.y);
  screen.Press();
  for (int i = 0; i < steps; ++i) {
    at.x += dx;
    at.y += dy;
    screen.Move(at.x, at.y);
  }
  screen.Release();
  screen.Step(1000);  // no double click with the next press
}

void BitmapFixture::Click(CVisualOb& control, Point at) { Drag(control, at, 0, 0, 0); }

}  // namespace widgets_test
