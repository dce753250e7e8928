// Program ("fxp") and bank ("fxb") files in chunk form, byte for byte.

#include "document/program_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/utility.h"
#include "document/cug_with_patches.h"
#include "document/document_fakes.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "support/file_size_limit.h"

namespace document_test {
namespace {

// Big-endian fields, as the file holds them.
struct BigEndian {
  std::vector<std::uint8_t> bytes;
  // Appends four bytes, high byte first, so I32(76) adds 0, 0, 0, 76. It returns the builder so
  // that a chain of calls reads in file order.
  BigEndian& I32(std::int32_t value) {
    std::uint8_t field[4];
    program_file::WriteBigEndian(field, value);
    bytes.insert(bytes.end(), field, field + 4);
    return *this;
  }
  // Adds neither a length nor a terminator, so a text shorter than its field needs Zeros after it.
  BigEndian& Chars(std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  BigEndian& Zeros(std::size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
  }
};

// A module with programs whose chunk is fixed, and which records what it is given.
class ChunkModule : public CUG_with_patches {
 public:
  explicit ChunkModule(std::int32_t id) : m_id(id) {}
  std::int32_t GetUniqueId() const override { return m_id; }
  std::int32_t GetVersion() const override { return 3; }
  std::string GetProgramName() const override { return name; }
  void SetProgramName(const std::string& text) override { name = text; }
  int GetProgramCount() const override { return 16; }
  // Hands out a pointer into chunk without copying, so the pointer holds until chunk is changed.
  // An empty chunk gives size 0, which a save takes as nothing to write.
  int GetChunk(const void** data, bool) override {
    *data = chunk.empty() ? nullptr : chunk.data();
    return static_cast<int>(chunk.size());
  }
  // Copies into received and leaves chunk alone, so a test can compare what was loaded with what
  // was saved even on the same module.
  int SetChunk(const void* data, int size, bool program) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    received.assign(bytes, bytes + size);
    receivedProgram = program;
    return 0;
  }
  // Counts finished loads, whether or not the file was accepted.
  void OnProgramsLoaded() override { ++loads; }

  std::string name;
  std::vector<std::uint8_t> chunk;
  std::vector<std::uint8_t> received;
  // A bank load leaves this at its starting value, so the bank tests check received as well to
  // show that SetChunk ran.
  bool receivedProgram = false;
  int loads = 0;

 private:
  std::int32_t m_id;
};

class ProgramFileTest : public ::testing::Test {
 protected:
  // The captured messages belong to the process, not to the fixture, so leftovers of an earlier
  // test are dropped before this one starts.
  ProgramFileTest() {
    platform::os::ClearCapturedMessages();
    std::filesystem::create_directories(folder);
  }
  // remove_all deletes symbolic links themselves and does not follow them, so a link to a device
  // does no harm here.
  ~ProgramFileTest() override { std::filesystem::remove_all(folder); }
  std::vector<std::uint8_t> Read(const std::string& path) { return platform::os::ReadFileBytes(path, 1 << 20); }
  // Puts bytes on disk without the save code under test. The temporary stream closes at the end of
  // the statement, so the file is complete when the next step reads it.
  void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Takes the messages: a call returns those since the last call and clears them. A test that
  // needs a list twice must keep the result.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const platform::os::Message& message : platform::os::CapturedMessages()) texts.push_back(message.text);
    platform::os::ClearCapturedMessages();
    return texts;
  }

