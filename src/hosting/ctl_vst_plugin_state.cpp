// Reading the module's stored forms, and storing the newest.
#include "app/utility.h"
#include "document/document_version.h"
#include "hosting/ctl_vst_plugin.h"
#include "platform/archive/archive.h"

namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;

std::int32_t ReadInt(Archive& ar) { return ar.Read<std::int32_t>(); }

// A stored count or size that the remaining bytes must hold, each item at least itemBytes long.
std::size_t CheckedCount(Archive& ar, std::int32_t count, std::size_t itemBytes) {
  if (count < 0) throw ArchiveException(ArchiveException::Cause::generic, "negative count");
  ar.Require(static_cast<std::size_t>(count) * itemBytes);
  return static_cast<std::size_t>(count);
}

std::vector<std::uint8_t> ReadBlock(Archive& ar) {
  const std::size_t size = CheckedCount(ar, ReadInt(ar), 1);
  std::vector<std::uint8_t> bytes(size);
  if (size > 0) ar.ReadBytes(bytes.data(), size);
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

void Ctl_VST_Plugin::ReadStoredState(Archive& ar) {
  const int version = GetDocumentVersion();
  if (version > 49) CUG::Serialize(ar);
  std::string name = ar.ReadText();
  if (version > 54) {
    ReadInt(ar);  // the unique id when the document was written
  } else {
    name = ::GetFileName(name);
  }
  ReloadByFileName(name);
  file_name_ = name;  // kept when the library is missing, so that storing loses nothing
  const bool chunked = ReadInt(ar) != 0;
  const std::int32_t stored_parameters = ReadInt(ar);
  const std::int32_t stored_programs = ReadInt(ar);
  const std::int32_t current = ReadInt(ar);
  const bool present = wrapper_.IsLoaded();
  const int programs = StoredProgramCount();
  const bool fits = present && stored_programs == programs && chunked == ProgramsAreChunks() &&
                    stored_parameters == wrapper_.GetParameterCount();
  if (version > 38 && chunked) {
    const std::vector<std::uint8_t> chunk = ReadBlock(ar);
    if (fits) wrapper_.SetChunk(chunk.data(), static_cast<int>(chunk.size()), false);
  }
  // Each program holds at least its name's length byte.
  const std::size_t program_count = CheckedCount(ar, stored_programs, 1);
  for (std::size_t i = 0; i < program_count; ++i) {
    const std::string program_name = ar.ReadText();
    // Programs the plug-in does not have are read past.
    const bool known = present && static_cast<int>(i) < programs;
    if (known) {
      wrapper_.SetProgram(static_cast<int>(i));
      wrapper_.SetProgramName(program_name);
    }
    if (chunked && version < 39) {
      const std::vector<std::uint8_t> chunk = ReadBlock(ar);
      if (known && fits) wrapper_.SetChunk(chunk.data(), static_cast<int>(chunk.size()), false);
    } else if (!chunked) {
      const std::size_t count = CheckedCount(ar, stored_parameters, 4);
      for (std::size_t p = 0; p < count; ++p) {
        const float value = ar.Read<float>();
        if (known && fits) wrapper_.SetParameterValue(static_cast<int>(p), value);
      }
    }
  }
  if (version > 41) {
    const std::size_t count = CheckedCount(ar, ReadInt(ar), 4);
    for (std::size_t i = 0; i < count; ++i) {
      const std::int32_t word = ReadInt(ar);
      if (version <= 63 || i >= parameters_.size() || parameters_[i] == nullptr) continue;
      parameters_[i]->SetMidiController(word >> 16);
      parameters_[i]->SetMidiNrpn(word & 0xFFFF);
    }
  }
  if (version < 43) ApplyCompatibilityFixes();
  if (present && current >= 0 && current < programs) wrapper_.SetProgram(current);
}

void Ctl_VST_Plugin::StoreState(Archive& ar) {
  CUG::Serialize(ar);
  ar.WriteText(file_name_);
  ar.Write<std::int32_t>(GetUniqueId());
  const bool present = wrapper_.IsLoaded();
  const bool chunked = present && ProgramsAreChunks();
  const int parameters = wrapper_.GetParameterCount();
  const int programs = present ? StoredProgramCount() : 0;
  const int current = present ? wrapper_.GetProgram() : 0;
  ar.Write<std::int32_t>(chunked ? 1 : 0);
  ar.Write<std::int32_t>(parameters);
  ar.Write<std::int32_t>(programs);
  ar.Write<std::int32_t>(current);
  if (chunked) {
    void* chunk = nullptr;
    const int size = wrapper_.GetChunk(&chunk, false);
    ar.Write<std::int32_t>(size);
    if (size > 0) ar.WriteBytes(chunk, static_cast<std::size_t>(size));
  }
  for (int i = 0; i < programs; ++i) {
    ar.WriteText(wrapper_.GetStoredProgramName(i));
    if (chunked) continue;
    wrapper_.SetProgram(i);
    for (int p = 0; p < parameters; ++p) ar.Write<float>(wrapper_.GetParameterValue(p));
  }
  if (present) wrapper_.SetProgram(current);
  ar.Write<std::int32_t>(static_cast<std::int32_t>(parameters_.size()));
  for (const std::unique_ptr<parameter_vst>& parameter : parameters_) {
    const int controller = parameter != nullptr ? parameter->GetMidiController() : -1;
    const int nrpn = parameter != nullptr ? parameter->GetMidiNrpn() : 0;
    ar.Write<std::int32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(controller) << 16 |
                                                     (static_cast<std::uint32_t>(nrpn) & 0xFFFF)));
  }
}

