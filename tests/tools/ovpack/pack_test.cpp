// ovpack against a real built plug-in library: the copy carries the project scrambled, stays
// loadable, replaces an older note, and every failure is reported with no output left behind.
#include <dlfcn.h>
#include <elf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/project_scramble.h"
#include "ovpack/pack.h"
#include "plugin/embedded_project.h"
#include "tools/ovpack/scratch_folder.h"

namespace ovpack_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The path comes from the build. The tests use this library as input and compare against it later,
// so it must not be written to; the failure test works on a copy.
const std::string kLibrary = OV_TEST_GENERATOR;
// Odd and even bytes, so that the scrambling's three-byte steps show.
const Bytes kPackedProject{0x01, 0x02, 0x03, 0x04, 0xff, 0x00, 0x80, 0x81, 0x7e, 'O', 'V', '1'};

// Takes its argument by value because DescrambleBuffer works in place; the caller's note stays
// scrambled.
Bytes Descrambled(Bytes bytes) {
  DescrambleBuffer(bytes);
  return bytes;
}

// The bytes of the library's ".debug_" sections: the test's own reading of the section table.
std::uint64_t DebugBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Elf64_Ehdr header;
  // An EXPECT and not an ASSERT, since GoogleTest's fatal assertions need a function that returns
  // void.
  EXPECT_GE(file.size(), sizeof header);
  std::memcpy(&header, file.data(), sizeof header);
  // Copies the entry out instead of casting the pointer, because bytes in the vector need not be
  // aligned for an Elf64_Shdr.
  const auto section = [&](std::size_t i) {
    Elf64_Shdr entry;
    std::memcpy(&entry, file.data() + header.e_shoff + i * sizeof entry, sizeof entry);
    return entry;
  };
  EXPECT_LE(header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr), file.size());
  // Section names are offsets into this section's bytes, so it has to be looked up before the
  // loop.
  const Elf64_Shdr names = section(header.e_shstrndx);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr entry = section(i);
    const char* name = reinterpret_cast<const char*>(file.data() + names.sh_offset + entry.sh_name);
    // Seven characters are the length of ".debug_", which makes this a prefix test: ".debug_info"
    // and ".debug_line" both count.
    if (std::strncmp(name, ".debug_", 7) == 0) bytes += entry.sh_size;
  }
  return bytes;
}

