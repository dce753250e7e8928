// Bitmap controls of every class on hostile images and input: a skin read from archive bytes
// holds one image whose frame facts (every field the archive stores) and pixels come from the
// input; the rest of the input presses, moves (points up to +-2^31), keys, values (NaN, +-inf)
// and draws into random clips and origins.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "document/document_version.h"
#include "document/variable.h"
#include "gui/gui_fixtures.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "skins/built_in_images.h"  // SkinInfo's own default constructor needs it whole
#include "skins/gamma.h"
#include "skins/png_fixture.h"
#include "skins/skin_info.h"
#include "widgets/bitmap_control.h"
#include "widgets/bitmap_control2.h"

namespace {

// Hands out the fuzz bytes front to back as plain values. Running dry is not an error: what is
// left fills the first bytes of the value and the others stay zero, so a caller may take more than
// the input holds.
class Input {
 public:
  explicit Input(std::span<const std::uint8_t> data) : m_rest(data) {}
  bool Empty() const { return m_rest.empty(); }
  template <class T>
  T Take() {
    T value{};
    const std::size_t n = std::min(sizeof(T), m_rest.size());
    std::memcpy(&value, m_rest.data(), n);
    m_rest = m_rest.subspan(n);
    return value;
  }

 private:
  std::span<const std::uint8_t> m_rest;
};

// Gives its controls the skin under test. The pointer is borrowed, so the skin has to outlive the
// panel.
class Panel : public gui_test::Group {
 public:
  SkinInfo* GetSkin() override { return skin; }
  SkinInfo* skin = nullptr;
};

// A mapper that keeps the value and shows it again, as a parameter does.
class Echo : public control_mapper_bmc {
 public:
  void SetValue(float v) override {
    value = v;
    // The value is stored before the control is told, so a GetValue made during the call already
    // sees the new one.
    if (GetControl() != nullptr) GetControl()->SetValueNormalised(v);
  }
  float GetValue() override { return value; }
  float value = 0.0f;
};

// Builds an archive in memory around a PNG made from the input and loads a skin from it. The PNG
// itself is well formed, which lets the input get past the decoder to the frame facts and the
// controls.
std::unique_ptr<SkinInfo> ReadSkin(Input& in, bool mask) {
  // The remainder plus one keeps the width in 1 to 24 and the height in 1 to 64, so neither is
  // zero: a byte of 24 gives width 1. The pixels then take at most 24 * 64 * 4 = 6144 bytes.
  const int width = 1 + in.Take<std::uint8_t>() % 24;
  const int height = 1 + in.Take<std::uint8_t>() % 64;
  std::vector<std::uint8_t> rows;
  const int channels = mask ? 1 : 4;
  for (int i = 0; i < width * height * channels; ++i) rows.push_back(in.Take<std::uint8_t>());
  // PNG colour type 0 is greyscale with one channel and 6 is RGBA with four, matching the channel
  // count used to fill the rows.
  const std::vector<std::uint8_t> png = skins_test::EncodePng({width, height, mask ? 0 : 6, 8, rows});
  archive_test::Bytes bytes;
  bytes.ShortText("Fuzz").NewClass(1, "CAnimBitmap").I32(0).I32(0).ShortText("image").I32(mask ? 1 : 0);
  bytes.I32(static_cast<std::int32_t>(png.size())).Chars({reinterpret_cast<const char*>(png.data()), png.size()});
  for (int field = 0; field < 16; ++field) bytes.I32(in.Take<std::int32_t>());  // the frame facts
  bytes.ObjectTag(0).U16(0);
  auto skin = std::make_unique<SkinInfo>();
  // The scope object has to stay alive while Serialize runs, so it is a named local and not a
  // temporary.
  const DocumentVersionScope version(95163);
  platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
  skin->Serialize(ar);
  return skin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A static initialiser runs once per process, so the table is not rebuilt for each input.
  static const bool gamma = (BuildGammaTable(), true);
  (void)gamma;
  Input in({data, size});
  const std::uint8_t kind = in.Take<std::uint8_t>() % 4;
  std::unique_ptr<SkinInfo> skin = ReadSkin(in, kind == 3);
  Panel panel;
  panel.skin = skin.get();
  panel.SetRect({0, 0, 4096, 4096});
  variable<std::string, ExtraData_filename> name("image");
  variable<float, ExtraData_none> features[4];
  CVisualOb* control = nullptr;
  CMyBmpCtrl* first = nullptr;
  CMyBmpCtrl2* second = nullptr;
  // Braces evaluate their elements left to right, so the same input gives the same rectangle with
  // any compiler. The sides are unordered, and right may lie left of left.
  const Rect rect{in.Take<std::int16_t>(), in.Take<std::int16_t>(), in.Take<std::int16_t>(), in.Take<std::int16_t>()};
  if (kind == 0) {
    auto* echo = new Echo;
    echo->value = in.Take<float>();
    control = first = &panel.Add<CMyBmpCtrl>(rect, "image", echo);
    first->m_latch = (in.Take<std::uint8_t>() & 1) != 0;
    first->m_wrapScale = in.Take<float>();
    first->m_wrapOffset = in.Take<float>();
  } else {
    if (kind == 1) second = &panel.Add<CMyBmpCtrl2>(rect);
    if (kind == 2) second = &panel.Add<MyBmpCtrl_Joystick>(rect);
    if (kind == 3) second = &panel.Add<CMyBmpCtrlTinted>(rect);
    control = second;
    second->FindControl("Filename")->Attach(&name);
    FeatureInfo info;
    // Walks the features until GetFeature reports no more or four float features have a variable.
    // The floats counter advances separately from index because features of other types are
    // skipped.
    for (int index = 0, floats = 0; second->GetFeature(index, info) && floats < 4; ++index) {
      if (info.dataType == feature_type::kFloat) info.control->Attach(&features[floats++]);
    }
  }
  panel.Open();
  const std::shared_ptr<platform::gfx::Bitmap> tile = platform::gfx::Bitmap::Create(128, 128);
  platform::gfx::Dc dc;
  dc.SelectObject(tile);
  // An operation takes nine bytes, one for the code and four for each coordinate. The cap of 64
  // bounds the time spent on a long input.
  for (int op = 0; op < 64 && !in.Empty(); ++op) {
    const std::uint8_t code = in.Take<std::uint8_t>();
    const auto x = in.Take<std::int32_t>();
    const auto y = in.Take<std::int32_t>();
    switch (code % 9) {
      case 0: control->MouseDown(0, x, y); break;
      case 1: control->MouseMove(0, x, y); break;
      case 2: control->MouseUp(0, x, y); break;
      case 3: control->KeyDown(static_cast<unsigned>(x) & 0xFF, 1, static_cast<unsigned>(y)); break;
      case 4: control->KeyUp(static_cast<unsigned>(x) & 0xFF, 1, static_cast<unsigned>(y)); break;
      case 5: {
        float value = 0.0f;
        // Copies the bits instead of converting the number, which is how NaN and the infinities
        // get in: 0x7FC00000 becomes a NaN.
        std::memcpy(&value, &x, sizeof value);
        if (first != nullptr) first->SetValueNormalised(value);
        if (second != nullptr) {
          second->SetValue(value);
          // The cast to unsigned keeps the index in 0 to 3, where a negative y would give a
          // negative remainder.
          features[static_cast<unsigned>(y) % 4].SetValue(value);
        }
        break;
      }
      case 6:
        // The clip is reset first, or the intersections of successive draws would shrink it
        // towards nothing. The low 16 bits of x and y give the clip corners and the high 16 the
        // signed origin. With x = 0x00051020, left is 32, right is 16 and the origin is 5, so the
        // corners can come reversed.
        dc.SelectClipRgn(nullptr);
        dc.IntersectClipRect(x & 0xFF, y & 0xFF, (x >> 8) & 0xFF, (y >> 8) & 0xFF);
        dc.SetViewportOrg(x >> 16, y >> 16);
        control->Paint(dc);
        break;
      case 7: (void)control->HitTest({x, y}); break;
      default:
        (void)control->GetPreferredSize();
        (void)control->WantsMouse();
        break;
    }
  }
  panel.Close();
  // These statics outlive the call. An input may end with a press still held, and the next input
  // would then start with a pointer to a destroyed control.
  CVisualOb::CaptureObject = nullptr;
  CVisualOb::FocusObject = nullptr;
  return 0;
}
