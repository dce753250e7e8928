// The demo project: a polyphonic synth built in code through the document classes, its summed
// voices held under full scale, with knobs as its host parameters, a scope and an output meter,
// and a few programs. The packaging tool embeds the written project in the demo plug-in.
#pragma once

#include <string>

class COrvantaDocBase;

namespace ovdemo {

// The main container's name, which is the effect's name in hosts.
inline constexpr const char* kEffectName = "Orvanta Demo";
// The sliders that the host sees as parameters, by title.
inline constexpr const char* kCutoff = "Cutoff";
inline constexpr const char* kResonance = "Resonance";
inline constexpr const char* kRelease = "Release";
inline constexpr const char* kVolume = "Volume";
// The scope and the output meter on the output, which the host sees after the sliders.
inline constexpr const char* kWave = "Wave";
inline constexpr const char* kLevel = "Level";

// Gives the document its settings and a new root: the root holds the main container
// (kEffectName), the patch the plug-in runs. std::logic_error when a module type or a
// connection is missing.
void BuildDemoProject(COrvantaDocBase& document);
// Writes the document's project to the file (replacing it); platform::os::FileException when
// the file cannot be written.
void WriteProject(COrvantaDocBase& document, const std::string& path);

}  // namespace ovdemo
