// The plugs a document gives a module with auto-duplicated plugs: the plugs declared before the
// repeated one, then that many copies of the repeated declaration.
#pragma once

#include <vector>

#include "engine/module_document.h"

namespace signal_test {

struct FixedPlug {
  plug_direction direction;
  plug_datatype datatype = PT_AUDIO;
  int flags = 0;
};

inline std::vector<DocumentPlugView> RepeatedPlugs(const std::vector<FixedPlug>& fixed, int index,
                                                   plug_direction direction, int flags, int count) {
  std::vector<DocumentPlugView> plugs;
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    DocumentPlugView plug;
    plug.direction = fixed[i].direction;
    plug.datatype = fixed[i].datatype;
    plug.flags = fixed[i].flags;
    plug.plug_index = static_cast<int>(i);
    plugs.push_back(plug);
  }
  for (int i = 0; i < count; ++i) {
    DocumentPlugView plug;
    plug.direction = direction;
    plug.flags = flags;
    plug.plug_index = index;
    plugs.push_back(plug);
  }
  return plugs;
}

}  // namespace signal_test
