// Writes the whole-path fuzzer's seeds into the folder given: a project of one module of each
// registered type, wired to the host, one whose container walls carry two data types, and a few
// types at a time chained behind container walls, as the document's store direction writes
// them; and a project whose root holds a skin. The document and container fuzzers start from
// the same projects.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/project_fixture.h"
#include "document/container.h"
#include "document/container_fuzz_versions.h"
#include "document/cug.h"
#include "document/plug.h"
#include "platform/archive/archive.h"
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

// The container fuzzer's input: the version byte, then the main container alone.
std::vector<std::uint8_t> MainContainer(effect_test::Project& project) {
  const int* const current = std::find(std::begin(document_test::kContainerFuzzVersions),
                                       std::end(document_test::kContainerFuzzVersions), kCurrentDocumentVersion);
  platform::archive::Archive ar = platform::archive::Archive::Storing();
  ar.Write(static_cast<std::uint8_t>(current - std::begin(document_test::kContainerFuzzVersions)));
  ar.WriteObject(&project.Main());
  return ar.TakeBytes();
}

}  // namespace

// With "container" after the folder, each seed is written as the container fuzzer reads it.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  effect_test::KeepMessagesQuiet();
  const std::string folder = std::string(argv[1]) + "/";
  const bool containers = argc == 3 && std::string(argv[2]) == "container";
  bool written = true;
  const auto write = [&](const std::string& name, effect_test::Project& project) {
    written = fuzz_seeds::Write(folder + name, containers ? MainContainer(project) : project.Bytes()) && written;
  };
  for (const std::string& type : effect_test::ModuleTypeNames()) {
    write("one_" + fuzz_seeds::FileName(type), *effect_test::OneModuleProject(type));
  }
  write("mismatched_walls", *MismatchedWallsProject());
  for (const std::vector<std::string>& types : effect_test::ModuleTypeGroups()) {
    write("walled_" + fuzz_seeds::FileName(types.front()), *effect_test::WalledGroupProject(types));
  }
  if (!containers) written = fuzz_seeds::Write(folder + "skin_child", docbase_test::SkinChildProject().Data()) && written;
  return written ? 0 : 1;
}
