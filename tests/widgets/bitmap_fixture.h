// Bitmap controls on a window of the headless screen, drawing images that the test writes as
// PNG files with their frame descriptions into a temporary skin folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "gui/gui_fixtures.h"
#include "platform/ui/headless.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "skins/skin_files.h"
#include "widgets/bitmap_control.h"
#include "widgets/control_mapper.h"

namespace widgets_test {

// A window whose children take the test's skin, passing the mouse and keys on as the editor's
// view does.
class SkinnedWindow : public gui_test::RelayingWindow {
 public:
  SkinInfo* GetSkin() override { return skin; }
  int GetViewType() const override { return viewType; }

  SkinInfo* skin = nullptr;
  int viewType = 0;
};

// The window colour under everything: the paint tile keeps what the tile before it left.
class Background : public CPaintObject {
 public:
  void Draw(platform::gfx::Dc& dc) override { FillWindowBackground(dc); }
};

// The value as an ideal parameter keeps it: stored and shown again.
class EchoMapper : public control_mapper_bmc {
 public:
  void SetValue(float v) override {
    value = v;
    ++sets;
    if (CMyBmpCtrl* control = GetControl()) control->SetValueNormalised(snap >= 0.0f ? snap : v);
  }
  float GetValue() override { return value; }
  float value = 0.0f;
  float snap = -1.0f;  // from 0: every value comes back as this one
  int sets = 0;
};

class BitmapFixture : public ::testing::Test {
 protected:
  BitmapFixture();
  ~BitmapFixture() override;

  // Test/NAME.png of width x height from the colour (0xAARRGGBB, AA the opacity) of each pixel,
  // and Test/NAME.txt; a grey image (mask) from the low byte when grey is set.
  void WriteImage(const std::string& name, int width, int height, const std::function<std::uint32_t(int, int)>& pixel,
                  const std::string& description, bool grey = false);
  // The images every test uses (see the .cpp).
  void WriteStandardImages();

  template <class Control, class... Args>
  Control& Place(Rect rect, Args&&... args) {
    return window.Add<Control>(rect, std::forward<Args>(args)...);
  }
  // A CMyBmpCtrl of the image on an echoing mapper at the rect.
  CMyBmpCtrl& PlaceBitmap(const std::string& image, Rect rect, float value = 0.0f);
  EchoMapper& MapperOf(CMyBmpCtrl& control) { return static_cast<EchoMapper&>(control.GetMapper()); }
  // Opens the window with the background at the bottom.
  void Open();
  // Presses at the point of the control, moves by (dx, dy) one pixel at a time, releases.
  void Drag(CVisualOb& control, Point from, int dx, int dy, int steps);
  void Click(CVisualOb& control, Point at);

  skins_test::SkinFolder folder;
  SkinManager manager;
  SkinInfo skin{&manager, "Test", 0};
  platform::ui::HeadlessScreen screen{240, 160};
  SkinnedWindow window;
  Background* background = nullptr;
};

}  // namespace widgets_test
