#pragma once
// The application object of one plug-in instance. It owns the engine built from the document's
// root container, the refresh queue through which the engine asks the window thread for work,
// the messages waiting to be shown, the idle clients, the undo manager, the shared lookup tables
// and the files that the project carries.
//
// Threads: the engine queues messages and refreshes on the audio thread and may add idle
// clients there; the message list and the idle list each have their own lock (the refresh queue needs none),
// and nothing is refreshed or shown while one is held. Everything else runs on the window
// thread (DESIGN: the effect's serialised non-audio calls).

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/command_mgr.h"
#include "app/data_file.h"
#include "document/document_services.h"
#include "document/geometry.h"
#include "engine/engine_application.h"
#include "engine/refresh_queue.h"
#include "engine/refreshable.h"

class CContainer;
class CDocOb;
class COrvantaDocBase;
class OvAudioMaster;
class imbedded_file;
class ug_base;

namespace file_choice {
class Request;
}
namespace platform::ui {
class Screen;
}

class COrvantaAppBase : public Refreshable, public ApplicationServices, public EngineApplication {
 public:
  COrvantaAppBase();
  ~COrvantaAppBase() override;
  COrvantaAppBase(const COrvantaAppBase&) = delete;
  COrvantaAppBase& operator=(const COrvantaAppBase&) = delete;

  // Refreshable. Window thread: shows every waiting message, oldest first, then tears down an
  // engine that was built but never started.
  void Refresh() override;
  // The host's idle call: the refresh queue, then each idle client; a client that answers false
  // leaves the list.
  virtual void OnIdle();
  // The rate the host gave this instance, which its engine runs at; it is also kept as the
  // process-wide rate for code that belongs to no instance.
  virtual void SetSampleRate(float rate);
  // Gives the registry's file types their folders. Answers true.
  virtual bool InitInstance();
  virtual bool CanBuildEngine() { return true; }
  // The document of this application (the plug-in's); null while there is none.
  virtual COrvantaDocBase* GetDocument() = 0;
  void OnHostParametersDirty() override {}
  void ShowHelpPage(const std::string&) override {}

  // ---- Engine (window thread, no processing call running)
  // The container the engine is built from; it must outlive the engine.
  void SetEngineRoot(CContainer* root) { engine_root_ = root; }
  CContainer* GetEngineRoot() const { return engine_root_; }
  // Builds the engine from the root for the host's block size. False, with no engine, when no
  // root is set, an engine exists already, CanBuildEngine says no, or the patch cannot run
  // (a feedback path or nested note sources: the message is shown first).
  bool BuildEngine(int host_block_size);
  // Empties the refresh queue, makes the root forget its engine objects, deletes the engine
  // tree and the master, then shows what the engine left queued. Nothing without an engine.
  void DestroyEngine();
  bool IsEngineRunning() const override;
  OvAudioMaster* GetEngineMaster() const override { return engine_.get(); }
  // The root container's engine object (an ug_container), which the engine starts from; null
  // without an engine.
  ug_base* GetEngineRootObject() const { return engine_tree_.get(); }
  // The stop before an edit of the patch, the restart after it, and the engine switch of a
  // panel's Space key. The plug-in acts through its effect's suspend and resume.
  void StopSound() override = 0;
  void RestartEngine() override = 0;
  void ToggleEngine() override = 0;

  // ---- Idle clients
  // On the window thread the object's OnIdle runs at once, and the object joins the list only
  // when it answers true; from any other thread it joins the list. Never twice.
  void AddIdleObject(CDocOb& object) override;
  void RemoveIdleObject(CDocOb& object) override;
  // The thread that counts as the window thread for AddIdleObject.
  void SetWindowThread(std::thread::id id) { window_thread_ = id; }

  // ---- EngineApplication
  void QueueMessage(std::string text, platform::os::MessageIcon icon = platform::os::MessageIcon::none) override;
  void QueueRefresh(Refreshable& item) override;
  const HostTimeInfo* GetHostTimeInfo(std::int32_t) override { return nullptr; }
  // This instance's rate: any thread.
  float GetSampleRate() const override;
  // True once for each run of idle calls from a thread other than the caller's: an OnIdle (the
  // host's idle call or the editor's) has come since the last true answer. A host that stopped
  // idling, or idles on the caller's thread, gets false.
  bool IdleCallsCome() const override;
  std::intptr_t CallHost(std::int32_t, std::int32_t, std::intptr_t, void*, float) override { return 0; }
  // MakeFullPath into the buffer (a name without an extension tested by its bytes as they are).
  void CopyFullPath(std::string_view name, std::string_view extension, std::span<char> buffer) const override;

