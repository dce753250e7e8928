#pragma once
// The document: the root container of the patch, the plug-in settings that its project carries
// (id text, flags, program count, editor size, can-mono) and the version of the project it was
// read from. It reads a whole project from an object archive and writes one back (fixtures,
// the demo project); undo snapshots hold the root container alone.
//
// Reading sets the document version that every Serialize reads, so one project is read at a
// time in the process: ReadDocument holds a process-wide lock, and the version is the current
// one again on every way out, errors included.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/document_services.h"
#include "document/document_version.h"

class CContainer;
class COrvantaAppBase;
class imbedded_file;
namespace platform::archive {
class Archive;
}

class COrvantaDocBase : public DocumentServices {
 public:
  // Plug-in flag bits.
  static constexpr int kFlagSynth = 1;
  static constexpr int kFlagStereoPairs = 2;
  static constexpr int kFlagWantsTimeInfo = 8;

  // All texts empty, no root, can-mono, flags 0, 64 programs, no skins, the current version.
  explicit COrvantaDocBase(COrvantaAppBase* application);
  virtual ~COrvantaDocBase();
  COrvantaDocBase(const COrvantaDocBase&) = delete;
  COrvantaDocBase& operator=(const COrvantaDocBase&) = delete;

  // Stops the sound, deletes the root, clears the modified flag.
  virtual void DeleteContents();
  // A "Container" named "Main" as the root.
  virtual bool OnNewDocument();
  virtual bool ReleaseContents() { return false; }

  // ---- DocumentServices
  void SetModifiedFlag(bool) override {}
  void OpenWindow(CDocOb&, int, const std::string&, int) override {}
  ApplicationServices* GetApplication() const override;
  void UpdateAllViews(int, CDocOb*) override {}
  // Every object of the tree, containers inside containers, visited by the file-update pass:
  // each hosted plug-in whose library file changed is reloaded.
  virtual void OnFileUpdate();
  std::string GetIdText() const override { return m_idText; }
  // Read by a document of this application's (its embedded-file rule applies); the file is
  // looked up ignoring case when its exact name is missing.
  std::unique_ptr<CContainer> ReadProjectRoot(const std::string& path) override;
  // The header's kept text (after its flag).
  std::string GetAboutText() const override { return m_keptText; }
  void SetAboutText(std::string text) { m_keptText = std::move(text); }

  // Reads a whole project and answers true. A project newer than this build is refused with a
  // message: false, and nothing after its version is read. Archive errors (and any error of an
  // object being loaded) pass to the caller; the header settings read so far stay, but the root
  // is replaced only by a project read in full. Objects are told OnLoaded while the stored
  // version is in force, after the root's upgrade from an older version.
  bool ReadDocument(platform::archive::Archive& ar);
  // Writes the skin list (an int32 count, then each skin) into the project archive.
  using SkinListWriter = std::function<void(platform::archive::Archive&)>;
  // Writes the whole project at the current version: the header with the document's settings,
  // the embedded files, the skin list when a writer is given, and the root.
  void StoreDocument(platform::archive::Archive& ar, std::span<imbedded_file* const> embeddedFiles = {},
                     const SkinListWriter& writeSkinList = {});

  // Undo snapshots: the root container alone, in the archive form, at the current version.
  void StoreSnapshot(std::vector<std::uint8_t>& file);
  // A new root from the snapshot, loaded and with its windows reopened; then the old one goes.
  // Nothing without a root.
  void RestoreSnapshot(const std::vector<std::uint8_t>& file);

  // The embedded project of a plug-in library is stored scrambled.
  static void DescrambleBuffer(std::span<std::uint8_t> data);

  CContainer* GetRootContainer() const { return m_root.get(); }
  // Takes the container as the root and links it to this document.
  void SetRootContainer(std::unique_ptr<CContainer> root);
  // The patch that the plug-in runs: the root's first container child; null without one.
  CContainer* GetInnerContainer() const;
  // The four-character code of the id text, padded with spaces.
  std::int32_t GetPluginId() const;
  COrvantaAppBase* GetApp() const { return m_application; }

  void SetIdText(std::string text) { m_idText = std::move(text); }
  bool CanMono() const { return m_canMono; }
  void SetCanMono(bool canMono) { m_canMono = canMono; }
  int GetPluginFlags() const { return m_pluginFlags; }
  void SetPluginFlags(int flags) { m_pluginFlags = flags; }
  int GetProgramCount() const { return m_programCount; }
  void SetProgramCount(int count) { m_programCount = count; }
  // Nonzero when the project carries a skin list after its header.
  int GetSkinsPresent() const { return m_skinsPresent; }
  void SetSkinsPresent(int present) { m_skinsPresent = present; }
  int GetEditorWidth() const { return m_editorWidth; }
  int GetEditorHeight() const { return m_editorHeight; }
  void SetEditorSize(int width, int height) {
    m_editorWidth = width;
    m_editorHeight = height;
  }
  // The stored version while a project is read; the current version at every other time.
  int GetFileVersion() const { return m_fileVersion; }
  void SetFileVersion(int version) { m_fileVersion = version; }

 private:
  // Hands the files to the application.
  void ReadEmbeddedFiles(platform::archive::Archive& ar);
  // The header between the embedded files and the skins, both directions.
  void SerializeHeader(platform::archive::Archive& ar, int version);

  std::unique_ptr<CContainer> m_root;
  std::string m_idText;
  // Kept from the header; the plug-in shows only the About text.
  bool m_keptFlag = false;
  std::string m_keptText;
  std::string m_keptText2;
  bool m_canMono = true;
  int m_pluginFlags = 0;
  int m_programCount = 64;
  int m_skinsPresent = 0;
  // A project older than the stored editor size leaves these.
  int m_editorWidth = 0;
  int m_editorHeight = 0;
  int m_fileVersion = kCurrentDocumentVersion;
  COrvantaAppBase* m_application;
};
