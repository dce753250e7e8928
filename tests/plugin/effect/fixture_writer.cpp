// effect_fixture_writer <out.dat>: the oscillator fixture project (a 440 Hz sine at 5 V out of
// the main container), for the tests that load the plug-in into a real host.
#include <cstdio>
#include <exception>
#include <fstream>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: effect_fixture_writer <out.dat>\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> bytes = effect_test::OscillatorProject()->Bytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "effect_fixture_writer: %s\n", error.what());
    return 1;
  }
}
