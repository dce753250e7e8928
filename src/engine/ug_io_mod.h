// "IO Mod": a container's inside face. Its pass-through plugs are the partners of the container's
// own plugs until the walls are dissolved, and it holds the fixed values (UParameter) of the
// container's children's unconnected inputs.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

// The flags of the spare plug that containers and their IO modules declare: duplicated for each
// connection on the document side, never an engine plug of a module the engine makes.
inline constexpr int kContainerSpareFlags = 0x4C;

class ug_io_mod : public ug_base {
 public:
  ug_io_mod() { SetFlags(ug_flags::kIoModule | ug_flags::kVoiceBarrier); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_io_mod>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Spare", DR_CONTAINER_IO, PT_AUDIO, "0", "",
                              kContainerSpareFlags,
                              "Connection to modules outside (at higher level of structure)");
  }
};