  // The process id keeps test programs that run at the same time out of each other's folder. As a
  // member it is set before the constructor body creates the folder.
  const std::string folder = (std::filesystem::temp_directory_path() / ("ov_program_file_" + std::to_string(::getpid()))).string();
  const std::int32_t test = MakeFourCharCode("Test");
};

TEST_F(ProgramFileTest, ProgramFileByteForByte) {
  ChunkModule module(test);
  // Longer than the twenty bytes a save keeps, so that the cut shows in the file.
  module.name = "Twenty-five characters!!!";
  ASSERT_EQ(module.name.size(), 25u);
  module.chunk.assign(24, 0);
  // The bytes run from 1 to 24, all different and none zero, so a shifted, swapped or missing byte
  // shows.
  for (std::size_t i = 0; i < 24; ++i) module.chunk[i] = static_cast<std::uint8_t>(i + 1);
  const std::string path = folder + "/a.fxp";
  module.SaveChunkFile(true, path);
  BigEndian expected;
  // The 76 counts what follows the first eight bytes of an 84-byte file. "Test" is the module's id
  // and the 3 its GetVersion().
  expected.Chars("CcnK").I32(76).Chars("FPCh").I32(1).Chars("Test").I32(3).I32(1);
  // Twenty bytes of name and eight zeros fill the 28-byte name field, and the chunk's size ends
  // the header: 28 + 28 + 4 = 60 bytes, then 24 of chunk.
  expected.Chars("Twenty-five characte").Zeros(8).I32(24);
  expected.bytes.insert(expected.bytes.end(), module.chunk.begin(), module.chunk.end());
  const std::vector<std::uint8_t> written = Read(path);
  EXPECT_EQ(written.size(), 84u);
  EXPECT_EQ(written, expected.bytes);

  // A second module that starts empty, so whatever it holds afterwards came from the file.
  ChunkModule other(test);
  other.LoadProgramFile(true, path);
  EXPECT_EQ(other.name, "Twenty-five characte");
  EXPECT_EQ(other.received, module.chunk);
  EXPECT_TRUE(other.receivedProgram);
  EXPECT_EQ(other.loads, 1);
}

// The name field keeps whole characters: one that the twentieth byte would split is left out.
TEST_F(ProgramFileTest, TheStoredNameEndsBeforeACharacterItWouldSplit) {
  struct Case {
    const char* what;
    std::string name;
    std::string stored;
  };
  // C3 BC is one two-byte UTF-8 character. After 19 letters its second byte would be the 21st, so
  // both go; after 18 it fills bytes 19 and 20, and just the "x" is dropped. E9 followed by "x" is
  // not valid UTF-8, so it counts as a character by itself and stays as byte 20.
  const Case cases[] = {
      {"a character split", std::string(19, 'n') + "\xC3\xBC", std::string(19, 'n')},
      {"a character whole", std::string(18, 'n') + "\xC3\xBC" + "x", std::string(18, 'n') + "\xC3\xBC"},
      {"an 8-bit name", std::string(19, 'n') + "\xE9" + "x", std::string(19, 'n') + "\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChunkModule module(test);
    module.name = c.name;
    // The content does not matter, but an empty chunk would write no file.
    module.chunk.assign(4, 1);
    const std::string path = folder + "/named.fxp";
    module.SaveChunkFile(true, path);
    const std::vector<std::uint8_t> written = Read(path);
    // The field is cut out by iterators below, so a shorter file has to stop the test here.
    ASSERT_GE(written.size(), program_file::kNameOffset + program_file::kNameFieldSize);
    const std::string field(written.begin() + program_file::kNameOffset,
                            written.begin() + program_file::kNameOffset + program_file::kNameFieldSize);
    // c_str() ends the comparison at the first zero, which leaves the padding out.
    EXPECT_EQ(std::string(field.c_str()), c.stored);
  }
}

TEST_F(ProgramFileTest, BankFileRoundTrip) {
  ChunkModule module(test);
  module.chunk = {9, 8, 7};
  const std::string path = folder + "/a.fxb";
  module.SaveChunkFile(false, path);
  const std::vector<std::uint8_t> written = Read(path);
  // A bank's header takes 160 bytes, and the chunk adds 3.
  ASSERT_EQ(written.size(), 163u);
  BigEndian header;
  // The 155 is 163 - 8. A bank has 128 zero bytes where a program has its name, and the 16 comes
  // from GetProgramCount(): 28 + 128 + 4 = 160.
  header.Chars("CcnK").I32(155).Chars("FBCh").I32(1).Chars("Test").I32(3).I32(16).Zeros(128).I32(3);
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + 160), header.bytes);
  ChunkModule other(test);
  other.LoadChunkFile(false, path);
  EXPECT_EQ(other.received, module.chunk);
  EXPECT_FALSE(other.receivedProgram);
}

