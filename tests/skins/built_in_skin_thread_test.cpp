// Two plug-in instances on different host threads, one reading its project (whose containers
// take the process's skin) and one opening its editor (which asks for images): the built-in skin
// is made once and each image decoded once, and neither thread sees them half made.

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "app/document/project_fixture.h"
#include "platform/archive/archive.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

namespace skins_test {
namespace {

TEST(BuiltInSkinThreadTest, AProjectReadAndAnImageLookupMakeItOnce) {
  (void)SkinManager::Instance();  // the skin catalogue the containers ask, as at the plug-in's start
  std::latch start(2);
  SkinInfo* projectSkin = nullptr;
  std::shared_ptr<CAnimBitmap> projectImage;
  std::thread reader([&] {
    docbase_test::TestDocument fixture;
    const archive_test::Bytes bytes = docbase_test::EmptyProject({});
    platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
    start.arrive_and_wait();
    if (!fixture.document.ReadDocument(ar)) return;
    projectSkin = fixture.document.GetRootContainer()->GetSkin();
    if (projectSkin != nullptr) projectImage = projectSkin->GetImage("knob_med", 0);
  });
  std::shared_ptr<CAnimBitmap> editorImage;
  std::thread editor([&] {
    start.arrive_and_wait();
    SkinInfo& skin = SkinManager::BuiltInSkin();
    editorImage = skin.GetImage("knob_med", 0);
    (void)skin.GetImage("background", 0);
    (void)skin.FindFont("panel_group");
  });
  reader.join();
  editor.join();
  EXPECT_EQ(projectSkin, &SkinManager::BuiltInSkin());
  ASSERT_NE(editorImage, nullptr);
  EXPECT_EQ(projectImage, editorImage) << "one decode for both";
  EXPECT_EQ(editorImage->GetLastFrameIndex(), 63);
}

}  // namespace
}  // namespace skins_test
