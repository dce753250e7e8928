// Reading the module's stored forms, and storing the newest.
#include "base/utility.h"
#include "document/document_version.h"
#include "hosting/ctl_vst_plugin.h"
#include "platform/archive/archive.h"

namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;

std::int32_t ReadInt(Archive& ar) { return ar.Read<std::int32_t>(); }

// A stored count or size that the remaining bytes must hold, each item at least itemBytes long.
std::size_t CheckedCount(Archive& ar, std::int32_t count, std::size_t itemBytes) {
  // Refused before the cast: a negative count turned into size_t would become a huge number, and
  // the multiplication below could wrap.
  if (count < 0) throw ArchiveException(ArchiveException::Cause::generic, "negative count");
  // Runs before the caller resizes anything, so a damaged count cannot ask for a huge allocation.
  // A count of 1000 with 4-byte items needs 4000 bytes still in the archive.
  ar.Require(static_cast<std::size_t>(count) * itemBytes);
  return static_cast<std::size_t>(count);
}

std::vector<std::uint8_t> ReadBlock(Archive& ar) {
  std::vector<std::uint8_t> bytes;
  ar.Block(bytes, CheckedCount(ar, ReadInt(ar), 1));
  return bytes;
}

}  // namespace

void Ctl_VST_Plugin::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    StoreState(ar);
  } else {
    ReadStoredState(ar);
  }
}

// The document version decides which fields are present, so each must be consumed in stored order
// even if its value is then dropped. StoreState writes the layout that the highest version
// branches read.
void Ctl_VST_Plugin::ReadStoredState(Archive& ar) {
  const int version = GetDocumentVersion();
  if (version > 49) CUG::Serialize(ar);
  std::string name = ar.ReadText();
  StoredState state;
  if (version > 54) {
    state.uniqueId = ReadInt(ar);  // the plug-in's when the document was written; not used
  } else {
    name = ::GetFileName(name);
  }
  // The library is loaded before the state is applied, because ApplyStoredState compares the state
  // with the plug-in that is there.
  ReloadByFileName(name);
  file_name_ = name;
  state.chunked = ReadInt(ar) != 0;
  state.parameters = ReadInt(ar);
  const std::int32_t stored_programs = ReadInt(ar);
  state.current = ReadInt(ar);
  // From version 39 a chunked state has one bank chunk ahead of the programs; before that each
  // program carries its own chunk after its name.
  if (version > 38 && state.chunked) state.chunk = ReadBlock(ar);
  // Each program holds at least its name's length byte.
  state.programs.resize(CheckedCount(ar, stored_programs, 1));
  for (StoredState::Program& program : state.programs) {
    program.name = ar.ReadText();
    if (state.chunked && version < 39) {
      program.chunk = ReadBlock(ar);
    } else if (!state.chunked) {
      // No count is stored per program: each one holds state.parameters floats, so 10 parameters
      // need 40 bytes here.
      program.values.resize(CheckedCount(ar, state.parameters, 4));
      for (float& value : program.values) value = ar.Read<float>();
    }
  }
  if (version > 41) {
    state.controllers.resize(CheckedCount(ar, ReadInt(ar), 4));
    for (std::int32_t& word : state.controllers) word = ReadInt(ar);
    // Versions 42 to 63 have the words, so they are read to move past them and then discarded.
    if (version <= 63) state.controllers.clear();  // not yet controller bindings
  }
  ApplyStoredState(state, version < 39);
  if (version < 43) ApplyCompatibilityFixes();
  // Without its library the module keeps what it read, to store it again.
  if (!wrapper_.IsLoaded()) kept_state_ = std::make_unique<StoredState>(std::move(state));
}

void Ctl_VST_Plugin::ApplyStoredState(const StoredState& state, bool chunkPerProgram) {
  if (wrapper_.IsLoaded()) {
    // Values and chunks go in only if program count, chunk form and parameter count all match.
    // Otherwise just the names and the program choice are restored: 16 stored programs against a
    // plug-in with 8 still name those 8.
    const bool fits = static_cast<int>(state.programs.size()) == StoredProgramCount() &&
                      state.chunked == ProgramsAreChunks() && state.parameters == wrapper_.GetParameterCount();
    const bool bank = state.chunked && !chunkPerProgram;
    // With a bank chunk this pass writes names only; the data follows in RestoreBankLast, so that
    // selecting programs cannot disturb the edit it brings.
    WriteEveryProgram(state.programs, state.current, fits && !bank, state.chunked);
    if (bank && fits) RestoreBankLast(state.chunk, state.current);
  }
  ApplyControllers(state.controllers);
}

