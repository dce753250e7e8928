/*
 * Saves and loads a module's programs as single program files (fxp) or whole banks (fxb), and
 * opens the windows that go with them. A request with an empty path goes through the application's
 * file chooser, one with a path has it completed first, and both then meet in SaveProgramFileAt or
 * LoadProgramFileAt. There ProgramsAreChunks picks between opaque chunk data, handled here through
 * GetChunk and SetChunk, and a parameter file. Loads that reach LoadProgramFileAt end in
 * OnProgramsLoaded.
 */
#include "document/cug_with_patches.h"

#include <algorithm>
#include <cstring>

#include "base/utility.h"
#include "document/program_file.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/vst/vst_text.h"

const platform::archive::ClassRecord CUG_with_patches::kClassRecord =
    platform::archive::ClassRecord::For<CUG_with_patches>("CUG_with_patches", 1);

namespace {

constexpr const char* kCannotOpen = "Couldn't open file.\n";
constexpr const char* kNotCompatible = "This file not compatible\n";

const char* ExtensionOf(bool program) { return program ? "fxp" : "fxb"; }

}  // namespace

CUG_with_patches::CUG_with_patches(Module_Info* type) : CUG(type) {}

void CUG_with_patches::OnMenuCommand(int viewKind, int commandId) {
  switch (commandId) {
    // The empty path makes each of these file commands ask the user for a file.
    case menu_command::kLoadBank: LoadProgramFile(false, ""); break;
    case menu_command::kSaveBank: SaveProgramFile(false, ""); break;
    case menu_command::kLoadProgram: LoadProgramFile(true, ""); break;
    case menu_command::kSaveProgram: SaveProgramFile(true, ""); break;
    case menu_command::kCopyPrograms: AskProgramCopyRange(); break;
    default: CUG::OnMenuCommand(viewKind, commandId); break;
  }
}

void CUG_with_patches::AskProgramCopyRange() {
  if (DocumentVisualFactory* visuals = GetDocumentVisualFactory()) visuals->OpenProgramCopyDialog(*this);
}

void CUG_with_patches::BuildVisual(ModuleFrame& frame) {
  CUG::BuildVisual(frame);
  frame.AddProgramBox(*this);
}

CVisualOb* CUG_with_patches::CreatePatchSelDecorator(CVisualOb* decorated) {
  DocumentVisualFactory* const visuals = GetDocumentVisualFactory();
  // Without a visual factory the decorated visual is handed back unchanged, so the caller can use
  // the result either way.
  return visuals != nullptr ? visuals->CreatePatchSelDecorator(*this, decorated) : decorated;
}

void CUG_with_patches::OpenPanel() {
  if (DocumentServices* document = GetDocument()) document->OpenWindow(*this, view_kind::kPanel, GetName(), -1);
}

// A module that keeps no chunk answers null data and size 0, which SaveChunkFile takes as nothing
// to save.
int CUG_with_patches::GetChunk(const void** data, bool) {
  *data = nullptr;
  return 0;
}

int CUG_with_patches::SetChunk(const void*, int, bool) { return 0; }

void CUG_with_patches::NotifyProgramChanged() { Notify(notify_code::kProgramDisplay); }

void CUG_with_patches::SaveProgramFile(bool program, const std::string& path) {
  if (path.empty()) {
    ChooseProgramFileThen(program, false);
  } else {
    SaveProgramFileAt(program, FullProgramPath(program, path));
  }
}

void CUG_with_patches::LoadProgramFile(bool program, const std::string& path) {
  if (path.empty()) {
    ChooseProgramFileThen(program, true);
  } else {
    LoadProgramFileAt(program, FullProgramPath(program, path));
  }
}

void CUG_with_patches::SaveProgramFileAt(bool program, const std::string& file) {
  if (ProgramsAreChunks()) {
    SaveChunkFile(program, file);
  } else {
    SaveParameterFile(program, file);
  }
}

void CUG_with_patches::LoadProgramFileAt(bool program, const std::string& file) {
  if (ProgramsAreChunks()) {
    LoadChunkFile(program, file);
  } else {
    LoadParameterFile(program, file);
  }
  // Runs after a failed load too, since LoadChunkFile reports its errors to the user and simply
  // returns.
  OnProgramsLoaded();
}

void CUG_with_patches::ChooseProgramFileThen(bool program, bool open) {
  ApplicationServices* const application = GetApplication();
  if (application == nullptr) {
    // With no application there is no chooser, so a load ends at once and a save does nothing.
    if (open) OnProgramsLoaded();
    return;
  }
  // The application calls only while this module exists. A load that the user gives up still
  // ends as every load does. The file chosen is the file: its name gets no extension here (the
  // chooser adds one only to a typed name of no file, and asked before replacing the file).
  application->ChooseFileThen(
      *this, open, ExtensionOf(program), "",
      [this, application, program, open](const std::string& name) {
        if (name.empty()) return;
        const std::string file = application->MakeChosenPath(name, ExtensionOf(program));
        open ? LoadProgramFileAt(program, file) : SaveProgramFileAt(program, file);
      },
      [this, open] {
        if (open) OnProgramsLoaded();
      });
}

