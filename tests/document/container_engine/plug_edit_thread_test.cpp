// A running module's plug values edited in the document while the audio thread processes blocks
// and the module reads them: every value reaches the engine whole, the text without being
// rewritten under its reader, the fixed audio value and an output's own value without a block
// changing under the module that reads it. The ThreadSanitizer tree builds and runs this.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/container.h"
#include "document/plug.h"
#include "engine/ug_container.h"
#include "registry/module_class_binding.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"
#include "running_document.h"

namespace {

using container_engine_test::kHostBlock;

constexpr const char* kEditedType = "Plug Edit Module";

// Every text written is one letter repeated: a torn or freed read shows as a mix.
std::string TextFor(int edit) { return std::string(static_cast<std::size_t>(4 + edit % 200), static_cast<char>('a' + edit % 26)); }

bool IsWhole(const std::string& text) { return std::all_of(text.begin(), text.end(), [&](char c) { return c == text.front(); }); }

// Reads every value it is given on the audio thread: at each change, and its audio input's
// samples in every slice. An output holds a value of its own.
class EditedModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<EditedModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&level_, "Level", DR_IN, PT_FLOAT, "0", "", 0, "");
    declarations.emplace_back(&mode_, "Mode", DR_IN, PT_ENUM, "0", "range 0,1000", 0, "");
    declarations.emplace_back(&time_, "Time", DR_IN, PT_DOUBLE, "0", "", 0, "");
    declarations.emplace_back(&on_, "On", DR_PARAMETER, PT_BOOL, "0", "", 0, "");
    declarations.emplace_back(&name_, "Name", DR_IN, PT_TEXT, "", "", 0, "");
    declarations.emplace_back(nullptr, "Audio", DR_IN, PT_AUDIO, "0", "", 0, "", &audio_);
    declarations.emplace_back(nullptr, "Held", DR_OUT, PT_AUDIO, "0", "", io_flags::kOwnValue, "");
  }
  void Open() override {
    ug_base::Open();
    SetProcessRoutine(&EditedModule::Read);
  }
  void HandlePlugState(sample_clock, connector&, state_type) override {
    if (!IsWhole(name_)) ++faults;
    seen_level = level_;
    seen_mode = mode_;
    seen_time = time_;
    seen_on = on_;
    seen_name_size = name_.size();
  }

  std::atomic<int> faults{0};
  std::atomic<float> seen_level{0.0f};
  std::atomic<int> seen_mode{0};
  std::atomic<double> seen_time{0.0};
  std::atomic<bool> seen_on{false};
  std::atomic<std::size_t> seen_name_size{0};
  std::atomic<float> seen_sample{0.0f};

 private:
  // A slice whose samples differ had its block refilled while it was read.
  void Read(int offset, int count) {
    if (audio_ == nullptr) return;
    const float* from = audio_ + offset;
    if (std::any_of(from, from + count, [&](float sample) { return sample != from[0]; })) ++faults;
    seen_sample = from[0];
  }

  float level_ = 0.0f;
  short mode_ = 0;
  double time_ = 0.0;
  bool on_ = false;
  std::string name_;
  float* audio_ = nullptr;
};

TEST(PlugEditThreads, EditsReachTheRunningModuleWhole) {
  ModuleRegistry::Instance().RegisterModule(
      std::make_unique<Module_Info>(kEditedType, "", 0, 0, nullptr, &MakeEngineObject<EditedModule>, 0x100, -1));
  container_engine_test::RunningDocument document;
  std::unique_ptr<CContainer> root(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  root->SetDocument(&document);
  // edited gets fixed values; its own output feeds the reader's audio input.
  CUG& edited = dynamic_cast<CUG&>(root->AddObject(CDocOb::CreateByName(kEditedType)));
  CUG& reader = dynamic_cast<CUG&>(root->AddObject(CDocOb::CreateByName(kEditedType)));
  ASSERT_NE(root->Connect(edited.GetPlug("Held"), reader.GetPlug("Audio")), nullptr);

  std::unique_ptr<ug_base> engine = root->CreateEngineObject();
  root->FinishEngineBuild();
  document.master.Start(dynamic_cast<ug_container&>(*engine));
  document.master.SetRunning(true);
  auto& editedEngine = dynamic_cast<EditedModule&>(*edited.GetEngineObject());
  auto& readerEngine = dynamic_cast<EditedModule&>(*reader.GetEngineObject());

  std::atomic<bool> playing{true};
  std::atomic<bool> started{false};
  std::thread audio([&] {
    while (playing.load()) {
      document.master.ProcessBlock(kHostBlock);
      started.store(true);
    }
  });
  while (!started.load()) std::this_thread::yield();
  constexpr int kEdits = 2000;
  for (int edit = 0; edit < kEdits; ++edit) {
    const std::string number = std::to_string(edit % 1000);
    for (const char* name : {"Level", "Mode", "Time", "Audio", "Held"}) edited.GetPlug(name)->SetValueText(number);
    edited.GetPlug("On")->SetValueText(edit % 2 != 0 ? "1" : "0");
    edited.GetPlug("Name")->SetValueText(TextFor(edit));
  }
  playing = false;
  audio.join();
  // The last notices, some of which waited beside the full ring for the window thread's idle.
  for (int block = 0; block < 3; ++block) {
    document.master.ProcessBlock(kHostBlock);
    document.master.FlushUiNotifications();
  }
  document.master.SetRunning(false);

  EXPECT_EQ(editedEngine.faults.load(), 0);
  EXPECT_EQ(readerEngine.faults.load(), 0);
  const int last = (kEdits - 1) % 1000;
  EXPECT_EQ(editedEngine.seen_level.load(), static_cast<float>(last));
  EXPECT_EQ(editedEngine.seen_mode.load(), last);
  EXPECT_EQ(editedEngine.seen_time.load(), static_cast<double>(last));
  EXPECT_TRUE(editedEngine.seen_on.load());
  EXPECT_EQ(editedEngine.seen_name_size.load(), TextFor(kEdits - 1).size());
  EXPECT_FLOAT_EQ(editedEngine.seen_sample.load(), static_cast<float>(last) * 0.1f);
  EXPECT_FLOAT_EQ(readerEngine.seen_sample.load(), static_cast<float>(last) * 0.1f);
  engine.reset();
}

}  // namespace
