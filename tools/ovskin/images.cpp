// The images of the default skin with their frame descriptions: what each image is, how many
// frames it has and how a bitmap control reads it.
#include <utility>

#include "art.h"
#include "skin.h"

namespace ovskin {
namespace {

// The size recorded is that of the whole canvas with all its frames, not of one frame; only the
// description tells a reader where one frame ends.
SkinImage Image(std::string name, const Canvas& canvas, std::vector<std::string> description) {
  return {std::move(name), canvas.Width(), canvas.Height(), canvas.Words(), std::move(description)};
}

// count frames of width x height stacked downward, frame k drawn by draw(canvas, top, k).
template <class Draw>
Canvas Frames(int width, int height, int count, Draw&& draw) {
  // The frames share one tall canvas: 64 frames of 48 x 48 make it 48 x 3072, and frame 2 starts
  // at row 96.
  Canvas canvas(width, height * count);
  for (int k = 0; k < count; ++k) draw(canvas, static_cast<double>(k) * height, k);
  return canvas;
}

Canvas Knob(int size) {
  return Frames(size, size, 64, [size](Canvas& canvas, double top, int k) {
    // Dividing by 63, not 64, puts both ends of the 270 degree sweep on a frame: k = 0 gives -135,
    // k = 21 gives -45 and k = 63 gives 135.
    DrawKnob(canvas, top, size, -135 + 270.0 * k / 63);
  });
}

std::vector<std::string> KnobDescription(int size) {
  const std::string side = std::to_string(size);
  return {"type knob", "frame_size " + side + " " + side, "mouse_response rotary"};
}

Canvas Arrow(int direction) {
  return Frames(16, 16, 2, [direction](Canvas& canvas, double top, int k) { DrawArrow(canvas, top, direction, k == 1); });
}

Canvas Button(int width, int height) {
  return Frames(width, height, 2, [height](Canvas& canvas, double top, int k) { DrawButton(canvas, top, height, k == 1); });
}

// Shared by images whose frames are 16 x 16; one of another size needs its own text, as "button"
// has.
const std::vector<std::string> kClickDescription16{"type animated", "frame_size 16 16", "mouse_response click"};

}  // namespace

// The names become file names, so each must be unique, and the order here is the order of the
// files in SkinFiles.
std::vector<SkinImage> DrawSkinImages() {
  std::vector<SkinImage> images;
  images.push_back(Image("background", DrawBackground(), {"tiled true"}));
  images.push_back(Image("lines", DrawLines(), {"frame_size 21 21", "line_end_length 4"}));
  images.push_back(Image("knob_med", Knob(48), KnobDescription(48)));
  images.push_back(Image("knob_sm", Knob(32), KnobDescription(32)));
  // The handle rectangle starts at row 104, just below the 104 rows of the frame, so the handle is
  // a separate picture in the same bitmap. The horizontal slider swaps the axes.
  images.push_back(Image("vslider_med", DrawSlider(true),
                         {"type slider", "frame_size 24 104", "orientation vertical", "handle_rect 2 104 22 116",
                          "handle_range 2 90"}));
  images.push_back(Image("hslider_med", DrawSlider(false),
                         {"type slider", "frame_size 104 24", "orientation horizontal", "handle_rect 104 2 116 22",
                          "handle_range 2 90"}));
  images.push_back(Image("button", Button(32, 20), {"type animated", "frame_size 32 20", "mouse_response click"}));
  images.push_back(Image("button_sm", Button(16, 16), kClickDescription16));
  images.push_back(Image("arrow_left", Arrow(0), kClickDescription16));
  images.push_back(Image("arrow_right", Arrow(1), kClickDescription16));
  images.push_back(Image("drop_down", Arrow(2), kClickDescription16));
  images.push_back(Image("led", Frames(12, 12, 2, [](Canvas& canvas, double top, int k) { DrawLed(canvas, top, k == 1); }),
                         {"type animated", "frame_size 12 12"}));
  // Here frame 0 gets the true flag, the reverse of the buttons, arrows and led.
  images.push_back(Image("bar_graph1",
                         Frames(12, 80, 2, [](Canvas& canvas, double top, int k) { DrawBarGraph(canvas, top, k == 0); }),
                         {"type bargraph", "frame_size 12 80", "segment_count 19", "handle_range 1 4"}));
  // The rotary selector turns it a full turn, from pointing right.
  images.push_back(Image("switch_rotary", Frames(32, 32, 72, [](Canvas& canvas, double top, int k) {
                           // 72 steps of 5 degrees make 360, so the last frame, at 445, stops one
                           // step short of repeating frame 0 at 90.
                           DrawKnob(canvas, top, 32, 90 + 5.0 * k);
                         }),
                         KnobDescription(32)));
  return images;
}

}  // namespace ovskin
