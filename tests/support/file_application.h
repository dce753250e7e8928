// An application whose modules find files: disk files in one folder (or at absolute paths) and
// the project's embedded files, as memory views, by file name regardless of case.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_file.h"
#include "platform/os/paths.h"
#include "support/fake_application.h"

namespace engine_test {

class FileApplication : public FakeApplication {
 public:
  std::string MakeFullPath(const std::string& name, const std::string& extension) const override {
    const std::string named = FakeApplication::MakeFullPath(name, extension);
    return platform::os::IsAbsolutePath(named) ? named : folder + "/" + named;
  }
  std::unique_ptr<DataFile> OpenDataFile(std::string_view name, std::string_view extension) const override {
    const std::string path = MakeFullPath(std::string(name), std::string(extension));
    if (std::unique_ptr<DataFile> file = OpenDiskFile(platform::os::ToNativePath(path))) return file;
    for (const auto& [stored, bytes] : embedded) {
      if (platform::os::EqualsIgnoringCase(stored, platform::os::FileNamePart(path))) {
        return MakeMemoryFile(bytes, stored);
      }
    }
    return nullptr;
  }

  std::string folder = ".";
  std::map<std::string, std::vector<std::uint8_t>> embedded;
};

}  // namespace engine_test
