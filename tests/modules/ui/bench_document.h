// The document and application around a panel module in tests: they lead its engine half to
// the engine test bench.
#pragma once

#include <string>

#include "document/doc_ob.h"
#include "document/document_services.h"
#include "support/engine_only_application.h"

namespace panel_test {

class BenchDocument : public DocumentServices, public engine_test::EngineOnlyApplication {
 public:
  explicit BenchDocument(OvAudioMaster& master) : EngineOnlyApplication(master) {}
  // DocumentServices
  void SetModifiedFlag(bool value) override { modified = value; }
  void OpenWindow(CDocOb&, int, const std::string&, int) override {}
  ApplicationServices* GetApplication() const override { return const_cast<BenchDocument*>(this); }
  void UpdateAllViews(int, CDocOb*) override {}
  std::string GetIdText() const override { return "Test"; }

  bool modified = false;
};

}  // namespace panel_test
