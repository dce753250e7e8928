/*
 * Gives tests real files and a small real document to work on. MakeRoot comes first and ties a
 * root container to the document; AddModule then fills it, and ConnectAudio joins two of its
 * modules. A folder, module type or connection that cannot be had throws std::runtime_error, which
 * ends the test at its setup.
 */
#include "app/application/app_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "document/plug.h"
#include "registry/module_registry.h"

namespace app_test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ov_app_XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern + '/';
}

TempFolder::~TempFolder() {
  // The error_code overload reports failure without throwing, as a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Listing() const {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    entries.push_back(std::filesystem::relative(entry.path(), path_).string());
  }
  // Directory iteration has no fixed order, so tests can compare whole lists only after sorting.
  std::sort(entries.begin(), entries.end());
  return entries;
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void SetWriteTime(const std::string& path, std::int64_t seconds) {
  // Access and write time are both set. With AT_SYMLINK_NOFOLLOW a link gets the time itself and
  // its target keeps its own.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::int64_t Seconds(std::int64_t seconds) { return seconds * 1'000'000'000; }

std::unique_ptr<CContainer> MakeRoot(DocumentServices& document, const std::string& name) {
  std::unique_ptr<CDocOb> object(ModuleRegistry::Instance().CreateDocumentObject("Container"));
  std::unique_ptr<CContainer> root(dynamic_cast<CContainer*>(object.release()));
  if (root == nullptr) throw std::runtime_error("no Container type");
  root->SetDocument(&document);
  root->SetName(name);
  return root;
}

CUG& AddModule(CContainer& container, const char* type, const std::string& name) {
  std::unique_ptr<CDocOb> object(ModuleRegistry::Instance().CreateDocumentObject(type));
  // Checked before AddObject, so an unknown type leaves the container unchanged.
  if (dynamic_cast<CUG*>(object.get()) == nullptr) throw std::runtime_error(std::string("no type ") + type);
  CUG& module = dynamic_cast<CUG&>(container.AddObject(std::move(object)));
  module.SetName(name);
  return module;
}

void ConnectAudio(CUG& from, CUG& to) {
  CPlug2* out = from.FindPlug(DR_OUT, PT_AUDIO, 0);
  CPlug2* in = to.FindPlug(DR_IN, PT_AUDIO, 0);
  // The null checks come first, so ConnectTo is reached only with both plugs found.
  if (out == nullptr || in == nullptr || out->ConnectTo(in) == nullptr) {
    throw std::runtime_error("cannot connect " + from.GetName() + " to " + to.GetName());
  }
}

}  // namespace app_test
