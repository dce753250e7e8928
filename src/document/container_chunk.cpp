// The program and bank chunks of a container: the program names and, for every parameter of
// CollectParameters, one value text per program. A reader matches stored parameters by position
// (magic 852154), by id (852170, as written) or by name (852218).

#include <cstdint>

#include "document/container.h"
#include "document/per_program_values.h"
#include "document/session_section.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"

namespace {

// Stores and restores a container's program names and parameter values as a byte stream.
// WriteChunk and ReadChunk share one layout: magic, key count, keys, program count, program names,
// then the values parameter by parameter with one text per program. The chunk getters and setters
// wrap that layout for a preset or a bank, with a session section after a bank in the host
// variants, and the session state puts it behind the current program. Every getter of a chunk
// hands out a pointer into the one ChunkBuffer(), so its bytes last only until the next such call.
constexpr std::int32_t kMagicByPosition = 852154;
constexpr std::int32_t kMagicById = 852170;
constexpr std::int32_t kMagicByName = 852218;

constexpr const char* kSomeNotLoaded = "Some parameters could not be loaded";

// The forms of a container's session state after its current program.
constexpr std::int32_t kNamesOnly = 0;
constexpr std::int32_t kBankChunk = 1;

// The program whose value a chunk holds for the parameter: a preset holds the value in use, which
// is program 0's for a control that ignores program changes.
int ChunkProgramOf(const generic_parameter& parameter, int program, bool preset) {
  // With program 5 in use, a preset takes program 5 for a per-program parameter and 0 for any
  // other; a bank always uses the program asked for.
  return preset && !parameter.IsPerProgram() ? 0 : program;
}

// A parameter without per-program values gives the same text for every program, so the value table
// stays rectangular and can be read without knowing the parameter's kind.
std::string ValueTextFor(const generic_parameter& parameter, int program) {
  if (const auto* control = dynamic_cast<const PerProgramValues*>(&parameter)) return control->GetPatchStoredText(program);
  return parameter.GetValueText();
}

// The stored key of one parameter: an id, or a name for 852218.
struct StoredKey {
  std::int32_t id = 0;
  std::string name;
};

// Positional chunks would be compared by id here, so ReadChunk tests for that magic before calling
// this.
bool Matches(std::int32_t magic, const StoredKey& key, const generic_parameter& parameter) {
  return magic == kMagicByName ? parameter.GetName() == key.name : parameter.GetId() == key.id;
}

}  // namespace

void CContainer::WriteChunk(platform::archive::Archive& ar, bool preset) {
  const std::vector<generic_parameter*> parameters = CollectParameters();
  ar.Write(kMagicById);
  ar.Write(static_cast<std::int32_t>(parameters.size()));
  for (const generic_parameter* parameter : parameters) ar.Write(static_cast<std::int32_t>(parameter->GetId()));
  // ReadChunk narrows the current program to 16 bits in the same way.
  const int first = preset ? static_cast<std::int16_t>(m_currentProgram) : 0;
  const int last = preset ? first : kProgramCount - 1;
  ar.Write(static_cast<std::int32_t>(last - first + 1));
  for (int program = first; program <= last; ++program) ar.WriteText(GetPatchName(program));
  for (const generic_parameter* parameter : parameters) {
    for (int program = first; program <= last; ++program) {
      ar.WriteText(ValueTextFor(*parameter, ChunkProgramOf(*parameter, program, preset)));
    }
  }
}

