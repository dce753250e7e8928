// Every registered module type, in a project of its own, with one plug's stored index damaged
// at a time (out of range, a repeat of another plug's, and 0xFFFF): the effect reads it, tells
// the user once that the module's plug list was repaired, and plays a second of blocks with a
// note. And the projects that once crashed the whole-path fuzzer. One program, so that the
// effect here is the only one reading the ".dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "document/plug_feature.h"
#include "platform/os/messages.h"
#include "plugin/effect/project_player.h"
#include "registry/module_info.h"

namespace effect_test {
namespace {

// One second of blocks at a small rate.
constexpr Playing kSecond{8000.0f, 128, 63};

int Repairs(const std::string& title) {
  const std::string expected = title + " : damaged plug list repaired";
  int repairs = 0;
  for (const platform::os::Message& message : platform::os::CapturedMessages()) repairs += message.text == expected;
  return repairs;
}

void EveryModuleTypeLoadsRepairedAndPlays() {
  int cases = 0;
  for (const std::string& type : ModuleTypeNames()) {
    SCOPED_TRACE(type);
    const std::unique_ptr<Project> project = OneModuleProject(type);
    CUG& module = *project->Main().Modules().front();
    const auto declarations = static_cast<int>(module.GetModuleType()->GetPlugDeclarations().size());
    const std::vector<std::unique_ptr<CPlug2>>& plugs = module.GetPlugs();
    for (std::size_t p = 0; p < plugs.size(); ++p) {
      CPlug2& plug = *plugs[p];
      // A feature plug's index counts features, not declarations.
      if (dynamic_cast<const CPlugFeature*>(&plug) != nullptr) continue;
      const CPlug2* other = plugs.size() > 1 ? plugs[p == 0 ? 1 : p - 1].get() : nullptr;
      std::vector<int> damaged{std::max(33, declarations), 0xFFFF};
      if (other != nullptr && other->GetPlugIndex() != plug.GetPlugIndex()) damaged.push_back(other->GetPlugIndex());
      for (const int index : damaged) {
        SCOPED_TRACE("plug " + std::to_string(p) + " stored as " + std::to_string(index));
        platform::os::ClearCapturedMessages();
        ASSERT_TRUE(PlayProject(project->BytesWithStoredIndex(plug, static_cast<std::int16_t>(index)), kSecond));
        // A stored index that a spare declaration takes stands for one more copy: nothing to drop.
        const bool dropped = !module.HasPlugDeclaration(static_cast<std::int16_t>(index)) ||
                             !module.IsSpareDeclaration(static_cast<std::int16_t>(index));
        EXPECT_EQ(Repairs(module.GetName()), dropped ? 1 : 0);
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 0);
}

// The inputs that once crashed the whole-path fuzzer, each kept as its seed (an "Inverter" behind
// a damaged wall that fed it a value of another data type, no buffer, say).
void FormerFuzzCrashesPlay() {
  for (const auto& entry : std::filesystem::directory_iterator(OV_PLAY_FUZZ_CRASHES)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> project((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(project.empty());
    EXPECT_TRUE(PlayProject(project, kSecond));
  }
}

TEST(DamagedPlugs, LoadRepairedAndPlay) {
  KeepMessagesQuiet();
  {
    SCOPED_TRACE("every module type");
    EveryModuleTypeLoadsRepairedAndPlays();
  }
  SCOPED_TRACE("former fuzz crashes");
  FormerFuzzCrashesPlay();
}

}  // namespace
}  // namespace effect_test
