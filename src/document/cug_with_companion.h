// A document module whose engine side is a pair: the module's own engine object and a companion
// made beside it, set up from the same document module. The companion waits here from the
// engine object's creation until the container adopts it with the main object.
#pragma once

#include <memory>

#include "document/cug.h"

class CUGWithCompanion : public CUG {
 public:
  using CUG::CUG;

  // CUG's, then the companion made and linked to it (no companion when MakeCompanion gives none).
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // CUG's; the container adopts the companion too, which takes the same program-change target.
  void AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget) override;
  void ClearEngineObject() override;

  // The companion of the last engine build (owned by the engine once adopted), or null.
  ug_base* GetCompanion() const { return m_companion; }

 protected:
  // The companion of a newly made main object, set up and linked to it; null for none.
  virtual std::unique_ptr<ug_base> MakeCompanion(ug_base& main) = 0;
  // Called once the container adopted both objects.
  virtual void OnCompanionAdopted(ug_base& /*companion*/, EngineContainer* /*programChangeTarget*/) {}

 private:
  std::unique_ptr<ug_base> m_unadoptedCompanion;
  ug_base* m_companion = nullptr;
};
