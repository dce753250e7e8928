// outside_host_drive <mode> [arguments]: drives a copy of the built plug-in library from outside,
// as hosts drive it, on the project of outside_drive_project.h.
//   nest <seed> <count> [flags]    seeded nestings of host calls in notices; seed 0: the hand-made
//                                  cases. Flags: ardour (updateDisplay answered with effEditIdle),
//                                  unsorted (a block's events in any order), idle-checks (reads only
//                                  after an idle), end-only (reads only once settled), late-controllers
//                                  (none before a change of its block), notices (print them, ardour);
//                                  OV_CASE=<name> runs one hand-made case
//   threads <seed> <rounds> [blocks] [no-window-programs] [no-midi-programs]
//                                  audio, window and control-surface threads, then checks;
//                                  OV_THREAD_ROUND=<r> runs one round, OV_THREAD_TRACE prints a
//                                  wrong round's log to stderr
//                                  Both take select-first: the "Patch Select" hears of a program
//                                  change before the controls
//   project <out.dat> [controls]   the project, for another host
//   project-heard <out.dat> <heard>  the same, the first controls heard, no probe
//   chunk <plugin.so> <bank>       each program's values of a bank a host saved
//   bench                          the cost of host calls at 100, 1,000 and 5,000 controls
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/outside_drive_model.h"
#include "plugin/effect/outside_drive_project.h"
#include "plugin/effect/outside_host_bench.h"
#include "plugin/effect/outside_nesting_drive.h"
#include "plugin/effect/outside_thread_drive.h"
#include "plugin/effect/project_player.h"

int main(int argc, char** argv) {
  using namespace outside_host;
  const std::string mode = argc > 1 ? argv[1] : "";
  const auto number = [&](int at, unsigned fallback) {
    return argc > at ? static_cast<unsigned>(std::strtoul(argv[at], nullptr, 10)) : fallback;
  };
  effect_test::KeepMessagesQuiet();
  SelectTold told = SelectTold::kAfterControls;
  for (int at = 2; at < argc; ++at) {
    if (std::string(argv[at]) == "select-first") told = SelectTold::kFirst;
  }
  if (mode == "nest") {
    NestingOptions options;
    options.seed = number(2, 1);
    options.count = static_cast<int>(number(3, 200));
    for (int at = 4; at < argc; ++at) {
      options.ardour |= std::string(argv[at]) == "ardour";
      options.unsorted |= std::string(argv[at]) == "unsorted";
      options.seed_notices |= std::string(argv[at]) == "notices";
      options.end_only |= std::string(argv[at]) == "end-only";
      options.idle_checks |= std::string(argv[at]) == "idle-checks";
      options.late_controllers |= std::string(argv[at]) == "late-controllers";
    }
    effect_test::PluginCopy plugin("OutsideNest", DriveProject(options.controls, options.heard, true, told));
    RawLibrary library(plugin.Path());
    return (options.seed == 0 ? RunCases(library, options) : RunNestings(library, options)) == 0 ? 0 : 1;
  }
  if (mode == "threads") {
    ThreadOptions options;
    options.seed = number(2, 1);
    options.rounds = static_cast<int>(number(3, 20));
    options.blocks = static_cast<int>(number(4, 300));
    for (int at = 5; at < argc; ++at) {
      options.window_programs &= std::string(argv[at]) != "no-window-programs";
      options.midi_programs &= std::string(argv[at]) != "no-midi-programs";
    }
    effect_test::PluginCopy plugin("OutsideThreads", DriveProject(options.controls, options.heard, true, told));
    RawLibrary library(plugin.Path());
    return RunThreads(library, options) == 0 ? 0 : 1;
  }
  if (mode == "project" && argc > 2) {
    const int controls = static_cast<int>(number(3, 8));
    return effect_test::WriteProjectFile("outside_host_drive", argv[2], [controls] { return DriveProject(controls, std::min(controls, 8)); });
  }
  if (mode == "project-heard" && argc > 3) {
    // The controls heard without the probe, for a host whose track plays only the first outputs.
    const int heard = static_cast<int>(number(3, 2));
    return effect_test::WriteProjectFile("outside_host_drive", argv[2], [heard] { return DriveProject(8, heard, false); });
  }
  if (mode == "chunk" && argc > 3) {
    // A bank a host saved, restored into an instance of the library given: each program's values.
    std::ifstream in(argv[3], std::ios::binary);
    const std::vector<std::uint8_t> bank{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    RawLibrary library(argv[2]);
    RawInstance effect(library, 512);
    effect.Resume();
    effect.Restore(bank, false);
    std::printf("program %d\n", effect.Program());
    const std::vector<int> slots = SlotParameters(effect, 8);
    for (int q = 0; q < kPrograms; ++q) {
      effect.Dispatch(effSetProgram, 0, q);
      std::printf("%d", q);
      for (std::size_t slot = 0; slot + 1 < slots.size(); ++slot) std::printf(" %.6f", effect.Get(slots[slot]));
      std::printf("\n");
    }
    return 0;
  }
  if (mode == "bench") {
    RunBench();
    return 0;
  }
  std::fprintf(stderr, "usage: outside_host_drive nest <seed> <count> [flags] | threads <seed> <rounds> [blocks] [flags] |"
                       " project <out.dat> [controls] | project-heard <out.dat> <heard> | chunk <plugin.so> <bank> | bench\n");
  return 2;
}
