// ovpack against a real built plug-in library: the copy carries the project scrambled, stays
// loadable, replaces an older note, and every failure is reported with no output left behind.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/project_scramble.h"
#include "ovpack/pack.h"
#include "plugin/embedded_project.h"
#include "tools/ovpack/scratch_folder.h"

namespace ovpack_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kLibrary = OV_TEST_GENERATOR;
// Odd and even bytes, so that the scrambling's three-byte steps show.
const Bytes kProject{0x01, 0x02, 0x03, 0x04, 0xff, 0x00, 0x80, 0x81, 0x7e, 'O', 'V', '1'};

Bytes Descrambled(Bytes bytes) {
  DescrambleBuffer(bytes);
  return bytes;
}

TEST(PackLibrary, TheCopyCarriesTheScrambledProjectAndStillLoads) {
  ScratchFolder scratch;
  const std::string packed = scratch.Path("Pad.so");
  ovpack::PackLibrary(kLibrary, scratch.Write("Pad.ovp", kProject), packed);

  const auto note = plugin::ReadProjectNote(packed);
  ASSERT_TRUE(note.has_value());
  EXPECT_NE(*note, kProject);
  EXPECT_EQ(Descrambled(*note), kProject);
  EXPECT_EQ(plugin::ReadProjectNote(kLibrary), std::nullopt) << "the library itself changed";

  void* handle = ::dlopen(packed.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(handle, "VSTPluginMain"), nullptr);
  ::dlclose(handle);
}

TEST(PackLibrary, PackingAPackedLibraryReplacesItsProject) {
  ScratchFolder scratch;
  const Bytes second{'s', 'e', 'c', 'o', 'n', 'd'};
  ovpack::PackLibrary(kLibrary, scratch.Write("first.ovp", kProject), scratch.Path("first.so"));
  ovpack::PackLibrary(scratch.Path("first.so"), scratch.Write("second.ovp", second),
                      scratch.Path("second.so"));
  const auto note = plugin::ReadProjectNote(scratch.Path("second.so"));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(Descrambled(*note), second);
}

// The test library is built with debug information, as every tree builds it.
TEST(PackLibrary, TheCopyDropsTheDebugInformationUnlessAskedToKeepIt) {
  ScratchFolder scratch;
  const std::string project = scratch.Write("Pad.ovp", kProject);
  ovpack::PackLibrary(kLibrary, project, scratch.Path("installed.so"));
  ovpack::PackLibrary(kLibrary, project, scratch.Path("debug.so"), ovpack::DebugInfo::kKeep);

  const auto installed = std::filesystem::file_size(scratch.Path("installed.so"));
  EXPECT_LT(installed, std::filesystem::file_size(kLibrary));
  EXPECT_GE(std::filesystem::file_size(scratch.Path("debug.so")), std::filesystem::file_size(kLibrary));
  const auto note = plugin::ReadProjectNote(scratch.Path("installed.so"));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(Descrambled(*note), kProject);
}

TEST(RunOvpack, WritesTheOutputAndSaysNothing) {
  ScratchFolder scratch;
  const std::string project = scratch.Write("Pad.ovp", kProject);
  const std::string output = scratch.Path("Pad.so");
  const char* argv[] = {"ovpack", kLibrary.c_str(), project.c_str(), output.c_str()};
  std::ostringstream messages;
  EXPECT_EQ(ovpack::RunOvpack(4, argv, messages), 0);
  EXPECT_EQ(messages.str(), "");
  EXPECT_TRUE(plugin::ReadProjectNote(output).has_value());

  const std::string kept = scratch.Path("Kept.so");
  const char* keepArgv[] = {"ovpack", "--keep-debug", kLibrary.c_str(), project.c_str(), kept.c_str()};
  EXPECT_EQ(ovpack::RunOvpack(5, keepArgv, messages), 0);
  EXPECT_EQ(messages.str(), "");
  EXPECT_GT(std::filesystem::file_size(kept), std::filesystem::file_size(output));
}

TEST(RunOvpack, EveryFailureExitsNonZeroWithAMessageAndNoOutput) {
  ScratchFolder scratch;
  const std::string project = scratch.Write("Pad.ovp", kProject);
  const std::string library = scratch.Path("Lib.so");
  std::filesystem::copy_file(kLibrary, library);
  const std::string damaged = scratch.Path("Damaged.so");
  std::filesystem::copy_file(kLibrary, damaged);
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 1);
  const std::string output = scratch.Path("Out.so");

  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {"too few arguments", {library, project}, 2, "usage: ovpack [--keep-debug] <library.so> <project file> <output.so>"},
      {"option without files", {"--keep-debug", library, project}, 2, "usage:"},
      {"too many arguments", {library, project, output, output}, 2, "usage:"},
      {"missing project", {library, scratch.Path("None.ovp"), output}, 1, "cannot read the project file"},
      {"project is a folder", {library, scratch.Folder(), output}, 1, "cannot read the project file"},
      {"missing library", {scratch.Path("None.so"), project, output}, 1, "cannot use the library"},
      {"library is no ELF file", {project, project, output}, 1, "not an ELF file"},
      {"damaged library", {damaged, project, output}, 1, "damaged library file"},
      {"output is the library", {library, project, library}, 1, "another file than the library"},
      {"output folder missing", {library, project, scratch.Path("none/Out.so")}, 1, "objcopy failed"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"ovpack"};
    for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
    std::ostringstream messages;
    EXPECT_EQ(ovpack::RunOvpack(static_cast<int>(argv.size()), argv.data(), messages), c.exitCode) << c.name;
    EXPECT_NE(messages.str().find(c.message), std::string::npos) << c.name << ": " << messages.str();
    EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
  }
  EXPECT_EQ(std::filesystem::file_size(library), std::filesystem::file_size(kLibrary))
      << "a failure touched the library";
}

}  // namespace
}  // namespace ovpack_test
