/*
 * Builds small projects from the registered module types and runs serialized projects through an
 * effect made in the same process. The two halves meet in a project's bytes: a builder returns a
 * Project, and PlayProject takes its serialized form, writes it to the data file and then
 * constructs the effect, which reads that file. The file is shared state, overwritten by each run,
 * so writing must come before construction. The builders share First to pick plugs, and a module
 * that lacks a kind of plug simply gets no line for it.
 */
#include "plugin/effect/project_player.h"

#include <cstddef>
#include <fstream>
#include <stdexcept>

#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "platform/os/messages.h"
#include "plugin/embedded_project.h"
#include "plugin/ov_vst.h"
#include "registry/library_folders.h"
#include "registry/module_registry.h"

namespace effect_test {
namespace {

// Every opcode except the version query gets 0, so the sample rate and block size reach the effect
// through PlayProject's dispatcher calls, not through callbacks.
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Messages are answered at once and shown nowhere.
class QuietPresenter : public platform::os::MessagePresenter {
 public:
  bool Present(const platform::os::Message&) override { return true; }
};

// The first plug of that kind that the engine sees (not a GUI link).
CPlug2* First(const CUG& module, int direction, int dataType) {
  for (const std::unique_ptr<CPlug2>& plug : module.GetPlugs()) {
    if (plug->GetDirection() == direction && plug->GetDataType() == dataType && !plug->HasFlag(io_flags::kNoEnginePlug)) {
      return plug.get();
    }
  }
  return nullptr;
}

// The container's own plug outside the wall that a line from the inside plug makes; null when
// the plug cannot pass a wall.
CPlug2* ThroughWall(CContainer& walls, CPlug2* inside) {
  // The twin is read after Connect has succeeded, because the && stops at the first null.
  CPlug2* const wall = walls.GetIOModule()->FindLastIoPlug();
  return wall != nullptr && walls.Connect(inside, wall) != nullptr ? wall->GetTwin() : nullptr;
}

}  // namespace

void WriteBesideProgram(std::span<const std::uint8_t> project) {
  const std::string path = plugin::DataFilePath(OwnLibraryPath());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(project.data()), static_cast<std::streamsize>(project.size()));
  // A failed open sets the stream's fail state and turns the write into a no-op, so this check
  // reports that too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool PlayProject(std::span<const std::uint8_t> project, const Playing& playing) {
  WriteBesideProgram(project);
  bool failed = false;
  auto effect = std::make_unique<OvVst>(Host, failed);
  if (failed) return false;
  AEffect* e = effect->getAeffect();
  // The rate travels in the float argument and the block size in the integer one; both are set
  // before the resume.
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, playing.sampleRate);
  e->dispatcher(e, effSetBlockSize, 0, playing.blockSize, nullptr, 0.0f);
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
  const auto frames = static_cast<std::size_t>(playing.blockSize);
  // At least one channel is allocated even when the effect reports none, so the pointer arrays are
  // never empty. The inputs stay silent.
  std::vector<std::vector<float>> outputs(static_cast<std::size_t>(std::max(e->numOutputs, 1)), std::vector<float>(frames));
  std::vector<std::vector<float>> inputs(static_cast<std::size_t>(std::max(e->numInputs, 1)), std::vector<float>(frames));
  std::vector<float*> out;
  std::vector<float*> in;
  for (auto& channel : outputs) out.push_back(channel.data());
  for (auto& channel : inputs) in.push_back(channel.data());
  // A note held over the first blocks: on at the start, off in the third block.
  MidiEventsRecord on({Midi(0, 0x90, 60, 100)});
  // With the default block of 64 this is frame 32 of the third block, 160 frames after the note
  // on. With fewer than three blocks it is never sent.
  MidiEventsRecord off({Midi(playing.blockSize / 2, 0x80, 60, 0)});
  for (int block = 0; block < playing.blocks; ++block) {
    if (block == 0) e->dispatcher(e, effProcessEvents, 0, 0, on.Record(), 0.0f);
    if (block == 2) e->dispatcher(e, effProcessEvents, 0, 0, off.Record(), 0.0f);
    e->processReplacing(e, in.data(), out.data(), playing.blockSize);
  }
  e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
  return true;
}

void KeepMessagesQuiet() { platform::os::SetMessagePresenter(std::make_shared<QuietPresenter>()); }

std::vector<std::string> ModuleTypeNames() {
  std::vector<std::string> names;
  for (const Module_Info* type : ModuleRegistry::Instance().Records()) {
    if (!type->IsBuilt()) continue;
    const std::unique_ptr<CDocOb> made(ModuleRegistry::Instance().CreateDocumentObject(type->GetUniqueName()));
    // A failed creation also ends here, since dynamic_cast of null gives null.
    if (dynamic_cast<CUG*>(made.get()) != nullptr) names.push_back(type->GetUniqueName());
  }
  return names;
}

std::unique_ptr<Project> OneModuleProject(const std::string& type) {
  auto project = std::make_unique<Project>("One " + type);
  CUG& module = project->Add(type.c_str());
  for (CPlug2* plug : {First(module, DR_OUT, PT_AUDIO), First(module, DR_OUT, PT_MIDI), First(module, DR_IN, PT_MIDI)}) {
    if (plug != nullptr) project->ConnectToOutside(plug);
  }
  return project;
}

std::vector<std::vector<std::string>> ModuleTypeGroups() {
  // Small enough that a seed stays a few kilobytes.
  constexpr std::size_t kGroupSize = 8;
  std::vector<std::vector<std::string>> groups;
  for (const std::string& type : ModuleTypeNames()) {
    // A group is opened just before a type goes into it, so none is empty, as WalledGroupProject's
    // types.front() requires. Twenty types give groups of 8, 8 and 4.
    if (groups.empty() || groups.back().size() == kGroupSize) groups.emplace_back();
    groups.back().push_back(type);
  }
  return groups;
}

std::unique_ptr<Project> WalledGroupProject(const std::vector<std::string>& types) {
  auto project = std::make_unique<Project>("Walled " + types.front());
  auto& walls = dynamic_cast<CContainer&>(project->Add("Container"));
  walls.SetName("Walls");
  const auto toHost = [&project](CPlug2* outside) {
    if (outside != nullptr) project->Main().Connect(outside, project->Main().GetIOModule()->GetPlug("Spare"));
  };
  CPlug2* previousAudio = nullptr;
  for (const std::string& type : types) {
    // The cast to a reference throws std::bad_cast if the object is not a module.
    auto& module = dynamic_cast<CUG&>(walls.AddObject(CDocOb::CreateByName(type)));
    CPlug2* const audioIn = First(module, DR_IN, PT_AUDIO);
    if (previousAudio != nullptr && audioIn != nullptr) walls.Connect(previousAudio, audioIn);
    if (CPlug2* midiIn = First(module, DR_IN, PT_MIDI)) toHost(ThroughWall(walls, midiIn));
    CPlug2* const audioOut = First(module, DR_OUT, PT_AUDIO);
    for (CPlug2* out : {audioOut, First(module, DR_OUT, PT_MIDI)}) {
      if (out != nullptr) toHost(ThroughWall(walls, out));
    }
    // A module without an audio output leaves the chain as it was: after an oscillator and a
    // MIDI-only module, a filter in third place is still fed by the oscillator.
    if (audioOut != nullptr) previousAudio = audioOut;
  }
  return project;
}

}  // namespace effect_test
