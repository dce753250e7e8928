// A root container for engines built by hand: it owns its modules, holds their fixed values in
// an IO module and connects plugs directly (no adders, no voices).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/engine_container.h"
#include "engine/ug_base.h"

namespace engine_test {

// A connection as the container makes one between single sources and inputs.
void ConnectDirect(UPlug& source, UPlug& destination);

// The IO module of a container: holds the fixed values of its children.
class IoModule : public ug_base {
 public:
  IoModule() { SetFlags(ug_flags::kIoModule | ug_flags::kVoiceBarrier); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<IoModule>(); }
};

// Opens its children in ascending sort order (what is fed opens before its sources) and leaves
// the run list at its first slice.
class TestContainer : public ug_base, public EngineContainer {
 public:
  TestContainer();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TestContainer>(); }
  void Open() override;
  ug_base& GetIOModule() override;
  void Connect(UPlug& source, UPlug& destination) override { ConnectDirect(source, destination); }
  // Records the switch instead: the container has no voices.
  void SendProgramChange(const EngineContainer& target, int program) override {
    program_changes_.push_back({&target, program});
  }

  // Gives the module the container's master, builds its declared plugs and buffers.
  template <class Module, class... Args>
  Module& Add(int sort_order, Args&&... args) {
    auto module = std::make_unique<Module>(std::forward<Args>(args)...);
    Module& added = *module;
    AddChild(std::move(module), sort_order);
    added.BuildDeclaredPlugs();
    added.CreateBuffers();
    return added;
  }
  // Adopts the module without building its plugs.
  void AddChild(std::unique_ptr<ug_base> module, int sort_order);
  const std::vector<std::unique_ptr<ug_base>>& GetChildren() const { return children_; }
  struct ProgramChange {
    const EngineContainer* target;
    int program;
    bool operator==(const ProgramChange&) const = default;
  };
  const std::vector<ProgramChange>& GetProgramChanges() const { return program_changes_; }

 private:
  std::vector<std::unique_ptr<ug_base>> children_;
  IoModule* io_module_ = nullptr;
  std::vector<ProgramChange> program_changes_;
};

}  // namespace engine_test
