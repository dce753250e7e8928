// The hosted editor fixture on a real X server (run under Xvfb): the fake plug-in, loaded from the
// project, draws its editor on a connection of its own into the panel's native child; a menu over
// it shows, cut out of the editor by SHAPE; and a host that destroys its window first sees the
// plug-in's close fail on the gone windows without an error reaching any handler.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "hosting/panels/control_client_vst2.h"
#include "hosting/vst_fake/ovfake_script.h"
#include "platform/gfx/colour.h"
#include "platform/ui/menu.h"
#include "platform/ui/x11_backend.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/ov_vst_editor.h"
#include "support/x11_host.h"

namespace effect_test {
namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 300;
constexpr std::uint32_t kEditorColour = 0x3080C0;

// The script of the fake as the project's module folder loaded it.
ovfake::Script* LoadedFakeScript() {
  std::string path;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (!name.ends_with("ZamComp.dll")) return 0;
        *static_cast<std::string*>(out) = name;
        return 1;
      },
      &path);
  void* image = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (image == nullptr) return nullptr;
  auto* script = static_cast<ovfake::Script*>(dlsym(image, "ovfake_script"));
  dlclose(image);  // the module still holds it
  return script;
}

void Settle(DemoEffect& hosted, int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    hosted.Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class HostedEditorX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Connected()) GTEST_SKIP() << "no X display";
    ASSERT_EQ(host.ScreenDepth(), 24) << "the pixels compare at 24 bits";
    ASSERT_TRUE(hosted.Made()) << "the hosted editor fixture beside the program";
    ovfake::Script* script = LoadedFakeScript();
    ASSERT_NE(script, nullptr);
    script->drawEditor = true;
    script->editorColour = kEditorColour;
    ASSERT_TRUE(hosted.OpenEditor(host.Parent()));
    panel = FindOnPanel<CControlClient_vst2>(hosted.Editor());
    ASSERT_NE(panel, nullptr);
    Settle(hosted);
  }
  // The editor window's pixel, in its coordinates.
  std::uint32_t Shown(const std::vector<std::uint32_t>& shot, Point at) const {
    return shot[static_cast<std::size_t>(at.y) * kWidth + static_cast<std::size_t>(at.x)];
  }
  platform::ui::X11Backend& Backend() {
    return dynamic_cast<platform::ui::X11Backend&>(hosted.Editor().GetScreen()->GetBackend());
  }

  ui_test::XHost host{0, kWidth, kHeight};
  DemoEffect hosted{64, false};
  CControlClient_vst2* panel = nullptr;
};

TEST_F(HostedEditorX11Test, TheEditorShowsInItsWindowAndAMenuOverItShowsAboveIt) {
  Rect r;
  panel->GetWindowRect(&r);
  const Point origin = Backend().ScreenOrigin();
  r = r.Offset(-origin.x, -origin.y);
  ASSERT_EQ(r.Width(), 800);
  ASSERT_EQ(r.Height(), 107);
  std::vector<std::uint32_t> shot = host.Grab(Backend().WindowId(), kWidth, kHeight);
  EXPECT_EQ(Shown(shot, {r.left + 400, r.top + 50}), kEditorColour);
  EXPECT_EQ(Shown(shot, {r.left + 400, r.bottom + 20}), platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow)));

  platform::ui::Menu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(platform::ui::MF_STRING, 1, "Over the editor");
  menu.TrackPopupMenu(platform::ui::TPM_LEFTALIGN, origin.x + r.left + 100, origin.y + r.top + 20, panel);
  Settle(hosted);
  const Rect area = hosted.Editor().GetScreen()->Popups().back()->Area();
  shot = host.Grab(Backend().WindowId(), kWidth, kHeight);
  const platform::gfx::Bitmap& buffer = *hosted.Editor().GetScreen()->Buffer();
  int differing = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) differing += Shown(shot, {x, y}) != buffer.Pixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0) << "the menu's pixels, not the editor's";
  EXPECT_EQ(Shown(shot, {r.right - 20, r.top + 50}), kEditorColour) << "the editor beside the menu";
}

TEST_F(HostedEditorX11Test, AHostThatDestroysItsWindowFirstEndsTheEditorWithoutAnError) {
  ui_test::XHost::CountErrors();
  const int before = ui_test::XHost::ErrorsSeen();
  host.DestroyParent();
  // The editor closes itself once it sees its window gone, the plug-in's editor first.
  Settle(hosted);
  hosted.Dispatch(effEditClose);
  EXPECT_EQ(ui_test::XHost::ErrorsSeen(), before) << "the plug-in's failing close reached no handler";
  EXPECT_EQ(platform::ui::X11Backend::Connections(), 0);
}

}  // namespace
}  // namespace effect_test
