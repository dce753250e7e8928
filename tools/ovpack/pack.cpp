/*
 * Makes a copy of a plug-in library that carries a scrambled project in a note section. RunOvpack
 * turns the command line into a call of PackLibrary, which reads both inputs, hands the note to
 * objcopy through a temporary file, then reads the copy back and compares. Failures travel up as
 * exceptions to RunOvpack, which prints them and returns 1. Two scope-bound objects clean up:
 * NoteFile must outlive the objcopy run, and OutputGuard deletes the output unless Keep is
 * reached.
 */
#include "pack.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/project_scramble.h"
#include "platform/os/files.h"
#include "plugin/embedded_project.h"

extern char** environ;

namespace ovpack {
namespace {

// Far above any real project; the note's descriptor size is 32-bit.
constexpr std::size_t kMaxProjectBytes = std::size_t{256} << 20;

std::string SystemError(int error) { return std::strerror(error); }

// The note bytes in a file of their own, for objcopy to read; removed again on every way out.
class NoteFile {
 public:
  explicit NoteFile(const std::vector<std::uint8_t>& note) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovpack-note-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw PackError("cannot make a temporary file: " + SystemError(errno));
    m_path = pattern;
    const int error = WriteAll(fd, note);
    // The close stands first in the condition, so the descriptor is released even when writing
    // failed. The unlink is needed because a constructor that throws does not get its own
    // destructor run.
    if (::close(fd) != 0 || error != 0) {
      ::unlink(m_path.c_str());
      throw PackError("cannot write the temporary file " + m_path + ": " +
                      SystemError(error != 0 ? error : errno));
    }
  }
  ~NoteFile() { ::unlink(m_path.c_str()); }
  NoteFile(const NoteFile&) = delete;
  NoteFile& operator=(const NoteFile&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  static int WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // write may take fewer bytes than asked, so each round resumes at done: with 10 bytes and a
      // first write of 4, the second offers the last 6.
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return errno;
      done += static_cast<std::size_t>(wrote);
    }
    return 0;
  }

  std::string m_path;
};

// Removes the output unless the packing got through, so that a failed build step leaves no
// library that looks finished.
class OutputGuard {
 public:
  explicit OutputGuard(const std::string& path) : m_path(path) {}
  ~OutputGuard() {
    if (!m_kept) ::unlink(m_path.c_str());
  }
  OutputGuard(const OutputGuard&) = delete;
  OutputGuard& operator=(const OutputGuard&) = delete;
  void Keep() { m_kept = true; }

 private:
  std::string m_path;
  bool m_kept = false;
};

// A path that objcopy cannot take for an option.
std::string AsOperand(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Runs objcopy with these arguments directly, without a shell; its messages go to our stderr.
void RunObjcopy(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  // The pointers lead into the strings of the by-value parameter, which must stay unchanged until
  // the child is started; the null pointer after them ends the list.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp looks objcopy up on PATH and returns the error number itself instead of setting
  // errno.
  const int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) throw PackError("cannot run objcopy (it comes with binutils): " + SystemError(error));
  int status = 0;
  // A wait interrupted by a signal is taken up again; giving up would let the caller delete files
  // that objcopy is still using.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw PackError("cannot wait for objcopy: " + SystemError(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw PackError("objcopy failed (" + DescribeStatus(status) + ")");
  }
}

std::vector<std::uint8_t> ReadProject(const std::string& projectPath) {
  try {
    return platform::os::ReadFileBytes(projectPath, kMaxProjectBytes);
  } catch (const platform::os::FileException& error) {
    throw PackError(std::string("cannot read the project file: ") + error.what());
  }
}

// Fails unless the library is an ELF file that the plug-in's own reader can walk.
void CheckLibrary(const std::string& libraryPath) {
  try {
    // The result is dropped, since only an exception matters here.
    plugin::ReadProjectNote(libraryPath);
  } catch (const platform::os::FileException& error) {
    throw PackError(std::string("cannot use the library: ") + error.what());
  }
}

}  // namespace

void PackLibrary(const std::string& libraryPath, const std::string& projectPath,
                 const std::string& outputPath, DebugInfo debugInfo) {
  std::vector<std::uint8_t> project = ReadProject(projectPath);
  CheckLibrary(libraryPath);
  std::error_code ignored;
  // Compares the files, not the spelling of the paths, so a link to the library is caught too. An
  // output that does not exist yet gives an error and false, hence the ignored error. The check
  // must precede OutputGuard, which would otherwise delete the library itself on failure.
  if (std::filesystem::equivalent(libraryPath, outputPath, ignored)) {
    throw PackError("the output must be another file than the library: " + outputPath);
  }

  // Scrambles in place: from here on project holds the bytes as the note carries them, and the
  // comparison after the copy relies on that.
  ScrambleBuffer(project);
  const NoteFile note(plugin::EncodeProjectNote(project));
  const std::string section = plugin::kProjectNoteSection;
  OutputGuard output(outputPath);
  std::vector<std::string> arguments{"objcopy", "--remove-section=" + section, "--add-section",
                                     section + "=" + note.Path()};
  if (debugInfo == DebugInfo::kStrip) arguments.push_back("--strip-unneeded");
  arguments.push_back(AsOperand(libraryPath));
  arguments.push_back(AsOperand(outputPath));
  RunObjcopy(std::move(arguments));

  // objcopy marks ".note.*" sections as notes itself; the reader refuses the copy if it did not.
  std::optional<std::vector<std::uint8_t>> written;
  try {
    written = plugin::ReadProjectNote(outputPath);
  } catch (const platform::os::FileException& error) {
    throw PackError(std::string("cannot read the packed library back: ") + error.what());
  }
  // An empty optional is unequal to any vector, so a copy without a note fails here too.
  if (written != project) throw PackError("the packed library does not carry the project: " + outputPath);
  output.Keep();
}

int RunOvpack(int argc, const char* const argv[], std::ostream& err) {
  const bool keepDebug = argc > 1 && std::string_view(argv[1]) == "--keep-debug";
  if (keepDebug) {
    // Drops the option, so that the paths sit at argv[1] to argv[3] either way; with the option,
    // argc goes from 5 to 4.
    --argc;
    ++argv;
  }
  if (argc != 4) {
    err << "usage: ovpack [--keep-debug] <library.so> <project file> <output.so>\n";
    return 2;
  }
  try {
    PackLibrary(argv[1], argv[2], argv[3], keepDebug ? DebugInfo::kKeep : DebugInfo::kStrip);
    return 0;
  } catch (const std::exception& error) {
    err << "ovpack: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace ovpack
