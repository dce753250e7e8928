// module_library_project_writer <gain.ovp> <out.ovp>: a project whose sine passes through the
// module library's gain to the output; the project embeds the library.
#include <cstdio>
#include <memory>

#include "app/imbedded_file.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "hosting/module_info_plugin.h"
#include "platform/os/files.h"
#include "plugin/effect/effect_fixture.h"

// The exit status is 2 for a wrong argument count and otherwise whatever WriteProjectFile returns
// for the bytes built in the lambda.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: module_library_project_writer <gain.ovp> <out.ovp>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("module_library_project_writer", argv[2], [&] {
    // Declared before the project and so destroyed after it: the gain that the project comes to
    // own is made from a pointer to this type.
    Module_Info_Plugin type(argv[1], "gain", "", 0x100, 0);
    effect_test::Project project("Gain Synth");
    CUG& oscillator = project.Add("Oscillator");
    oscillator.GetPlug("Waveform")->SetValueText("0");
    // AddObject takes over the new object; the cast to a reference throws std::bad_cast if the
    // library's object is not a CUG.
    CUG& gain = dynamic_cast<CUG&>(project.Main().AddObject(std::unique_ptr<CDocOb>(type.GetDocumentFactory()(&type))));
    project.Connect(oscillator.GetPlug("Audio Out"), gain.GetPlug("In"));
    project.ConnectToOutside(gain.GetPlug("Out"));
    imbedded_file file("gain.ovp", platform::os::ReadFileBytes(argv[1], effect_test::kMaxEmbeddedFile));
    imbedded_file* files[] = {&file};
    return project.Bytes(files);
  });
}
