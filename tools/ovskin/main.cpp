// ovskin OUTDIR: writes the default skin, drawn by our own code, into OUTDIR/default: global.txt
// and, for every image, NAME.png with its frame description NAME.txt. The same files on every
// run. The build embeds them in the library; a user may start a skin of their own from them.
#include <cstdio>
#include <string>

#include "skin.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ovskin OUTDIR\n");
    return 2;
  }
  std::string message;
  if (!ovskin::WriteSkin(argv[1], message)) {
    std::fprintf(stderr, "ovskin: %s\n", message.c_str());
    return 1;
  }
  return 0;
}