TEST(PackLibrary, TheCopyCarriesTheScrambledProjectAndStillLoads) {
  ScratchFolder scratch;
  const std::string packed = scratch.Path("Pad.so");
  ovpack::PackLibrary(kLibrary, scratch.Write("Pad.ovp", kPackedProject), packed);

  const auto note = plugin::ReadProjectNote(packed);
  ASSERT_TRUE(note.has_value());
  // Both checks are needed: this one shows that the project is not stored in plain form, the next
  // that descrambling restores it exactly.
  EXPECT_NE(*note, kPackedProject);
  EXPECT_EQ(Descrambled(*note), kPackedProject);
  EXPECT_EQ(plugin::ReadProjectNote(kLibrary), std::nullopt) << "the library itself changed";

  // RTLD_NOW resolves the undefined symbols at load time, so a copy whose dynamic linking was
  // broken fails here instead of at some later call.
  void* handle = ::dlopen(packed.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  // Finding the entry point shows that the dynamic symbols survived the packing.
  EXPECT_NE(::dlsym(handle, "VSTPluginMain"), nullptr);
  ::dlclose(handle);
}

TEST(PackLibrary, PackingAPackedLibraryReplacesItsProject) {
  ScratchFolder scratch;
  const Bytes second{'s', 'e', 'c', 'o', 'n', 'd'};
  ovpack::PackLibrary(kLibrary, scratch.Write("first.ovp", kPackedProject), scratch.Path("first.so"));
  // The input is the first output, which already holds a note. Reading back the second project
  // shows that the old note is not the one found.
  ovpack::PackLibrary(scratch.Path("first.so"), scratch.Write("second.ovp", second),
                      scratch.Path("second.so"));
  const auto note = plugin::ReadProjectNote(scratch.Path("second.so"));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(Descrambled(*note), second);
}

// The kept copy holds exactly the library's debug sections (none in a Release tree); the installed
// one none, and no static symbol table either, so it is smaller.
TEST(PackLibrary, TheCopyDropsTheDebugInformationUnlessAskedToKeepIt) {
  ScratchFolder scratch;
  const std::string project = scratch.Write("Pad.ovp", kPackedProject);
  ovpack::PackLibrary(kLibrary, project, scratch.Path("installed.so"));
  // The call above leaves out the last argument, so it also pins down the default: debug
  // information is dropped unless kKeep is given.
  ovpack::PackLibrary(kLibrary, project, scratch.Path("debug.so"), ovpack::DebugInfo::kKeep);

  EXPECT_EQ(DebugBytes(scratch.Path("installed.so")), 0u);
  // Compares with the library's own total rather than a fixed number, so it also holds where that
  // total is 0.
  EXPECT_EQ(DebugBytes(scratch.Path("debug.so")), DebugBytes(kLibrary));
  EXPECT_LT(std::filesystem::file_size(scratch.Path("installed.so")), std::filesystem::file_size(kLibrary));
  // Dropping sections must not take the note along, so the smaller copy is read back as well.
  const auto note = plugin::ReadProjectNote(scratch.Path("installed.so"));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(Descrambled(*note), kPackedProject);
}

TEST(RunOvpack, WritesTheOutputAndSaysNothing) {
  ScratchFolder scratch;
  const std::string project = scratch.Write("Pad.ovp", kPackedProject);
  const std::string output = scratch.Path("Pad.so");
  // The first entry is the program's name, which makes the count 4 for three paths. The array
  // holds pointers into the strings above, so they must outlive the call.
  const char* argv[] = {"ovpack", kLibrary.c_str(), project.c_str(), output.c_str()};
  std::ostringstream messages;
  EXPECT_EQ(ovpack::RunOvpack(4, argv, messages), 0);
  EXPECT_EQ(messages.str(), "");
  EXPECT_TRUE(plugin::ReadProjectNote(output).has_value());

  const std::string kept = scratch.Path("Kept.so");
  // The option comes before the paths and raises the count to 5.
  const char* keepArgv[] = {"ovpack", "--keep-debug", kLibrary.c_str(), project.c_str(), kept.c_str()};
  EXPECT_EQ(ovpack::RunOvpack(5, keepArgv, messages), 0);
  EXPECT_EQ(messages.str(), "");
  EXPECT_GT(std::filesystem::file_size(kept), std::filesystem::file_size(output));
}

TEST(RunOvpack, EveryFailureExitsNonZeroWithAMessageAndNoOutput) {
  ScratchFolder scratch;
  const std::string project = scratch.Write("Pad.ovp", kPackedProject);
  // A copy, because one case names this library as its own output and a faulty run could overwrite
  // it.
  const std::string library = scratch.Path("Lib.so");
  std::filesystem::copy_file(kLibrary, library);
  const std::string damaged = scratch.Path("Damaged.so");
  std::filesystem::copy_file(kLibrary, damaged);
  // One byte less is enough to make the library count as damaged, while its start still reads as
  // ELF.
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 1);
  const std::string output = scratch.Path("Out.so");

  // Exit code 2 stands for wrong usage and 1 for work that failed. Counting arguments is not
  // enough: the option with two paths has as many as a valid plain call, and four paths as many as
  // a valid call with the option.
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
    // The pointers refer to the strings in the case table, which outlives the call.
    for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
    std::ostringstream messages;
    EXPECT_EQ(ovpack::RunOvpack(static_cast<int>(argv.size()), argv.data(), messages), c.exitCode) << c.name;
    EXPECT_NE(messages.str().find(c.message), std::string::npos) << c.name << ": " << messages.str();
    // The cases share this output path and nothing removes it in between, so a file left by one
    // case would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
  }
  // Compares sizes after all the cases, including the one that names the library as its output.
  EXPECT_EQ(std::filesystem::file_size(library), std::filesystem::file_size(kLibrary))
      << "a failure touched the library";
}

}  // namespace
}  // namespace ovpack_test
