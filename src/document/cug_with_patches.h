#pragma once
// A module that keeps programs (the document calls them patches): the container and the
// hosted-plug-in module derive it. It adds the operations through which a derived class
// exposes its programs, the program commands of its menu, and the VST program ("fxp") and bank
// ("fxb") files in their chunk form; the chunk itself is the derived class's (GetChunk,
// SetChunk).

#include <cstdint>
#include <string>
#include <vector>

#include "document/cug.h"
#include "platform/ui/menu.h"

class CUG_with_patches : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // No Serialize of its own: read exactly as a CUG.
  explicit CUG_with_patches(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // 34909 and 34910 load and save a bank file, 34911 and 34912 a program file, each through the
  // file chooser; 32788 (the program bar's " COPY") asks for the range to copy the current
  // program into (AskProgramCopyRange); others go to the module.
  void OnMenuCommand(int viewKind, int commandId) override;
  // "Load Bank", "Save Bank", "Load Inst" and "Save Inst": the four commands above (inline: the
  // menus' libraries link the window layer, the document does not).
  static void AppendProgramFileItems(platform::ui::Menu& menu) {
    menu.AppendMenu(platform::ui::MF_STRING, menu_command::kLoadBank, "Load Bank");
    menu.AppendMenu(platform::ui::MF_STRING, menu_command::kSaveBank, "Save Bank");
    menu.AppendMenu(platform::ui::MF_STRING, menu_command::kLoadProgram, "Load Inst");
    menu.AppendMenu(platform::ui::MF_STRING, menu_command::kSaveProgram, "Save Inst");
  }
  // The program bar's " COPY": the visual factory's program-copy dialog, which copies the
  // current program into the range chosen.
  void AskProgramCopyRange();
  // The module's box, then its program box.
  void BuildVisual(ModuleFrame& frame) override;

  // ---- The program operations of a derived class. "program" true means the current program,
  // false the whole bank.
  virtual void OnProgramsLoaded() {}
  virtual bool ProgramsAreChunks() const { return true; }
  // Asks the document for the module's panel window (128).
  virtual void OpenPanel();
  virtual void CopyPatchToRange(int, int) {}
  // The program files of programs that are not chunks, at the full path.
  virtual void SaveParameterFile(bool, const std::string&) {}
  virtual void LoadParameterFile(bool, const std::string&) {}
  virtual std::int32_t GetUniqueId() const { return 0; }
  virtual std::int32_t GetVersion() const { return 0; }
  virtual void SetProgramName(const std::string&) {}
  virtual std::string GetProgramName() const { return {}; }
  virtual int GetProgramCount() const { return 128; }
  // The chunk's size in bytes, 0 for none; the data stays valid until the next GetChunk or the
  // module's destruction.
  virtual int GetChunk(const void** data, bool program);
  virtual int SetChunk(const void* data, int size, bool program);

  // The visual with the module's program bar around it (the factory's; the visual itself while
  // there is no bar).
  CVisualOb* CreatePatchSelDecorator(CVisualOb* decorated);

  // Tells code 28: the current program or its name changed.
  void NotifyProgramChanged();

  // ---- Program files. A path (made full as MakeFullPath does) is saved or loaded at once, in
  // the chunk form or the parameter form; an empty one asks the file chooser, with this module
  // as the requester, and acts when the user has chosen: a cancel does nothing.
  void SaveProgramFile(bool program, const std::string& path);
  // What the user is told when GetChunk gives nothing to save.
  static constexpr const char* kSaveDisabled = "Save Disabled by plugin";
  // OnProgramsLoaded follows every load.
  void LoadProgramFile(bool program, const std::string& path);
  void SaveChunkFile(bool program, const std::string& file);
  // A file of another plug-in shows "This file not compatible\n", one that is not a program (or
  // bank) file in chunk form a message naming it; either loads nothing.
  void LoadChunkFile(bool program, const std::string& file);
  // The whole file for a chunk as GetChunk gave it.
  std::vector<std::uint8_t> MakeChunkFile(bool program, const void* chunk, int size) const;
  // Zeroes `size` bytes and fills the first seven 32-bit fields in host order: 'CcnK', the
  // byte size (0), the fx magic, version 1, GetUniqueId, GetVersion, one program.
  void InitChunkHeader(void* header, int size, std::int32_t fxMagic) const;
  // Whether a file of that fx id loads into this module: the same id, or the document format's
  // own "OVdc" on either side.
  bool AcceptsFileId(std::int32_t fxId) const;

 protected:
  // The block that GetChunk hands out stays here until the next one.
  std::vector<std::uint8_t>& ChunkBuffer() { return m_chunkBuffer; }

 private:
  void ChooseProgramFileThen(bool program, bool open);
  // The file at that full path, in the form the programs take.
  void SaveProgramFileAt(bool program, const std::string& file);
  void LoadProgramFileAt(bool program, const std::string& file);
  std::string FullProgramPath(bool program, const std::string& path) const;

  std::vector<std::uint8_t> m_chunkBuffer;
};
