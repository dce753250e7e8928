// A command for tests that start processes: writes its working folder, the name it was started
// under (without a folder) and then each argument, one a line, to a file named by its process
// id in the folder that OV_ARGV_RECORD_DIR names. With OV_ARGV_RECORD_FAIL set it then ends with
// status 1, as a program that could not do what it was asked.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* folder = std::getenv("OV_ARGV_RECORD_DIR");
  if (folder == nullptr) return 1;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return 1;
  const std::string path = std::string(folder) + "/" + std::to_string(::getpid());
  std::ofstream out(path + ".tmp");
  const std::string program = argv[0];
  out << cwd << '\n' << program.substr(program.rfind('/') + 1) << '\n';
  for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  out.close();
  // Whole records only: the reader may look at any moment.
  if (std::rename((path + ".tmp").c_str(), path.c_str()) != 0) return 1;
  return std::getenv("OV_ARGV_RECORD_FAIL") != nullptr ? 1 : 0;
}