std::string CUG_with_patches::FullProgramPath(bool program, const std::string& path) const {
  const ApplicationServices* const application = GetApplication();
  return application != nullptr ? application->MakeFullPath(path, ExtensionOf(program)) : path;
}

// The header must have room for the seven 32-bit fields (28 bytes), which are copied whatever size
// says; size only sets how much is cleared first. The fields are left in the machine's byte order,
// and the second one, the byte count, stays 0 for the caller to fill in.
void CUG_with_patches::InitChunkHeader(void* header, int size, std::int32_t fxMagic) const {
  std::memset(header, 0, static_cast<std::size_t>(std::max(size, 0)));
  const std::int32_t fields[] = {MakeFourCharCode("CcnK"), 0, fxMagic, 1, GetUniqueId(), GetVersion(), 1};
  std::memcpy(header, fields, sizeof fields);
}

// Lays out the file as header, then chunk. The first seven fields are completed in machine order
// and swapped together, so any change to them has to come before SwapLongs.
std::vector<std::uint8_t> CUG_with_patches::MakeChunkFile(bool program, const void* chunk, int size) const {
  using namespace program_file;
  const std::size_t headerSize = program ? kProgramHeaderSize : kBankHeaderSize;
  const auto chunkSize = static_cast<std::size_t>(std::max(size, 0));
  std::vector<std::uint8_t> file(headerSize + chunkSize);
  InitChunkHeader(file.data(), static_cast<int>(headerSize), MakeFourCharCode(program ? "FPCh" : "FBCh"));
  // The byte count leaves out the first two fields, 8 bytes: a file of 1100 bytes stores 1092.
  const std::int32_t fields[] = {static_cast<std::int32_t>(file.size() - 8), GetProgramCount()};
  std::memcpy(file.data() + 4, &fields[0], 4);
  // Offset 24 is the seventh field. A bank puts its program count there, while a program file
  // keeps the 1 from InitChunkHeader.
  if (!program) std::memcpy(file.data() + 24, &fields[1], 4);
  SwapLongs(file.data(), 7);
  // The chunk size fills the last four bytes of the header. WriteBigEndian orders the bytes
  // itself, so this field takes no part in the swap above.
  WriteBigEndian(file.data() + headerSize - 4, static_cast<std::int32_t>(chunkSize));
  if (program) {
    const std::string name = GetProgramName();
    // The name is cut to the stored length, and the bytes after a shorter name stay zero because
    // the buffer was cleared.
    std::memcpy(file.data() + kNameOffset, name.data(), VstTextCutLength(name, kStoredNameLength));
  }
  if (chunkSize > 0) std::memcpy(file.data() + headerSize, chunk, chunkSize);
  return file;
}

void CUG_with_patches::SaveChunkFile(bool program, const std::string& file) {
  const void* chunk = nullptr;
  const int size = GetChunk(&chunk, program);
  // Checked before anything is written, so a module without chunk data leaves an existing file at
  // this path as it was.
  if (size <= 0 || chunk == nullptr) {
    platform::os::ShowMessage(kSaveDisabled);
    return;
  }
  program_file::SaveFile(file, MakeChunkFile(program, chunk, size));
}

// An id fits when it equals the module's own or when either side carries the common code "OVdc". A
// module with that code therefore accepts every id, and a file with it fits every module.
bool CUG_with_patches::AcceptsFileId(std::int32_t fxId) const {
  const std::int32_t ownCode = MakeFourCharCode("OVdc");
  return fxId == GetUniqueId() || fxId == ownCode || GetUniqueId() == ownCode;
}

// Reading, parsing and the id check all come before the first change, so a file refused by any of
// them leaves the programs and the program name as they were.
void CUG_with_patches::LoadChunkFile(bool program, const std::string& file) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = platform::os::ReadFileBytes(file, program_file::kMaxFileBytes);
  } catch (const platform::os::FileException&) {
    platform::os::ShowMessage(kCannotOpen);
    return;
  }
  program_file::ChunkFile parsed;
  try {
    parsed = program_file::Parse(bytes, program);
  } catch (const program_file::FormatError&) {
    platform::os::ShowMessage(program_file::FormatErrorMessage(program, file));
    return;
  }
  if (!AcceptsFileId(parsed.fxId)) {
    platform::os::ShowMessage(kNotCompatible);
    return;
  }
  // Only a program file sets a name here; for a bank just the chunk is passed on.
  if (program) SetProgramName(parsed.programName);
  SetChunk(parsed.chunk.data(), static_cast<int>(parsed.chunk.size()), program);
}
