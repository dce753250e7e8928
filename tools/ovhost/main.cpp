// ovhost: a command-line VST 2 host.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "ovhost/arguments.h"
#include "ovhost/check_command.h"
#include "ovhost/edit_command.h"
#include "ovhost/info_command.h"
#include "ovhost/render_command.h"

namespace {

constexpr const char* kUsage =
    "usage: ovhost info PLUGIN.so\n"
    "       ovhost render PLUGIN.so -o OUT.wav [--seconds S] [--rate R] [--block N]\n"
    "              [--random-blocks SEED] (blocks of 1 to N frames)\n"
    "              [--note KEY:VEL:START:LEN]... [--input IN.wav] [--param INDEX=VALUE]...\n"
    "              [--program N] [--idle] [--report-params]\n"
    "              (a note's START and LEN are in seconds; VALUE is from 0 to 1)\n"
    "       ovhost check PLUGIN.so [--quick]\n"
    "       ovhost edit PLUGIN.so -o SHOT.png... [--idle-ms N] [--click X,Y]... [--rclick X,Y]...\n"
    "                 [--drag X0,Y0,X1,Y1]... [--key VK]... [--windows] [--parameters]\n"
    "                 [--play [--note KEY:VEL:START:LEN]...]\n"
    "              (clicks, left and right, in the order given)\n"
    "              (X11: DISPLAY must be set; the k-th SHOT after k idle periods)\n"
    "              (--play plays from the first idle period, after the clicks, drags and keys)\n";

// The command's return value becomes the process's exit status. An unknown name throws UsageError,
// so main answers it with the usage text.
int runCommand(const std::string& command, const std::vector<std::string>& arguments) {
  if (command == "info") {
    return ovhost::runInfo(arguments, std::cout);
  }
  if (command == "render") {
    return ovhost::runRender(arguments, std::cout);
  }
  if (command == "edit") {
    return ovhost::runEdit(arguments, std::cout);
  }
  if (command == "check") {
    return ovhost::runCheck(arguments, std::cout);
  }
  throw ovhost::UsageError("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  // argv[1] and the range from argv + 2 exist once argc is at least 2. With argc equal to 2 that
  // range is empty, and the command itself has to object to missing arguments.
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    return runCommand(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  } catch (const ovhost::UsageError& error) {
    // Handlers are tried in order, so this one has to stand before the general one to add the
    // usage text and give status 2.
    std::cerr << "ovhost: " << error.what() << '\n' << kUsage;
    return 2;
  } catch (const std::exception& error) {
    // Failures that are not about the command line, such as an unreadable WAV file, get the
    // message alone and status 1.
    std::cerr << "ovhost: " << error.what() << '\n';
    return 1;
  }
}
