// sequencer_project_writer <out.ovp>: the sequencers' project, and on two lines the ovhost edit
// arguments that open its About box and its pattern-copy dialog.
#include <cstdio>
#include <exception>
#include <fstream>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sequencer_project_writer <out.ovp>\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> bytes = effect_test::SequencerProject()->Bytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
    using effect_test::kSequencerAboutItem;
    using effect_test::kSequencerCopyButton;
    using effect_test::kSequencerMenuPoint;
    std::printf("--rclick %d,%d --click %d,%d\n", kSequencerMenuPoint.x, kSequencerMenuPoint.y, kSequencerAboutItem.x,
                kSequencerAboutItem.y);
    std::printf("--click %d,%d\n", kSequencerCopyButton.x, kSequencerCopyButton.y);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sequencer_project_writer: %s\n", error.what());
    return 1;
  }
}
