// The application and document behind a patch whose engine objects are built for a real master,
// with sub-blocks of kHostBlock samples.
#pragma once

#include <string>

#include "document/document_services.h"
#include "engine/ov_audio_master.h"
#include "support/engine_only_application.h"
#include "support/fake_application.h"

namespace container_engine_test {

inline constexpr int kHostBlock = 64;

class RunningDocument : public DocumentServices, public engine_test::EngineOnlyApplication {
 public:
  RunningDocument() : EngineOnlyApplication(master) { master.SetSubBlockSize(kHostBlock); }
  void SetModifiedFlag(bool) override {}
  void OpenWindow(CDocOb&, int, const std::string&, int) override {}
  ApplicationServices* GetApplication() const override { return const_cast<RunningDocument*>(this); }
  void UpdateAllViews(int, CDocOb*) override {}
  std::string GetIdText() const override { return "Test"; }

  engine_test::FakeApplication host;
  mutable OvAudioMaster master{host};
};

}  // namespace container_engine_test
