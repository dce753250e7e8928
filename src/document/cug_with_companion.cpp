/*
 * Builds and tears down a second engine object beside the module's own. CreateEngineObject makes
 * both, AddToEngine hands the companion to the container after the main object, and
 * ClearEngineObject forgets both. Until adoption the module owns the companion; afterwards only
 * the plain pointer remains.
 */
#include "document/cug_with_companion.h"

#include <utility>

#include "engine/ug_base.h"

std::unique_ptr<ug_base> CUGWithCompanion::CreateEngineObject() {
  // A companion left from an earlier build that was never adopted is deleted here.
  m_unadoptedCompanion.reset();
  m_companion = nullptr;
  std::unique_ptr<ug_base> main = CUG::CreateEngineObject();
  if (main == nullptr) return main;
  m_unadoptedCompanion = MakeCompanion(*main);
  m_companion = m_unadoptedCompanion.get();
  return main;
}

void CUGWithCompanion::AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget) {
  CUG::AddToEngine(container, programChangeTarget);
  if (GetEngineObject() == nullptr || m_unadoptedCompanion == nullptr) return;
  ug_base& companion = container.AdoptChild(std::move(m_unadoptedCompanion));
  companion.SetProgramChangeTarget(programChangeTarget);
  OnCompanionAdopted(companion, programChangeTarget);
}

void CUGWithCompanion::ClearEngineObject() {
  m_unadoptedCompanion.reset();
  m_companion = nullptr;
  CUG::ClearEngineObject();
}
