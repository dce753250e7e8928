/*
 * Keeps the undo history as whole-document snapshots, with a cursor on the step the document now
 * matches. Edits run their command first and are stored afterwards, so a step holds the state
 * after its edit. Undo and redo only move the cursor and restore; the list changes solely in
 * TakeCheckpoint and Reset.
 */
#include "app/command_mgr.h"

#include "app/app_base.h"
#include "app/doc_base.h"
#include "document/doc_ob.h"
#include "gui/visual_ob.h"

Checkpoint::Checkpoint(COrvantaDocBase& document, std::string description)
    : m_description(std::move(description)), m_document(document) {
  Store();
}

void Checkpoint::Store() { m_document.StoreSnapshot(m_file); }

void Checkpoint::Restore() { m_document.RestoreSnapshot(m_file); }

CommandMgr::CommandMgr(COrvantaAppBase& application) : m_application(application) {}

CommandMgr::~CommandMgr() = default;

void CommandMgr::TakeCheckpoint(const std::string& description) {
  if (!m_enabled) return;
  COrvantaDocBase* document = m_application.GetDocument();
  if (document == nullptr) return;
  // Stored before the list is touched, so an exception here leaves the history as it was.
  auto checkpoint = std::make_unique<Checkpoint>(*document, description);
  // The steps that were undone.
  m_checkpoints.erase(m_checkpoints.begin(), m_checkpoints.begin() + static_cast<std::ptrdiff_t>(m_current));
  m_checkpoints.insert(m_checkpoints.begin(), std::move(checkpoint));
  m_current = 0;
  if (m_checkpoints.size() > kMaxCheckpoints) m_checkpoints.pop_back();
  UpdateMenu();
}

void CommandMgr::ExecuteDocCommand(CDocOb& object, int viewType, int commandId, const std::string& description) {
  // The command may delete the object.
  object.OnMenuCommand(viewType, commandId);
  if (!description.empty()) TakeCheckpoint(description);
}

void CommandMgr::ExecuteMenuCommand(CVisualOb& target, int commandId, int x, int y, const std::string& description) {
  // The command may delete the target.
  target.OnMenuCommand(commandId, x, y);
  if (!description.empty()) TakeCheckpoint(description);
}

void CommandMgr::Undo() {
  // Written as a sum because size() - 1 would wrap on an empty list.
  if (m_current + 1 < m_checkpoints.size()) StepTo(m_current + 1);
}

void CommandMgr::Redo() {
  if (m_current > 0) StepTo(m_current - 1);
}

void CommandMgr::StepTo(std::size_t index) {
  // Asked before the stop, so a step taken with the engine idle does not start it. The callers
  // have already checked the index.
  const bool engineRan = m_application.IsEngineRunning();
  if (engineRan) m_application.StopSound();
  m_checkpoints[index]->Restore();
  m_current = index;
  if (engineRan) m_application.RestartEngine();
  UpdateMenu();
}

void CommandMgr::Reset() {
  m_checkpoints.clear();
  m_current = 0;
  // This base step is what the first undo returns to.
  TakeCheckpoint({});
}

bool CommandMgr::CanUndo() const { return m_enabled && m_current + 1 < m_checkpoints.size(); }

bool CommandMgr::CanRedo() const { return m_enabled && m_current > 0; }

// With steps C, B, A and the cursor on B, the texts are "Undo B" and "Redo C".
void CommandMgr::UpdateMenu() {
  const bool hasCurrent = !m_checkpoints.empty();
  m_undoText = "Undo " + (hasCurrent ? m_checkpoints[m_current]->GetDescription() : std::string());
  m_redoText = hasCurrent && m_current > 0 ? "Redo " + m_checkpoints[m_current - 1]->GetDescription() : "Redo";
}
