/*
 * Builds the message of a load failure from its kind, path and detail, and keeps all three for
 * callers to query.
 */
#include "platform/vst/load_error.h"

namespace ov::vst {

namespace {

std::string describe(LoadFailure failure, const std::string& path, const std::string& detail) {
  switch (failure) {
    case LoadFailure::library:
      return "cannot load " + path + ": " + detail;
    case LoadFailure::entryPoint:
      return path + " exports no VST entry point";
    case LoadFailure::notAnEffect:
      return path + " gave no VST effect";
  }
  // Reached only by a value outside the enumeration.
  return path;
}

}  // namespace

LoadError::LoadError(LoadFailure failure, std::string path, std::string detail)
    : std::runtime_error(describe(failure, path, detail)),
      failure_(failure),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

}  // namespace ov::vst