TEST_F(ProgramFileTest, OnlyCompatibleFilesLoad) {
  ChunkModule module(test);
  module.chunk = {1};
  const std::string path = folder + "/a.fxp";
  module.SaveChunkFile(true, path);

  // Its id differs from the file's "Test" and neither of the two is "OVdc", so the load stops
  // before SetChunk.
  ChunkModule foreign(MakeFourCharCode("Else"));
  foreign.LoadChunkFile(true, path);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"This file not compatible\n"}));
  EXPECT_TRUE(foreign.received.empty());

  ChunkModule own(MakeFourCharCode("OVdc"));
  own.LoadChunkFile(true, path);
  EXPECT_EQ(own.received, module.chunk) << "the document format's own id takes any file";
  ChunkModule ovdcFile(MakeFourCharCode("OVdc"));
  ovdcFile.chunk = {2};
  ovdcFile.SaveChunkFile(true, path);
  // The refused load left received empty, so the chunk {2} can come from this load alone.
  foreign.LoadChunkFile(true, path);
  EXPECT_EQ(foreign.received, ovdcFile.chunk) << "and a file of that id loads anywhere";
  // The refusal's message was taken above, so this covers the two loads that were accepted.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProgramFileTest, NothingToSaveOrNoFile) {
  ChunkModule module(test);
  const std::string path = folder + "/kept.fxp";
  // Known content shows whether a save opens and empties the file before it learns that there is
  // no chunk.
  Write(path, {1, 2, 3});
  module.SaveChunkFile(true, path);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Save Disabled by plugin"}));
  EXPECT_EQ(Read(path), (std::vector<std::uint8_t>{1, 2, 3})) << "the file is left as it was";

  module.LoadChunkFile(true, folder + "/missing.fxp");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Couldn't open file.\n"}));
}

TEST_F(ProgramFileTest, TheMenuCommandsAskTheChooserAndActWhenAFileIsChosen) {
  FakeDocument document;
  FakeContainer parent;
  parent.SetDocument(&document);
  auto* module = new ChunkModule(test);
  // The parent owns the module from here on, so there is no delete. Through the parent the module
  // reaches the document, and with it the application that records the requests.
  parent.Adopt(module);
  FakeApplication& application = document.application;

  // This request stays unanswered. Later commands add further ones, which is why the checks below
  // look at the last entry.
  module->OnMenuCommand(view_kind::kStructure, menu_command::kLoadProgram);
  ASSERT_EQ(application.choices.size(), 1u);
  EXPECT_EQ(application.choices[0].what, "open fxp");
  EXPECT_EQ(application.choices[0].requester, module) << "the module is the requester";
  EXPECT_EQ(module->loads, 0) << "nothing until a file is chosen: a cancel changes nothing";
  EXPECT_TRUE(Messages().empty());

  module->chunk = {4, 5};
  module->OnMenuCommand(view_kind::kStructure, menu_command::kSaveBank);
  EXPECT_EQ(application.choices.back().what, "save fxb");
  application.Choose(folder + "/chosen.fxb");
  // 160 bytes of header and 2 of chunk.
  EXPECT_EQ(Read(folder + "/chosen.fxb").size(), 162u);

  module->OnMenuCommand(view_kind::kStructure, menu_command::kLoadBank);
  EXPECT_EQ(application.choices.back().what, "open fxb");
  application.Choose(folder + "/chosen.fxb");
  EXPECT_EQ(module->received, module->chunk) << "the saved bank loads back";
  EXPECT_FALSE(module->receivedProgram);
  // The bank load is the one that finished; the program load requested first still waits for its
  // answer and does not count.
  EXPECT_EQ(module->loads, 1);

  module->OnMenuCommand(view_kind::kStructure, menu_command::kSaveProgram);
  EXPECT_EQ(application.choices.back().what, "save fxp");
  EXPECT_TRUE(Messages().empty());
}

