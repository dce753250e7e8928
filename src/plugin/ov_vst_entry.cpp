// The library's entry point: an effect for the host, or none when the project cannot run.
#include <memory>

#include "platform/vst/plugin_entry.h"
#include "plugin/ov_vst.h"

namespace {

AudioEffect* CreateOrvantaEffect(audioMasterCallback host) {
  bool failed = false;
  auto effect = std::make_unique<OvVst>(host, failed);
  return failed ? nullptr : effect.release();
}

}  // namespace

OV_VST_PLUGIN_ENTRY(CreateOrvantaEffect)
