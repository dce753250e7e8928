// Points the sound library at a configuration of the test's own (ALSA_CONFIG_PATH) while it
// lives, in place of the tests' silent default device.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace os_test {

class SoundConfiguration {
 public:
  explicit SoundConfiguration(const std::string& path) {
    if (const char* old = std::getenv(kVariable)) old_ = old;
    ::setenv(kVariable, path.c_str(), 1);
  }
  ~SoundConfiguration() {
    if (old_) {
      ::setenv(kVariable, old_->c_str(), 1);
    } else {
      ::unsetenv(kVariable);
    }
  }
  SoundConfiguration(const SoundConfiguration&) = delete;
  SoundConfiguration& operator=(const SoundConfiguration&) = delete;

  // A default device that writes the bytes it is given, as they are, to the file.
  static std::string FileDevice(const std::string& file) {
    return "pcm.!default { type file slave.pcm { type null } file \"" + file + "\" format \"raw\" }\n";
  }

 private:
  static constexpr const char* kVariable = "ALSA_CONFIG_PATH";
  std::optional<std::string> old_;
};

}  // namespace os_test