void Ctl_VST_Plugin::ApplyControllers(const std::vector<std::int32_t>& controllers) {
  // The shorter list sets the limit, so surplus words or parameters are left alone.
  for (std::size_t i = 0; i < controllers.size() && i < parameters_.size(); ++i) {
    if (parameters_[i] == nullptr) continue;
    // The signed shift brings back a negative controller: 0xFFFF0000 gives -1, while 0x00070005
    // gives controller 7 and NRPN 5.
    parameters_[i]->SetMidiController(controllers[i] >> 16);
    parameters_[i]->SetMidiNrpn(controllers[i] & 0xFFFF);
  }
}

std::vector<std::int32_t> Ctl_VST_Plugin::CurrentControllers() const {
  std::vector<std::int32_t> controllers;
  for (const std::unique_ptr<parameter_vst>& parameter : parameters_) {
    // An absent parameter still takes a word, with controller -1 and NRPN 0, because words are
    // matched to parameters by position.
    const int controller = parameter != nullptr ? parameter->GetMidiController() : -1;
    const int nrpn = parameter != nullptr ? parameter->GetMidiNrpn() : 0;
    controllers.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(controller) << 16 |
                                                    (static_cast<std::uint32_t>(nrpn) & 0xFFFF)));
  }
  return controllers;
}

Ctl_VST_Plugin::StoredState Ctl_VST_Plugin::CurrentState() {
  StoredState state;
  state.uniqueId = GetUniqueId();
  state.chunked = ProgramsAreChunks();
  state.parameters = wrapper_.GetParameterCount();
  state.current = wrapper_.GetProgram();
  if (state.chunked) {
    void* chunk = nullptr;
    const int size = wrapper_.GetChunk(&chunk, false);
    if (size > 0) state.chunk.assign(static_cast<std::uint8_t*>(chunk), static_cast<std::uint8_t*>(chunk) + size);
  }
  // Chunked programs are empty records that only receive names, so the plug-in is not switched.
  // Otherwise ReadEveryProgram selects each other program in turn and then returns to the current
  // one.
  state.programs = state.chunked ? std::vector<StoredState::Program>(static_cast<std::size_t>(StoredProgramCount()))
                                 : ReadEveryProgram(StoredProgramCount());
  for (std::size_t i = 0; i < state.programs.size(); ++i) {
    state.programs[i].name = wrapper_.GetStoredProgramName(static_cast<int>(i));
  }
  state.controllers = CurrentControllers();
  return state;
}

void Ctl_VST_Plugin::StoreState(Archive& ar) {
  CUG::Serialize(ar);
  ar.WriteText(file_name_);
  // A live plug-in is asked for its state; without one, what was read earlier is written back, or
  // an empty state if nothing was kept.
  const StoredState state = wrapper_.IsLoaded() ? CurrentState() : kept_state_ != nullptr ? *kept_state_ : StoredState{};
  ar.Write<std::int32_t>(state.uniqueId);
  ar.Write<std::int32_t>(state.chunked ? 1 : 0);
  ar.Write<std::int32_t>(state.parameters);
  ar.Write<std::int32_t>(static_cast<std::int32_t>(state.programs.size()));
  ar.Write<std::int32_t>(state.current);
  if (state.chunked) {
    // The size is written even when it is zero, since the reader expects it whenever the chunk
    // flag is set.
    ar.Write<std::int32_t>(static_cast<std::int32_t>(state.chunk.size()));
    if (!state.chunk.empty()) ar.WriteBytes(state.chunk.data(), state.chunk.size());
  }
  for (const StoredState::Program& program : state.programs) {
    ar.WriteText(program.name);
    if (state.chunked) continue;
    // The reader takes exactly state.parameters floats per program, so each program's values must
    // have that length.
    for (float value : program.values) ar.Write<float>(value);
  }
  ar.Write<std::int32_t>(static_cast<std::int32_t>(state.controllers.size()));
  for (std::int32_t word : state.controllers) ar.Write<std::int32_t>(word);
}
