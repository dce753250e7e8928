// effect_fixture_writer <out.dat>: the oscillator fixture project (a 440 Hz sine at 5 V out of
// the main container), for the tests that load the plug-in into a real host.
#include <cstdio>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: effect_fixture_writer <out.dat>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("effect_fixture_writer", argv[1], [] { return effect_test::OscillatorProject()->Bytes(); });
}
