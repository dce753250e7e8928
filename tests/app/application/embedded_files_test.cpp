// The files a project carries: libraries written to the module folder with the time rule,
// names that would leave it refused, data files found on disk or among the embedded ones.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/application/app_fixture.h"
#include "app/data_file.h"
#include "app/imbedded_file.h"
#include "platform/os/messages.h"
#include "registry/module_registry.h"
#include "support/full_file_system.h"

namespace app_test {
namespace {

// The write time given to the plug-in library; a copy's age is judged against it.
constexpr std::int64_t kLibraryTime = 1'700'000'000;

std::unique_ptr<imbedded_file> File(const std::string& name, const std::string& contents) {
  return std::make_unique<imbedded_file>(name, std::vector<std::uint8_t>(contents.begin(), contents.end()));
}

std::vector<std::unique_ptr<imbedded_file>> Files(std::vector<std::pair<std::string, std::string>> named) {
  std::vector<std::unique_ptr<imbedded_file>> files;
  for (const auto& [name, contents] : named) files.push_back(File(name, contents));
  return files;
}

std::vector<std::string> Names(const COrvantaAppBase& app) {
  std::vector<std::string> names;
  for (const auto& file : app.GetEmbeddedFiles()) names.push_back(file->GetName());
  return names;
}

std::string ReadAll(DataFile& file) {
  // Four bytes more than the reported length are asked for, so a file that reads on past its
  // length would show up as a longer string. The resize then cuts the buffer to what was read.
  std::string bytes(static_cast<std::size_t>(file.GetLength()) + 4, '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

// A library in the module folder is listed as a backslash and its file name, such as "\lib.dll".
// An entry that carries its folder in front is not matched here.
bool IsRegistered(const std::string& file_name) {
  const std::vector<std::string>& files = ModuleRegistry::Instance().GetModuleFiles();
  return std::find(files.begin(), files.end(), "\\" + file_name) != files.end();
}

// The library beside its module folder, both in a temporary folder.
class EmbeddedFiles : public ::testing::Test {
 protected:
  // The module folder is only named, not made, so a test starts with Synth.so alone in the
  // temporary folder and can tell whether the application created "Synth".
  void SetUp() override {
    platform::os::ClearCapturedMessages();
    app.library_path = temp.Path() + "Synth.so";
    app.module_folder = temp.Path() + "Synth/";
    WriteFile(app.library_path, "library");
    // Must follow WriteFile, since writing sets the time to now.
    SetWriteTime(app.library_path, kLibraryTime);
  }
  std::string InModuleFolder(const std::string& name) const { return app.module_folder + name; }

  // Declared before app, so the folder is removed only after the application that points into it
  // is gone.
  TempFolder temp;
  TestApp app;
};

TEST_F(EmbeddedFiles, LibraryIsWrittenWhenTheCopyIsMissingOrOlderThanThePlugin) {
  struct Case {
    const char* what;
    bool copy_exists;
    std::int64_t copy_time;
    bool rewritten;
  };
  // The limit is strict: a copy from 1,699,999,999 is replaced, one from 1,700,000,000 is kept.
  const Case cases[] = {
      {"missing", false, 0, true},
      {"a second older", true, kLibraryTime - 1, true},
      {"as old as the plug-in", true, kLibraryTime, false},
      {"newer", true, kLibraryTime + 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the module folder, so the "missing" case also needs the folder to
    // be created.
    std::filesystem::remove_all(app.module_folder);
    if (c.copy_exists) {
      std::filesystem::create_directory(app.module_folder);
      WriteFile(InModuleFolder("lib.dll"), "old copy");
      SetWriteTime(InModuleFolder("lib.dll"), c.copy_time);
    }
    // An application takes its files from one project only, so each case needs a new one.
    TestApp fresh;
    fresh.library_path = app.library_path;
    fresh.module_folder = app.module_folder;
    fresh.AddEmbeddedFiles(Files({{"lib.dll", "new copy"}}));
    EXPECT_EQ(ReadFile(InModuleFolder("lib.dll")), c.rewritten ? "new copy" : "old copy");
    EXPECT_TRUE(IsRegistered("lib.dll")) << "registered, written or not";
    EXPECT_TRUE(fresh.GetEmbeddedFiles().empty()) << "libraries leave the list";
  }
}

TEST_F(EmbeddedFiles, LibrariesGoToTheModuleFolderAndDataFilesStay) {
  // Only the part after the last backslash becomes the file name, so the first entry is written as
  // "Bass.DLL". The extension is recognised in either case, and .ovp counts as a library as .dll
  // does.
  app.AddEmbeddedFiles(Files({{"x\\y\\Bass.DLL", "bass"},
                              {"Filters.ovp", "filters"},
                              {"empty.dll", ""},
                              {"drums.WAV", "RIFF"},
                              {"Piano.sf2", "sfbk"}}));
  // The order is plain byte order: "Synth.so" comes before "Synth/..." because '.' sorts before
  // '/'.
  EXPECT_EQ(temp.Listing(), (std::vector<std::string>{"Synth", "Synth.so", "Synth/Bass.DLL", "Synth/Filters.ovp",
                                                      "Synth/empty.dll"}));
  EXPECT_EQ(ReadFile(InModuleFolder("Bass.DLL")), "bass");
  // ReadFile also gives an empty string for a missing file; it is the listing above that proves
  // this one was written.
  EXPECT_EQ(ReadFile(InModuleFolder("empty.dll")), "");
  // Data files keep their order and the spelling of their names.
  EXPECT_EQ(Names(app), (std::vector<std::string>{"drums.WAV", "Piano.sf2"}));
}

TEST_F(EmbeddedFiles, NameThatWouldLeaveTheModuleFolderIsRefused) {
  // The explicit length 8 keeps the zero byte inside the third name; without it the string would
  // end at "lib". The last name is cut at its backslash to "..dll", which is refused although no
  // separator is left in it.
  const std::string names[] = {
      "sub/../../evil.dll",  // only '\' splits the stored name: the '/' stays in the file name
      "x\\y/z.ovp",
      std::string("lib\0.dll", 8),
      "..\\..dll",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    platform::os::ClearCapturedMessages();
    TestApp fresh;
    fresh.library_path = app.library_path;
    fresh.module_folder = app.module_folder;
    fresh.AddEmbeddedFiles(Files({{name, "payload"}}));
    // An ASSERT, because the next check reads element 0. The message quotes the stored name in
    // full, not just the part after the last backslash.
    ASSERT_EQ(platform::os::CapturedMessages().size(), 1u);
    EXPECT_EQ(platform::os::CapturedMessages()[0].text,
              "Embedded file not written, its name is not a plain file name: " + name);
    // A refused library is dropped and does not stay behind as a data file.
    EXPECT_TRUE(fresh.GetEmbeddedFiles().empty());
  }
  // The module folder itself is still made, even though its only file was refused.
  EXPECT_EQ(temp.Listing(), (std::vector<std::string>{"Synth", "Synth.so"})) << "nothing written anywhere";
}

TEST_F(EmbeddedFiles, LinkInTheModuleFolderIsNotFollowed) {
  const std::string outside = temp.Path() + "outside.txt";
  WriteFile(outside, "keep");
  std::filesystem::create_directory(app.module_folder);
  std::filesystem::create_symlink(outside, InModuleFolder("lib.dll"));
  // Makes the link ten seconds older than the plug-in, so that a rewrite is due. The time goes to
  // the link itself; outside.txt was written just now and keeps its newer time.
  SetWriteTime(InModuleFolder("lib.dll"), kLibraryTime - 10);
  app.AddEmbeddedFiles(Files({{"lib.dll", "payload"}}));
  EXPECT_EQ(ReadFile(outside), "keep");
}

// Instances of one plug-in reading their projects at once write the same library: whichever
// returns first must find the whole file there, never one still being written.
TEST_F(EmbeddedFiles, LibraryWrittenByTwoInstancesAtOnceIsWholeForEach) {
  // The 8 MiB (8,388,608 bytes) make the write last long enough for the two threads to overlap.
  const imbedded_file library("lib.ovp", std::vector<std::uint8_t>(8 << 20, 0x5A));
  std::filesystem::create_directory(app.module_folder);
  // Whether the writes overlap is a matter of timing, hence several rounds. The file is removed
  // each time so that both threads find it missing.
  for (int round = 0; round < 5; ++round) {
    std::filesystem::remove(InModuleFolder("lib.ovp"));
    std::latch start(2);
    std::uintmax_t seen[2] = {};
    std::vector<std::thread> instances;
    for (std::uintmax_t& size : seen) {
      // Here size refers to an element of seen, which outlives the loop step. Each thread writes
      // its own element, and the results are read only after both joins, so no lock is needed.
      instances.emplace_back([&] {
        // Holds each thread until both have arrived, so the calls start together.
        start.arrive_and_wait();
        const std::string path = library.WriteToFolder(app.module_folder, kLibraryTime);
        // The size is taken as soon as this thread's call returns, while the other may still be
        // writing. An empty path means failure and counts as 0, which fails the comparison below.
        size = path.empty() ? 0 : std::filesystem::file_size(path);
      });
    }
    for (std::thread& instance : instances) instance.join();
    for (std::uintmax_t size : seen) EXPECT_EQ(size, library.GetData().size()) << "round " << round;
  }
  // Also rules out a leftover temporary file under another name.
  EXPECT_EQ(temp.Listing(), (std::vector<std::string>{"Synth", "Synth.so", "Synth/lib.ovp"})) << "no file left over";
}

// A plug-in installed in a folder its host cannot write (here one that cannot be made: a file
// stands in its way; or a full disk) writes its libraries to the user's folder instead, or
// plays an older copy it finds; a message says when neither was there.
TEST_F(EmbeddedFiles, LibrariesGoToTheUsersFolderWhenTheModuleFolderTakesNone) {
  WriteFile(temp.Path() + "blocked", "a file");
  // A path below a regular file cannot be created whatever rights the test runs with, which a
  // folder made read-only would not ensure for root.
  const std::string unwritable = temp.Path() + "blocked/Synth/";
  const std::string user = temp.Path() + "cache/user/Synth/";
  struct Case {
    const char* what;
    std::string module_folder, user_folder;
    std::string written;     // the folder that holds the library afterwards; empty: none
    std::string registered;  // the registry's entry; empty: none
    std::string message;
  };
  // A library in the module folder is registered by name alone, one in the user's folder with that
  // folder in front. The substr drops the trailing '/', so the entry reads
  // ".../cache/user/Synth\b.dll".
  const Case cases[] = {
      {"beside the plug-in first", app.module_folder, user, app.module_folder, "\\a.dll", ""},
      {"else the user's folder", unwritable, user, user, user.substr(0, user.size() - 1) + "\\b.dll", ""},
      {"neither", unwritable, temp.Path() + "blocked/user/", "", "",
       "Embedded library could not be written to " + unwritable + " or " + temp.Path() + "blocked/user/: c.dll"},
      {"no user folder", unwritable, "", "", "", "Embedded library could not be written to " + unwritable + ": d.dll"},
  };
  // The registry is shared by the whole process, so each case has its own library name and cannot
  // find an entry left by an earlier one.
  const std::string names[] = {"a.dll", "b.dll", "c.dll", "d.dll"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    platform::os::ClearCapturedMessages();
    TestApp fresh;
    fresh.library_path = app.library_path;
    fresh.module_folder = c.module_folder;
    fresh.user_module_folder = c.user_folder;
    // Two libraries per case show that both land in the same folder, or that each failure is
    // reported.
    fresh.AddEmbeddedFiles(Files({{names[i], "library"}, {"Filters" + std::to_string(i) + ".ovp", "filters"}}));
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFile(c.written + names[i]), "library");
      EXPECT_EQ(ReadFile(c.written + "Filters" + std::to_string(i) + ".ovp"), "filters");
    }
    const std::vector<std::string> files = ModuleRegistry::Instance().GetModuleFiles();
    // Matched by its ending, because the folder part of the entry differs between the cases.
    const auto listed = std::find_if(files.begin(), files.end(), [&](const std::string& f) { return f.ends_with("\\" + names[i]); });
    // With no entry found the comparison is against an empty string, as the last two cases expect.
    EXPECT_EQ(listed != files.end() ? *listed : std::string(), c.registered);
    const auto& messages = platform::os::CapturedMessages();
    if (c.message.empty()) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 2u) << "one for each library";
      EXPECT_EQ(messages[0].text, c.message);
    }
    // Only the first case can check this, as the second one creates the user's folder.
    if (i == 0) {
      EXPECT_FALSE(std::filesystem::exists(user)) << "the user's folder is made only when tried";
    }
  }
}

TEST_F(EmbeddedFiles, AnOlderCopyIsPlayedWhenNoFolderTakesTheNewOne) {
  const std::string folder = temp.Path() + "full/";
  std::filesystem::create_directory(folder);
  // The old copy laid out by the last lambda must be in place before the check in the first lambda
  // runs with the disk full.
  const bool passed = engine_test::PassesOnAFullFileSystem(
      folder,
      [&] {
        platform::os::ClearCapturedMessages();
        TestApp fresh;
        fresh.library_path = app.library_path;
        fresh.module_folder = folder + "Synth/";
        // The new copy has 65,536 bytes against the old one's 8. Were the old file emptied before
        // the new data is safely written, "old copy" would be lost and the check would fail.
        fresh.AddEmbeddedFiles(Files({{"old.dll", std::string(64 << 10, 'n')}}));
        const auto& messages = platform::os::CapturedMessages();
        return IsRegistered("old.dll") && ReadFile(folder + "Synth/old.dll") == "old copy" && messages.size() == 1 &&
               messages[0].text == "Embedded library could not be written, an older copy is used: " + folder + "Synth/old.dll";
      },
      [&] {
        std::filesystem::create_directory(folder + "Synth");
        WriteFile(folder + "Synth/old.dll", "old copy");
        // Older than the plug-in, so a rewrite is due; an up-to-date copy would be kept without
        // the message expected above.
        SetWriteTime(folder + "Synth/old.dll", kLibraryTime - 100);
      });
  EXPECT_TRUE(passed);
}

TEST_F(EmbeddedFiles, LaterProjectsFilesAreDropped) {
  // A project without files does not use up the turn: first.wav is still accepted after it.
  app.AddEmbeddedFiles({});
  app.AddEmbeddedFiles(Files({{"first.wav", "1"}}));
  app.AddEmbeddedFiles(Files({{"second.wav", "2"}, {"imported.dll", "lib"}}));
  EXPECT_EQ(Names(app), std::vector<std::string>{"first.wav"});
  // Not even the module folder appears, since the second project's library is not handled at all.
  EXPECT_EQ(temp.Listing(), std::vector<std::string>{"Synth.so"}) << "the import's library not written";
}

TEST_F(EmbeddedFiles, DataFileIsFoundOnDiskThenAmongTheEmbeddedFiles) {
  // The second name carries a folder, and a kick.wav is also put on disk below, so the cases can
  // tell which source answers first.
  app.AddEmbeddedFiles(Files({{"drums.WAV", "embedded drums"}, {"samples\\Kick.wav", "embedded kick"}}));
  WriteFile(temp.Path() + "SNARE.wav", "disk snare");
  WriteFile(temp.Path() + "kick.wav", "disk kick");
  // A name on disk that is no regular file is not found there (a FIFO would hang the open).
  const std::string fifo = temp.Path() + "drums.wav";
  // The FIFO has the embedded drum file's name apart from case, so a request for it must pass over
  // the disk and fall back to the embedded bytes.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenDiskFile(fifo), nullptr);
  struct Case {
    std::string name;
    std::string extension;
    std::string contents;  // empty: not found
  };
  // Embedded files are matched by the last part of the path with its extension, ignoring case. So
  // "sub/drums" finds drums.WAV although no folder "sub" exists, while "Drums" as sf2 finds
  // nothing.
  const Case cases[] = {
      {"Drums", "wav", "embedded drums"},  // missing in the wave files' folder
      {"DRUMS.wav", "wav", "embedded drums"},
      {temp.Path() + "Kick", "wav", "disk kick"},    // the disk comes first
      {temp.Path() + "snare", "wav", "disk snare"},  // found ignoring case
      {temp.Path() + "sub/drums", "wav", "embedded drums"},
      {temp.Path() + "drums", "wav", "embedded drums"},  // the FIFO
      {"Drums", "sf2", ""},
      {"Cymbal", "wav", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.extension);
    std::unique_ptr<DataFile> file = app.OpenDataFile(c.name, c.extension);
    if (c.contents.empty()) {
      EXPECT_EQ(file, nullptr);
    } else {
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(ReadAll(*file), c.contents);
    }
  }
}

TEST_F(EmbeddedFiles, EmbeddedDataFileReadsLikeADiskFile) {
  app.AddEmbeddedFiles(Files({{"loop.wav", "0123456789"}}));
  WriteFile(temp.Path() + "loop.wav", "0123456789");
  // The bare name leads to the embedded file, the full path to the one on disk; both hold the same
  // ten bytes.
  std::unique_ptr<DataFile> files[] = {app.OpenDataFile("loop", "wav"), app.OpenDataFile(temp.Path() + "loop", "wav")};
  for (std::unique_ptr<DataFile>& file : files) {
    ASSERT_NE(file, nullptr);
    char bytes[8] = {};
    // From position 7 of 10 only three bytes remain, so a request for eight returns 3 and stops at
    // position 10.
    file->Seek(7);
    EXPECT_EQ(file->Read(bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "789");
    EXPECT_EQ(file->GetPosition(), 10u);
    file->Seek(50);
    EXPECT_EQ(file->GetPosition(), 10u) << "a seek stops at the end";
    // Reading at the end gives 0 bytes and is no error.
    EXPECT_EQ(file->Read(bytes, sizeof bytes), 0u);
  }
}

TEST(MakeFullPath, AddsTheExtensionAndTheFileTypesFolder) {
  TestApp app;
  const ModuleRegistry& registry = ModuleRegistry::Instance();
  const std::string waves = registry.GetDefaultFolder("wav");
  struct Case {
    std::string name;
    std::string extension;
    std::string path;
  };
  // An extension already present is kept, so "Drums.aif" does not turn into "Drums.aif.wav". A
  // relative name goes below the default folder of its type, while a drive path or a leading '/'
  // gets no folder.
  const Case cases[] = {
      {"Drums", "wav", waves + "Drums.wav"},
      {"Drums.aif", "wav", waves + "Drums.aif"},
      {"kits\\Drums", "wav", waves + "kits\\Drums.wav"},
      {"Bass", "dll", registry.GetDefaultFolder("dll") + "Bass.dll"},
      {"C:\\Samples\\Drums.wav", "wav", "C:\\Samples\\Drums.wav"},
      {"/home/me/Drums", "wav", "/home/me/Drums.wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.MakeFullPath(c.name, c.extension), c.path) << c.name;
    // The form the audio thread asks for, written into its buffer.
    char buffer[512];
    app.CopyFullPath(c.name, c.extension, buffer);
    EXPECT_EQ(std::string(buffer), c.path) << c.name;
  }
  // Filled with '#' so that any write through the empty span would show.
  char cut[5] = {'#', '#', '#', '#', '#'};
  app.CopyFullPath("/home/me/Drums", "wav", std::span(cut).first(0));
  EXPECT_EQ(cut[0], '#') << "an empty buffer gets nothing";
  // Five bytes hold four characters and the closing zero, so the path is cut to "/hom".
  app.CopyFullPath("/home/me/Drums", "wav", cut);
  EXPECT_EQ(std::string(cut), "/hom");
}

// A file chosen by a name without an extension (a SoundFont, a WAV or MIDI file through a browse
// button, a project to import) is the file read, in either form of the full path; a stored name
// that names no such file gets the type's extension as before, and so does a folder of that name.
TEST(MakeFullPath, ANameWithoutAnExtensionThatNamesAFileIsThatFile) {
  TestApp app;
  TempFolder folder;
  WriteFile(folder.Path() + "mysf", "sf");
  WriteFile(folder.Path() + "kick", "wave");
  WriteFile(folder.Path() + "song", "midi");
  // A folder does not count as the file, so "kit" is expected to become "kit.ov1".
  ASSERT_EQ(::mkdir((folder.Path() + "kit").c_str(), 0755), 0);
  // Swaps the final '/' for a backslash. The file is still found that way, and the path comes back
  // in the form it was given.
  const std::string windowsForm = folder.Path().substr(0, folder.Path().size() - 1) + "\\";
  struct Case {
    std::string name;
    std::string extension;
    std::string path;
  };
  // The first four names belong to files written above and stay as they are; "old" names nothing
  // on disk and gets ".sf2".
  const Case cases[] = {
      {folder.Path() + "mysf", "sf2", folder.Path() + "mysf"},
      {folder.Path() + "kick", "wav", folder.Path() + "kick"},
      {folder.Path() + "song", "mid", folder.Path() + "song"},
      {windowsForm + "kick", "wav", windowsForm + "kick"},
      {folder.Path() + "old", "sf2", folder.Path() + "old.sf2"},
      {folder.Path() + "kit", "ov1", folder.Path() + "kit.ov1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.MakeFullPath(c.name, c.extension), c.path) << c.name;
    char buffer[512];
    app.CopyFullPath(c.name, c.extension, buffer);
    EXPECT_EQ(std::string(buffer), c.path) << c.name;
  }
  const std::unique_ptr<DataFile> read = app.OpenDataFile(folder.Path() + "mysf", "sf2");
  ASSERT_NE(read, nullptr);
  // The zero fill ends the string after the two bytes read, so it can be compared with "sf".
  char bytes[4] = {};
  EXPECT_EQ(read->Read(bytes, sizeof bytes), 2u);
  EXPECT_EQ(std::string(bytes), "sf");
}

}  // namespace
}  // namespace app_test
