#include "support/started_commands.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace engine_test {

namespace {

// Only a failing test waits this long; a loaded machine (sanitizers, parallel runs) may need it.
constexpr auto kPatience = std::chrono::seconds(30);

std::vector<std::filesystem::path> Records(const std::string& folder) {
  std::vector<std::filesystem::path> records;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".tmp") records.push_back(entry.path());
  }
  return records;
}

// The parent process id in /proc/<pid>/stat, after the parenthesised name (which may hold
// blanks and parentheses itself).
long ParentOf(const std::filesystem::path& stat) {
  std::string line;
  try {
    std::ifstream in(stat);
    line.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return -1;  // the process ended while its file was read (ESRCH): it is nobody's child now
  }
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 4 >= line.size()) return -1;
  return std::strtol(line.c_str() + close + 4, nullptr, 10);
}

bool HasChildren() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ParentOf(entry.path() / "stat") == ::getpid()) return true;
  }
  return false;
}

}  // namespace

void RecordCommandsIn(const std::string& folder) { ::setenv("OV_ARGV_RECORD_DIR", folder.c_str(), 1); }

void RecordersFail(bool fail) {
  if (fail) {
    ::setenv("OV_ARGV_RECORD_FAIL", "1", 1);
  } else {
    ::unsetenv("OV_ARGV_RECORD_FAIL");
  }
}

std::vector<StartedCommand> WaitForCommands(const std::string& folder, std::size_t count) {
  WaitUntil([&] { return Records(folder).size() >= count; });
  std::vector<StartedCommand> commands;
  for (const auto& path : Records(folder)) {
    std::ifstream in(path);
    StartedCommand& command = commands.emplace_back();
    std::getline(in, command.folder);
    std::getline(in, command.program);
    for (std::string word; std::getline(in, word);) command.words.push_back(word);
  }
  return commands;
}

bool WaitUntilNoChildren() { return WaitUntil([] { return !HasChildren(); }); }

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace engine_test
