#pragma once
// Undo by snapshots of the whole document. After an edit with a description the undo manager
// stores the document into a new checkpoint; it keeps at most 20, newest first, and stepping
// back or forward restores the whole document from one. A new checkpoint after an undo drops
// the steps that were undone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDocOb;
class CVisualOb;
class COrvantaAppBase;
class COrvantaDocBase;

// One snapshot of a document.
class Checkpoint {
 public:
  // Stores the document at once.
  Checkpoint(COrvantaDocBase& document, std::string description);

  void Store();
  void Restore();
  const std::string& GetDescription() const { return m_description; }

 private:
  std::vector<std::uint8_t> m_file;
  std::string m_description;
  COrvantaDocBase& m_document;
};

class CommandMgr {
 public:
  static constexpr std::size_t kMaxCheckpoints = 20;

  explicit CommandMgr(COrvantaAppBase& application);
  ~CommandMgr();
  CommandMgr(const CommandMgr&) = delete;
  CommandMgr& operator=(const CommandMgr&) = delete;

  // Drops the redo steps, stores the application's document as the newest step and forgets
  // the oldest beyond 20. Nothing while disabled or without a document.
  void TakeCheckpoint(const std::string& description);
  // The object's command, then a checkpoint when the description is not empty.
  void ExecuteDocCommand(CDocOb& object, int viewType, int commandId, const std::string& description);
  // A popup menu's command: the visual's OnMenuCommand at the point (its coordinates), then a
  // checkpoint when the description is not empty.
  void ExecuteMenuCommand(CVisualOb& target, int commandId, int x, int y, const std::string& description);
  // Restore the older (Undo) or newer (Redo) step, with the engine stopped around it when it
  // runs.
  void Undo();
  void Redo();
  // Forgets every step, then takes one with an empty description.
  void Reset();
  bool CanUndo() const;
  bool CanRedo() const;
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }

  // The texts of the Undo and Redo menu items. Inside a host the plug-in has no menu bar, so
  // they are kept here for whatever shows them.
  void UpdateMenu();
  const std::string& GetUndoText() const { return m_undoText; }
  const std::string& GetRedoText() const { return m_redoText; }

  std::size_t GetCheckpointCount() const { return m_checkpoints.size(); }

 private:
  // Moves to the step at the index (from the newest, 0) and restores it.
  void StepTo(std::size_t index);

  bool m_enabled = true;
  COrvantaAppBase& m_application;
  // Newest first.
  std::vector<std::unique_ptr<Checkpoint>> m_checkpoints;
  // Index of the current step; there is one exactly when the list is not empty.
  std::size_t m_current = 0;
  std::string m_undoText = "Undo ";
  std::string m_redoText = "Redo";
};
