// Two plug-in instances reading their projects on different host threads share the process's
// skin manager: their skin lists and lookups must not race.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

namespace skins_test {
namespace {

TEST(SkinThreadTest, ConcurrentDocumentsShareOneManager) {
  SkinManager manager;
  constexpr int kSkinsPerDocument = 50;
  const auto readDocument = [&manager](char prefix) {
    const DocumentVersionScope scope(kCurrentDocumentVersion);
    for (int i = 0; i < kSkinsPerDocument; ++i) {
      const archive_test::Bytes bytes = archive_test::Bytes().I32(1).ShortText(prefix + std::to_string(i)).U16(0).U16(0);
      platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
      manager.LoadSkins(ar);
      (void)manager.GetSkin("default");
      (void)manager.GetSkinName(manager.GetSkinCount() - 1);
    }
  };
  std::thread first(readDocument, 'a');
  std::thread second(readDocument, 'b');
  first.join();
  second.join();
  EXPECT_EQ(manager.GetSkinCount(), 2 * kSkinsPerDocument);
}

}  // namespace
}  // namespace skins_test
