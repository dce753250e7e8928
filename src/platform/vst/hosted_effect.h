// Host side of one plug-in instance: loads the library, brings up its effect and makes the thin
// calls into it. The plug-in's requests to its host reach handleHostCallback of the object that
// holds its effect, from whichever thread the plug-in makes them.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/vst/aeffect.h"
#include "platform/vst/load_error.h"
#include "platform/vst/plugin_library.h"

namespace ov::vst {

class HostedEffect {
 public:
  HostedEffect() = default;
  // Unloads; a derived class that answers callbacks unloads in its own destructor, so that the
  // plug-in's last requests still reach its answers.
  virtual ~HostedEffect();
  HostedEffect(const HostedEffect&) = delete;
  HostedEffect& operator=(const HostedEffect&) = delete;

  // Unloads what was loaded, then loads the library at path and calls its entry point. effOpen is
  // not sent: that is the caller's first call. Throws LoadError.
  void load(const std::string& path);
  // effClose (the plug-in deletes its effect), then the library is unloaded. The path stays.
  void unload() noexcept;

  bool isLoaded() const { return effect() != nullptr; }
  // Whether the loaded image is the file now at the path it was loaded from (PluginLibrary).
  bool isCurrentImage() const { return library_ != nullptr && library_->isImageOf(path_); }
  AEffect* effect() const { return effect_.load(); }
  const std::string& path() const { return path_; }

  // Each answers 0 and does nothing while no effect is loaded, or when the plug-in left that entry
  // of its record empty.
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  void process(float** inputs, float** outputs, VstInt32 sampleFrames);
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);
  void setParameter(VstInt32 index, float value);
  float getParameter(VstInt32 index);

  // The callback handed to every plug-in's entry point.
  static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                void* ptr, float opt);

 protected:
  // One request of this object's plug-in. The default answers audioMasterVersion with 2300 and
  // everything else with 0.
  virtual VstIntPtr handleHostCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                       float opt);

 private:
  std::unique_ptr<PluginLibrary> library_;
  std::atomic<AEffect*> effect_{nullptr};
  std::optional<std::size_t> slot_;  // in the host registry while loading or loaded
  std::string path_;
};

}  // namespace ov::vst