void CContainer::ReadChunk(platform::archive::Archive& ar, bool preset) {
  const std::int32_t magic = ar.Read<std::int32_t>();
  if (magic != kMagicByPosition && magic != kMagicById && magic != kMagicByName) return;

  const std::int32_t storedCount = ar.Read<std::int32_t>();
  // Each key takes at least one byte, so a count beyond the data is damage.
  if (storedCount < 0 || static_cast<std::uint64_t>(storedCount) > ar.Remaining()) {
    throw platform::archive::ArchiveException(platform::archive::ArchiveException::Cause::endOfFile, "parameter count");
  }
  std::vector<StoredKey> keys(static_cast<std::size_t>(storedCount));
  for (StoredKey& key : keys) {
    if (magic == kMagicByName) {
      key.name = ar.ReadText();
    } else {
      // Positional chunks carry ids too; they are read to stay in step with the stream, though
      // matching ignores them.
      key.id = ar.Read<std::int32_t>();
    }
  }

  const std::int32_t storedPrograms = ar.Read<std::int32_t>();
  const std::int64_t first = preset ? static_cast<std::int16_t>(m_currentProgram) : 0;
  // A preset lands in the program now in use, whatever count is stored: one saved from program 3
  // and read while 7 is current fills 7. In 64 bits the subtraction cannot overflow, and a bank
  // count of 0 or less leaves the loops empty.
  const std::int64_t last = preset ? first : std::int64_t{storedPrograms} - 1;
  for (std::int64_t program = first; program <= last; ++program) {
    std::string name = ar.ReadText();
    // Names beyond the last program are still read, because the values follow them in the stream.
    if (program < kProgramCount) SetPatchName(static_cast<int>(program), name);
  }

  const std::vector<generic_parameter*> parameters = CollectParameters();
  const std::size_t count = parameters.size();
  // Index of the parameter the next key should match, so chunks in the current order need no
  // search. With parameters 10, 11, 12, 13 and keys 10, 11, 13, the third key misses at index 2,
  // is found at 3, and the index wraps to 0.
  std::size_t expected = 0;
  bool someNotFound = false;
  for (const StoredKey& key : keys) {
    generic_parameter* found = nullptr;
    if (count > 0) {
      if (magic == kMagicByPosition || Matches(magic, key, *parameters[expected])) {
        found = parameters[expected];
        expected = (expected + 1) % count;
      } else {
        // The search starts at the front, so the first of several equal keys wins; equal
        // neighbours stored in order are told apart by the expected index instead.
        for (std::size_t i = 0; i < count && found == nullptr; ++i) {
          if (!Matches(magic, key, *parameters[i])) continue;
          found = parameters[i];
          expected = (i + 1) % count;
        }
        // An unknown key is taken to stand in for the parameter expected here. Keys 10, 99, 12
        // against 10, 11, 12 skip 11, and 12 then matches at once.
        if (found == nullptr) expected = (expected + 1) % count;
      }
    }
    someNotFound = someNotFound || found == nullptr;
    for (std::int64_t program = first; program <= last; ++program) {
      // Read before the test below, since skipping the text of an unknown parameter or surplus
      // program would shift every later value.
      const std::string text = ar.ReadText();
      if (found == nullptr || program >= kProgramCount) continue;
      if (auto* control = dynamic_cast<PerProgramValues*>(found)) {
        control->RestorePatchValueText(ChunkProgramOf(*found, static_cast<int>(program), preset), text);
      } else {
        // Without per-program storage each text replaces the one before, so the last program's
        // text stands.
        found->SetValueText(text);
      }
    }
  }
  // Shown once, after all values are read; an archive exception skips it. Parameters the chunk
  // does not mention keep their values and cause no message.
  if (someNotFound) platform::os::ShowMessage(kSomeNotLoaded);
}

int CContainer::GetChunk(const void** data, bool program) {
  platform::archive::Archive ar = platform::archive::Archive::Storing();
  WriteChunk(ar, program);
  ChunkBuffer() = ar.TakeBytes();
  *data = ChunkBuffer().data();
  return static_cast<int>(ChunkBuffer().size());
}

int CContainer::SetChunk(const void* data, int size, bool program) { return ReadChunkBytes(data, size, program, false); }

int CContainer::GetHostChunk(const void** data, bool program) {
  GetChunk(data, program);
  // Appending can move the buffer's storage, so the pointer and size from GetChunk are taken
  // afresh below.
  if (!program) session_section::Append(*this, ChunkBuffer());
  *data = ChunkBuffer().data();
  return static_cast<int>(ChunkBuffer().size());
}

int CContainer::SetHostChunk(const void* data, int size, bool program) {
  // Only a bank is followed by a session section, as GetHostChunk writes it.
  return ReadChunkBytes(data, size, program, !program);
}

// The result is 0 on every path, so callers cannot tell a refused or shortened chunk from a
// complete one.
int CContainer::ReadChunkBytes(const void* data, int size, bool program, bool withSection) {
  if (data == nullptr || size <= 0) return 0;
  platform::archive::Archive ar =
      platform::archive::Archive::Loading(std::span(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)));
  try {
    ReadChunk(ar, program);
    if (withSection) session_section::Read(*this, ar);
  } catch (const platform::archive::ArchiveException&) {
    // A chunk that ends early keeps what was read before the end; the host hears nothing.
  }
  return 0;
}

// Empty when the container keeps no session state. Otherwise the current program and a form number
// come first, then a whole bank if program changes are ignored, or just the counted names.
std::vector<std::uint8_t> CContainer::GetSessionState() {
  if (!KeepsSessionState()) return {};
  platform::archive::Archive ar = platform::archive::Archive::Storing();
  ar.Write(static_cast<std::int32_t>(m_currentProgram));
  if (IgnoresProgramChange()) {
    ar.Write(kBankChunk);
    WriteChunk(ar, false);
  } else {
    ar.Write(kNamesOnly);
    ar.Write(kProgramCount);
    for (int program = 0; program < kProgramCount; ++program) ar.WriteText(GetPatchName(program));
  }
  return ar.TakeBytes();
}

// An unknown form returns false before anything is changed. Unlike ReadChunkBytes, this lets an
// ArchiveException through to the caller.
bool CContainer::SetSessionState(std::span<const std::uint8_t> state) {
  platform::archive::Archive ar = platform::archive::Archive::Loading(state);
  const std::int32_t current = ar.Read<std::int32_t>();
  const std::int32_t form = ar.Read<std::int32_t>();
  if (form != kBankChunk && form != kNamesOnly) return false;
  if (form == kBankChunk) {
    ReadChunk(ar, false);
  } else {
    const std::int32_t names = ar.Read<std::int32_t>();
    for (std::int32_t program = 0; program < names; ++program) {
      std::string name = ar.ReadText();
      if (program < kProgramCount) SetPatchName(program, name);
    }
  }
  // Last, so that the controls show the restored values of the program chosen.
  SetCurrentProgram(BoundedProgram(current));
  return true;
}
