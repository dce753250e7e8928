// A window backend that shows nothing: an editor's paint buffer is the whole picture.
#pragma once

#include "platform/ui/screen.h"

namespace ui_test {

class NoDisplay : public platform::ui::Backend {
 public:
  void Poll(platform::ui::Screen&) override {}
  void Present(const platform::gfx::Bitmap&, const platform::gfx::Region&) override {}
};

}  // namespace ui_test