// A save that fails leaves the old file whole, leaves nothing beside it, and names the file.
TEST_F(ProgramFileTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  struct Case {
    const char* what;
    bool program;
    std::string path;
    rlim_t sizeLimit;  // what any file may grow to while saving
  };
  // The limit of 100 bytes holds the 3-byte old file but neither new one: a program takes 60 + 200
  // bytes and a bank 160 + 200, so the write fails on the way. RLIM_INFINITY also marks the case
  // that has no old file, since its folder does not exist.
  const Case cases[] = {
      {"a program on a full disk", true, folder + "/full.fxp", 100},
      {"a bank on a full disk", false, folder + "/full.fxb", 100},
      {"a bank in a folder that is not there", false, folder + "/missing/a.fxb", RLIM_INFINITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> old = {1, 2, 3};
    if (c.sizeLimit != RLIM_INFINITY) Write(c.path, old);
    // The messages are compared inside the call, because a single bool is all that comes out of
    // it.
    const bool told = engine_test::PassesWithFileSizeLimit(c.sizeLimit, [&] {
      ChunkModule module(test);
      module.chunk.assign(200, 7);
      module.SaveProgramFile(c.program, c.path);
      return Messages() == std::vector<std::string>{"Couldn't save file: " + c.path};
    });
    EXPECT_TRUE(told) << "one message naming the file";
    if (c.sizeLimit != RLIM_INFINITY) {
      EXPECT_EQ(Read(c.path), old) << "the old file is kept whole";
    }
    // The one entry allowed is the old file itself. A temporary file left behind would make the
    // count 2, or 1 in the case without an old file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), c.sizeLimit != RLIM_INFINITY ? 1 : 0)
        << "nothing is left beside it";
    // Empties the folder so that the next case counts its own files; for the missing folder there
    // is nothing to remove.
    std::filesystem::remove(c.path);
  }
}

// A bank saved through a symbolic link lands in the link's target, which keeps its mode, and the
// link stays; a name that is no regular file (a FIFO, whose open would wait for a reader, a
// device, a folder) is not written and names itself in the message.
TEST_F(ProgramFileTest, ASaveWritesALinksTargetAndNothingButAFile) {
  // The mode 0600 is narrower than a new file usually gets, so a save that put a fresh file in the
  // target's place without carrying the mode over would show.
  const std::string target = folder + "/private.fxb";
  Write(target, {1, 2, 3});
  ::chmod(target.c_str(), 0600);
  std::filesystem::create_symlink(target, folder + "/link.fxb");
  ChunkModule module(test);
  module.chunk = {4, 5};
  module.SaveProgramFile(false, folder + "/link.fxb");
  EXPECT_TRUE(Messages().empty());
  // A save that renamed its result over the given path would leave a regular file here in place of
  // the link.
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.fxb"));
  EXPECT_EQ(Read(target).size(), 162u) << "the target holds the new bank";
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const std::string fifo = folder + "/fifo.fxp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder + "/folder.fxp");
  // A write to /dev/null succeeds, so without a check of the file's type this save would seem to
  // have worked. The path is a link, so the check has to look at what the link leads to.
  std::filesystem::create_symlink("/dev/null", folder + "/device.fxp");
  for (const std::string& path : {fifo, folder + "/device.fxp", folder + "/folder.fxp"}) {
    SCOPED_TRACE(path);
    module.SaveProgramFile(true, path);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Couldn't save file: " + path});
  }
  // A rename over the path would have turned it into a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Whatever the file holds, a load ends with OnProgramsLoaded and throws nothing; a file that is
// not a program (or bank) file in chunk form shows one message naming it and loads nothing, and
// a cancelled chooser shows none.
TEST_F(ProgramFileTest, AFileThatIsNoProgramFileLoadsNothingWithOneMessageNamingIt) {
  ChunkModule saved(test);
  saved.name = "Saved";
  // With 60 + 200 bytes the program file is longer than a bank's 160-byte header, so loading it as
  // a bank is refused for its kind and not for its length.
  saved.chunk.assign(200, 7);  // long enough for a bank's header
  saved.SaveChunkFile(true, folder + "/good.fxp");
  saved.SaveChunkFile(false, folder + "/good.fxb");
  const std::vector<std::uint8_t> program = Read(folder + "/good.fxp");
  const std::vector<std::uint8_t> bank = Read(folder + "/good.fxb");
  const auto first = [](const std::vector<std::uint8_t>& bytes, std::size_t count) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
  };
  // Takes the bytes by value, so the good file stays intact for the other cases. The code must fit
  // between the given offset and the end.
  const auto with = [](std::vector<std::uint8_t> bytes, std::size_t at, std::string_view code) {
    std::copy(code.begin(), code.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  struct Case {
    const char* what;
    bool program;
    std::optional<std::vector<std::uint8_t>> bytes;  // none: the chooser is cancelled
    const char* message;                             // followed by the file's path
  };
  // The cut files end right at a limit: 59 of a program's 60 header bytes, 159 of a bank's 160,
  // and a bank whose whole header announces 200 bytes that do not follow. Offset 0 holds the
  // "CcnK" magic and offset 8 the code that tells program from bank.
  const Case cases[] = {
      {"an empty file", true, std::vector<std::uint8_t>{}, "Not a program file: "},
      {"a program ending inside its header", true, first(program, 59), "Not a program file: "},
      {"a bank ending inside its header", false, first(bank, 159), "Not a bank file: "},
      {"a program ending inside its chunk", true, first(program, program.size() - 1), "Not a program file: "},
      {"a bank ending inside its chunk", false, first(bank, 160), "Not a bank file: "},
      {"a bank file loaded as a program", true, bank, "Not a program file: "},
      {"a program file loaded as a bank", false, program, "Not a bank file: "},
      {"another chunk magic", true, with(program, 0, "RIFF"), "Not a program file: "},
      {"the parameter form", false, with(bank, 8, "FxBk"), "Not a bank file: "},
      {"a cancelled chooser", true, std::nullopt, nullptr},
      {"a cancelled chooser for a bank", false, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDocument document;
    FakeContainer parent;
    parent.SetDocument(&document);
    auto* module = new ChunkModule(test);
    parent.Adopt(module);
    module->name = "Kept";
    const std::string path = folder + (c.program ? "/case.fxp" : "/case.fxb");
    if (c.bytes) {
      Write(path, *c.bytes);
      EXPECT_NO_THROW(module->LoadProgramFile(c.program, path));
    } else {
      // An empty path makes the load ask the chooser and return. The rest runs when the chooser
      // answers, so Cancel is the call that must not throw.
      module->LoadProgramFile(c.program, "");
      ASSERT_EQ(document.application.choices.size(), 1u);
      EXPECT_EQ(module->loads, 0) << "not before the chooser answers";
      EXPECT_NO_THROW(document.application.Cancel());
    }
    EXPECT_EQ(Messages(), c.message != nullptr ? std::vector<std::string>{c.message + path} : std::vector<std::string>{});
    EXPECT_TRUE(module->received.empty());
    // The name would have changed if a load had applied header fields before the whole file was
    // checked.
    EXPECT_EQ(module->name, "Kept");
    EXPECT_EQ(module->loads, 1);
  }
}

TEST_F(ProgramFileTest, ProgramsThatAreNotChunksGoToTheParameterForm) {
  class ParameterModule : public ChunkModule {
   public:
    using ChunkModule::ChunkModule;
    // This answer sends both SaveProgramFile and LoadProgramFile to the two overrides below, away
    // from the chunk.
    bool ProgramsAreChunks() const override { return false; }
    void SaveParameterFile(bool program, const std::string& file) override { calls.push_back({"save", program, file}); }
    void LoadParameterFile(bool program, const std::string& file) override { calls.push_back({"load", program, file}); }
    // The field order must match the braces used in the overrides and in the expected list.
    struct Call {
      std::string what;
      bool program;
      std::string file;
      bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
  };
  ParameterModule module(test);
  module.SaveProgramFile(false, folder + "/a.fxb");
  module.LoadProgramFile(true, folder + "/b.fxp");
  using Call = ParameterModule::Call;
  EXPECT_EQ(module.calls, (std::vector<Call>{{"save", false, folder + "/a.fxb"}, {"load", true, folder + "/b.fxp"}}));
  // The override of LoadParameterFile does not call OnProgramsLoaded, so this one call comes from
  // LoadProgramFile itself, and the save adds none.
  EXPECT_EQ(module.loads, 1);
}

TEST(ProgramFileParseTest, DamagedFiles) {
  // One byte less than the header of a program, and below of a bank.
  EXPECT_THROW(program_file::Parse(std::vector<std::uint8_t>(59), true), program_file::FormatError);
  EXPECT_THROW(program_file::Parse(std::vector<std::uint8_t>(159), false), program_file::FormatError);
  // 64 bytes in all: the 60-byte header, whose last four bytes from offset 56 are the chunk's
  // size, and 4 bytes of chunk. The 56 written here is 64 - 8.
  std::vector<std::uint8_t> bytes = BigEndian().Chars("CcnK").I32(56).Chars("FPCh").Zeros(52).bytes;
  program_file::WriteBigEndian(bytes.data() + 56, 5);  // announces 5, holds 4
  EXPECT_THROW(program_file::Parse(bytes, true), program_file::FormatError);
  // Turned into an unsigned count, -1 would be a huge length, so the sign has to be checked as
  // well.
  program_file::WriteBigEndian(bytes.data() + 56, -1);
  EXPECT_THROW(program_file::Parse(bytes, true), program_file::FormatError);
  program_file::WriteBigEndian(bytes.data() + 56, 4);
  // The id and version fields are still zero here, so Parse leaves the question of compatibility
  // to its caller.
  EXPECT_EQ(program_file::Parse(bytes, true).chunk.size(), 4u);
  // Fills bytes 28 to 55 and so leaves no zero in the name field. Parse then returns all 28
  // characters, although a save stores at most 20.
  std::fill(bytes.begin() + 28, bytes.begin() + 56, 'n');
  EXPECT_EQ(program_file::Parse(bytes, true).programName, std::string(28, 'n')) << "at most the field";
}

}  // namespace
}  // namespace document_test
