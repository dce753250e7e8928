// Two instances' engines copy a library module for their voices on threads of their own at once,
// as hosts build instances: the library's "main" need not be re-entrant, and each copy must keep
// a record and a listed slot of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hosting/gain_library.h"
#include "hosting/module_info_plugin.h"
#include "hosting/plugin_wrapper_list.h"
#include "hosting/ug_plugin.h"
#include "support/engine_bench.h"

namespace {

constexpr int kInstances = 2;
constexpr int kVoices = 32;

TEST(ModuleLibraryThreadsTest, VoiceCopiesMadeAtOnceEachKeepARecordAndASlot) {
  Module_Info_Plugin type(hosting_test::Fixture("gain"), "gain", "", 0x100, 0);
  std::vector<std::unique_ptr<engine_test::EngineBench>> benches;
  std::vector<ug_plugin*> originals;
  for (int i = 0; i < kInstances; ++i) {
    benches.push_back(std::make_unique<engine_test::EngineBench>());
    originals.push_back(&static_cast<ug_plugin&>(benches.back()->AddMade(type.CreateEngineObject())));
  }

  std::vector<std::vector<std::unique_ptr<ug_base>>> copies(kInstances);
  std::latch start(kInstances);
  std::vector<std::thread> threads;
  for (int i = 0; i < kInstances; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      for (int voice = 0; voice < kVoices; ++voice) copies[i].push_back(originals[i]->Clone());
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::set<const plugin_description*> records;
  for (const auto& instance : copies) {
    for (const auto& copy : instance) {
      ASSERT_NE(copy, nullptr);
      auto& object = static_cast<ug_plugin&>(*copy);
      // The host's calls for the record reach this copy: it holds its slot and the record is its own.
      EXPECT_EQ(Plugin_Wrapper_List2::Instance().Find(object.GetRecord()), &object);
      records.insert(object.GetRecord());
    }
  }
  EXPECT_EQ(records.size(), std::size_t{kInstances * kVoices});
}

// One instance reloads the library while another makes engine objects of its type and calls
// into them: the check that no object holds the library and the free are one step under the
// library lock, so an object is never made between them and never runs an unloaded library.
TEST(ModuleLibraryThreadsTest, AReloadNeverFreesTheLibraryUnderAnObjectMadeMeanwhile) {
  constexpr int kRounds = 300;
  Module_Info_Plugin type(hosting_test::Fixture("gain"), "gain", "", 0x100, 0);
  std::latch start(2);
  std::atomic<bool> made_all{false};
  int answered = 0;
  std::thread reloading([&] {
    start.arrive_and_wait();
    while (!made_all.load()) type.Reload();
  });
  std::thread making([&] {
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      std::unique_ptr<ug_base> made = type.CreateEngineObject();
      if (made == nullptr) continue;
      module_properties properties{};
      static_cast<ug_plugin&>(*made).Dispatch(OVP_GET_PROPERTIES, 0, 0, &properties);
      answered += properties.id != nullptr && std::string(properties.id) == "ovtest.gain" ? 1 : 0;
    }
    made_all.store(true);
  });
  making.join();
  reloading.join();
  EXPECT_EQ(answered, kRounds) << "every object made runs on a loaded library";
  EXPECT_TRUE(type.Reload()) << "free again once the objects are gone";
  EXPECT_EQ(type.GetUniqueName(), "ovtest.gain");
}

// One instance destroys an engine object of one type (which leaves the list without the library
// lock) while another lists an object of another type (under the lock, as making one does): the
// freed slot that the new object takes never loses the new object's type, or a reload would free
// the library under it.
TEST(ModuleLibraryThreadsTest, ASlotTakenWhileAnotherIsClearedKeepsItsType) {
  constexpr int kRounds = 2000000;
  Plugin_Wrapper_List2& list = Plugin_Wrapper_List2::Instance();
  std::mutex library_lock;  // what making an engine object holds over its Add
  std::latch start(2);
  int lost = 0;
  // Lists and removes an object of the type, round after round; with counted, also looks for its
  // type in between.
  const auto list_and_remove = [&](Module_Info_Plugin& type, bool counted) {
    ug_plugin object;
    object.SetModuleType(&type);
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      {
        const std::lock_guard lock(library_lock);
        ASSERT_TRUE(list.Add(&object));
      }
      if (counted && !list.HoldsType(&type)) ++lost;
      list.Remove(&object);
    }
  };
  Module_Info_Plugin leaving_type(hosting_test::Fixture("gain"), "gain", "", 0x100, 0);
  Module_Info_Plugin listed_type(hosting_test::Fixture("gain"), "gain", "", 0x100, 0);
  std::thread leaving([&] { list_and_remove(leaving_type, false); });
  std::thread listing([&] { list_and_remove(listed_type, true); });
  leaving.join();
  listing.join();
  EXPECT_EQ(lost, 0) << "of " << kRounds << " objects listed";
}

}  // namespace
