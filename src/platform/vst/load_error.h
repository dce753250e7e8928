// Why a plug-in library could not be brought up by the host side.
#pragma once

#include <stdexcept>
#include <string>

namespace ov::vst {

enum class LoadFailure {
  library,      // the file could not be loaded (detail: the loader's text)
  entryPoint,   // it exports neither "main" nor "VSTPluginMain"
  notAnEffect,  // the entry point gave no effect, or one without the 'VstP' magic
};

class LoadError : public std::runtime_error {
 public:
  LoadError(LoadFailure failure, std::string path, std::string detail = {});

  LoadFailure failure() const { return failure_; }
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  LoadFailure failure_;
  std::string path_;
  std::string detail_;
};

}  // namespace ov::vst
