// Writes the whole-path fuzzer's seeds into the folder given: a project of one module of each
// registered type, wired to the host, and one whose container walls carry two data types, as the
// document's store direction writes them.

#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "plugin/effect/project_player.h"
#include "support/seed_file.h"

namespace {

// A container "Walls" whose walls a damaged project drew with lines of another type than the
// wall stores: the host's MIDI through a MIDI wall to an audio input, MIDI into an audio wall,
// and audio out through an audio wall to a MIDI input; and audio out to the host through a
// sound one.
std::unique_ptr<effect_test::Project> MismatchedWallsProject() {
  auto project = std::make_unique<effect_test::Project>("Mismatched Walls");
  CUG& midi = project->Add("MIDI Filter");
  project->ConnectToOutside(midi.GetPlug("MIDI In"));
  CUG& midiSink = project->Add("MIDI Filter");
  auto& walls = dynamic_cast<CContainer&>(project->Add("Container"));
  walls.SetName("Walls");
  const auto inside = [&walls](const char* type) -> CUG& {
    return dynamic_cast<CUG&>(walls.AddObject(CDocOb::CreateByName(type)));
  };
  CUG& first = inside("Inverter");
  CUG& second = inside("Inverter");

  CPlug2* const midiWall = walls.GetPlug("Spare");
  project->Connect(midi.GetPlug("MIDI Out"), midiWall);
  walls.Connect(midiWall->GetTwin(), first.GetPlug("Signal in"));

  CPlug2* const audioWall = walls.GetIOModule()->FindLastIoPlug();
  walls.Connect(audioWall, second.GetPlug("Signal in"));
  project->Connect(midi.GetPlug("MIDI Out"), audioWall->GetTwin());

  CPlug2* const outWall = walls.GetIOModule()->FindLastIoPlug();
  walls.Connect(first.GetPlug("Signal Out"), outWall);
  project->Connect(outWall->GetTwin(), midiSink.GetPlug("MIDI In"));

  CPlug2* const hostWall = walls.GetIOModule()->FindLastIoPlug();
  walls.Connect(second.GetPlug("Signal Out"), hostWall);
  project->ConnectToOutside(hostWall->GetTwin());
  return project;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  effect_test::KeepMessagesQuiet();
  const std::string folder = std::string(argv[1]) + "/";
  bool written = true;
  for (const std::string& type : effect_test::ModuleTypeNames()) {
    written = fuzz_seeds::Write(folder + "one_" + fuzz_seeds::FileName(type), effect_test::OneModuleProject(type)->Bytes()) && written;
  }
  written = fuzz_seeds::Write(folder + "mismatched_walls", MismatchedWallsProject()->Bytes()) && written;
  return written ? 0 : 1;
}
