// Plays a project through the effect made in this program, as a host plays the plug-in: the
// project is the ".dat" file beside the program, read when the effect is made; the effect is
// resumed at a rate and block size of the caller's, gets a note and runs. And the projects of
// one module of each registered type that the damaged-project checks start from.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plugin/effect/effect_fixture.h"

namespace effect_test {

struct Playing {
  float sampleRate = 8000.0f;
  VstInt32 blockSize = 64;
  int blocks = 4;
};

// The project as the ".dat" beside the program, which an effect made in the program reads.
void WriteBesideProgram(std::span<const std::uint8_t> project);

// False when the effect refused the project (the host would get no effect).
bool PlayProject(std::span<const std::uint8_t> project, const Playing& playing);

// From now on the messages shown are only captured, not written to stderr.
void KeepMessagesQuiet();

// The unique names of the registered types that make a module.
std::vector<std::string> ModuleTypeNames();

// One module of the type in the main container, wired as a patch would use it: its first audio
// and MIDI outputs leave the main container, its first MIDI input comes from the host.
std::unique_ptr<Project> OneModuleProject(const std::string& type);

// The module types in groups of a few, in the registry's order.
std::vector<std::vector<std::string>> ModuleTypeGroups();

// The types inside a container "Walls", behind its walls: the host's MIDI to each first MIDI
// input, each first audio output on to the next module's first audio input, and every first
// audio and MIDI output out to the host.
std::unique_ptr<Project> WalledGroupProject(const std::vector<std::string>& types);

}  // namespace effect_test