  // The shared table of that name (case-sensitive), a ULookup_Integer when integer_kind else a
  // ULookup; asked at another sample rate it is answered unfilled and takes the new rate.
  LookupTable& GetLookupTable(std::string_view name, int sample_rate, bool integer_kind);

  RefreshQueue& GetRefreshQueue() { return refresh_queue_; }
  CommandMgr& GetUndoManager() { return undo_manager_; }

  // ---- Files
  // The folder of the plug-in library, with a trailing backslash, worked out once.
  static std::string GetProgramFolder();
  // Appends "." and the extension when the name has none and names no file without one (the file
  // a chooser picked is the file read); puts the file type's default folder in front unless the
  // name is absolute (a leading separator or a drive letter).
  std::string MakeFullPath(const std::string& name, const std::string& extension) const override;
  std::string MakeChosenPath(const std::string& name, const std::string& extension) const override;
  // Opens MakeFullPath(name, extension) for reading (looked up ignoring case when the exact
  // name is missing); failing that, a read-only view of the embedded file whose file name
  // equals the path's ignoring case; null when neither exists. The view lives as long as the
  // application.
  std::unique_ptr<DataFile> OpenDataFile(std::string_view name, std::string_view extension) const override;
  // Called while a project is read. The first project's files stay: later lists are deleted.
  // Libraries ("dll", "ovp") are written into the module folder when the copy there is missing
  // or older than the plug-in library, registered with the module registry and dropped from
  // the list; the other files stay for OpenDataFile.
  void AddEmbeddedFiles(std::vector<std::unique_ptr<imbedded_file>> files);
  const std::vector<std::unique_ptr<imbedded_file>>& GetEmbeddedFiles() const { return embedded_files_; }
  // The file chooser on the editor's screen, while one is set; the chooser of each type starts
  // where it was last confirmed when the start name has no folder.
  void ChooseFileThen(CDocOb& requester, bool open, const std::string& extension, const std::string& startName,
                      std::function<void(const std::string& name)> onChosen,
                      std::function<void()> onCancelled) override;
  // The screen of the open editor, null when it closes: the choosers still open on the screen
  // end as cancelled.
  void SetChooserScreen(platform::ui::Screen* screen);
  // The string table's text of the id (at most 99 characters); empty when there is none.
  static std::string LoadResString(int id);

 protected:
  // Where embedded libraries go: the registry's default folder of "dll" files.
  virtual std::string GetModuleFolder() const;
  // Where they go when that folder cannot take them: the user's cache folder for the plug-in.
  virtual std::string GetUserModuleFolder() const;
  // The plug-in library's file, whose last-write time decides which libraries are rewritten.
  virtual std::string GetLibraryPath() const;

 private:
  // The patch cannot run: the user's message for the engine build's exception.
  std::string FeedbackMessage(const ug_base* first, const ug_base* second) const;
  void WriteEmbeddedLibraries();
  // The chooser ended: the request goes, and while the requester is still there its callback
  // runs for the choice, or its cancel callback.
  void FinishChoice(file_choice::Request& request, int code, const std::string& extension);
  bool IsIdleClient(const CDocOb& object) const;

  RefreshQueue refresh_queue_;
  std::thread::id window_thread_;
  // Set on the window thread while no processing call runs; the engine reads it on the audio thread.
  std::atomic<float> sample_rate_{44100.0f};
  std::atomic<std::uint64_t> idle_calls_{0};
  std::atomic<std::thread::id> idle_thread_{};
  mutable std::atomic<std::uint64_t> idle_calls_answered_{0};

  mutable std::mutex idle_mutex_;
  std::vector<CDocOb*> idle_clients_;

  std::mutex message_mutex_;
  std::deque<platform::os::Message> messages_;

  // The tree dies before its master: its events belong to the master's pool.
  std::unique_ptr<OvAudioMaster> engine_;
  std::unique_ptr<ug_base> engine_tree_;
  CContainer* engine_root_ = nullptr;

  CommandMgr undo_manager_;
  std::vector<std::unique_ptr<imbedded_file>> embedded_files_;

  platform::ui::Screen* chooser_screen_ = nullptr;
  std::vector<std::unique_ptr<file_choice::Request>> file_requests_;
  std::map<std::string, std::string, std::less<>> last_folders_;  // by extension
};
