#pragma once
// What document objects ask of the document that owns them and of its application. The
// application and document classes implement these; objects reach them through
// CDocOb::GetDocument, which is null for an object outside a document.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "document/geometry.h"
#include "platform/os/messages.h"

class CContainer;
class DataFile;
class CDocOb;
class OvAudioMaster;

class ApplicationServices {
 public:
  virtual void ShowHelpPage(const std::string& page) = 0;
  // The application calls OnIdle at idle time while the object answers true.
  virtual void AddIdleObject(CDocOb& object) = 0;
  virtual void RemoveIdleObject(CDocOb& object) = 0;
  virtual bool IsEngineRunning() const = 0;
  // Builds and starts the engine again from the document's root container.
  virtual void RestartEngine() = 0;
  // Stops and tears down the running engine.
  virtual void StopSound() = 0;
  // Shows the open (open true) or save chooser for the file type of the extension on the screen
  // of the open editor, starting from startName, and returns at once. onChosen(name) runs on the
  // window thread at a later pump with the name to store (relative to the type's default folder
  // when the file lies in it, else the full path; MakeFullPath reaches it). onCancelled (when
  // set) runs instead when the user cancels or the editor closes first; without an open editor
  // the request is cancelled at once. Neither runs once the requester went (codes 8 and 16).
  virtual void ChooseFileThen(CDocOb& requester, bool open, const std::string& extension,
                              const std::string& startName, std::function<void(const std::string& name)> onChosen,
                              std::function<void()> onCancelled) = 0;
  // Adds the extension when missing, unless the name without one names a file, and the file
  // type's default folder unless the name is absolute.
  virtual std::string MakeFullPath(const std::string& name, const std::string& extension) const = 0;
  // The file a name from the chooser names: the folder as MakeFullPath puts it, the name as it
  // was chosen (a name without an extension is a file without one).
  virtual std::string MakeChosenPath(const std::string& name, const std::string& extension) const = 0;
  // The sample rate in Hz that the host gave this instance, with or without an engine.
  virtual float GetSampleRate() const = 0;
  // The engine master that engine objects are built for; null while there is none.
  virtual OvAudioMaster* GetEngineMaster() const = 0;
  // A file that modules read, found in the file type's folder or among the project's embedded
  // files; null when there is none.
  virtual std::unique_ptr<DataFile> OpenDataFile(std::string_view name, std::string_view extension) const = 0;
  // A message for the user, shown with the icon at the next idle call; any thread.
  virtual void QueueMessage(std::string text, platform::os::MessageIcon icon = platform::os::MessageIcon::none) = 0;
  // The Space key of a panel: starts a stopped engine, stops a running one.
  virtual void ToggleEngine() {}
  // The largest size a view that sizes itself takes.
  virtual Point GetMaxViewSize() const { return {1000, 1000}; }
  // Panels snap moved objects to an 8-pixel grid.
  virtual bool SnapsToGrid() const { return false; }

 protected:
  ~ApplicationServices() = default;
};

class DocumentServices {
 public:
  virtual void SetModifiedFlag(bool modified) = 0;
  // Opens a window of the view kind on the object (512 properties, 2048 the module's own kind,
  // 256 structure, 128 panel); position -1 lets the document choose.
  virtual void OpenWindow(CDocOb& object, int viewKind, const std::string& title, int position) = 0;
  virtual ApplicationServices* GetApplication() const = 0;
  // Tells every view of the document the code with the object.
  virtual void UpdateAllViews(int code, CDocOb* object) = 0;
  // The document's id text, whose four-character code identifies its program files.
  virtual std::string GetIdText() const = 0;
  // The root container of the project in the file, read by a document of its own under the
  // project reader's rules (for an import); null when the project is refused or this document
  // reads no projects. File and archive errors pass to the caller.
  virtual std::unique_ptr<CContainer> ReadProjectRoot(const std::string& path);
  // The text of the panel's About box; empty for none.
  virtual std::string GetAboutText() const { return {}; }

 protected:
  ~DocumentServices() = default;
};

// View kinds.
namespace view_kind {
inline constexpr int kPanel = 128;
inline constexpr int kStructure = 256;
inline constexpr int kProperties = 512;
inline constexpr int kModuleWindow = 2048;
}  // namespace view_kind
