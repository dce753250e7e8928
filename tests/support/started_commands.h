// What tests that start commands look at: the records the argv recorder wrote (see
// argv_recorder.cpp; its path is OV_ARGV_RECORDER) and the children of the test's process.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine_test {

struct StartedCommand {
  std::string folder;              // its working folder
  std::string program;             // the name it was started under, without a folder
  std::vector<std::string> words;  // its arguments after the program
};

// Sets OV_ARGV_RECORD_DIR to the folder for the commands started from now on.
void RecordCommandsIn(const std::string& folder);
// Whether the recorders started from now on end with status 1 (OV_ARGV_RECORD_FAIL).
void RecordersFail(bool fail);
// The records in the folder, once there are count of them, or those there after 30 seconds
// (a loaded machine is slow to start them).
std::vector<StartedCommand> WaitForCommands(const std::string& folder, std::size_t count);
// True once this process has no child left, zombie or not (false after 30 seconds).
bool WaitUntilNoChildren();
// True once done answers true (false after 30 seconds), for what a started command leads to.
bool WaitUntil(const std::function<bool()>& done);

}  // namespace engine_test
