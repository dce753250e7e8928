// Stand-ins for the module classes that bind catalogue rows, so that the registry's handling of
// factories and declarations can be watched without the real module types.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "registry/module_info.h"

class USampBlock;

// An engine class with two plugs, counting its living objects.
class FakeEngine : public ug_base {
 public:
  FakeEngine() { ++alive; }
  ~FakeEngine() override { --alive; }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<FakeEngine>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&input_, "Signal In", DR_IN, PT_AUDIO, "0", "", 0, "audio in");
    declarations.emplace_back(&level_, "Level", DR_PARAMETER, PT_DOUBLE, "5", "10,0,10,0", 0,
                              "level");
  }

  static inline int alive = 0;

 private:
  USampBlock* input_ = nullptr;
  double level_ = 0;
};

// Document factories make no object (the document classes do not exist here); they note which
// factory was asked for which type.
struct DocumentCall {
  bool plain;
  const Module_Info* type;
  bool operator==(const DocumentCall&) const = default;
};

inline std::vector<DocumentCall> document_calls;

inline CDocOb* FakeDocument(Module_Info* type) {
  document_calls.push_back({false, type});
  return nullptr;
}

inline CDocOb* FakePlainModule(Module_Info* type) {
  document_calls.push_back({true, type});
  return nullptr;
}
