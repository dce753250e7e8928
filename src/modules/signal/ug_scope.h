// "Scope": captures 102 samples of "Signal A" and "Signal B" from each rising zero crossing of A
// (after a hold of up to a third of a second; free running about three times a second without
// one) into its panel's capture, and asks for a refresh. While the panel has not yet shown a
// capture, the next one is passed over rather than written over it.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "modules/signal/scope_capture.h"

class ug_scope : public ug_base {
 public:
  enum Plug { kSignalA, kSignalB };

  ug_scope();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_scope>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

  // Window thread, engine not running: the panel's capture, or null to take it back (the scope
  // then writes a capture of its own that nobody reads).
  void SetCapture(ScopeCapture* capture) { capture_ = capture != nullptr ? capture : &own_capture_; }

 private:
  template <bool kCopy>
  void Capture(int offset, int count);
  void Hold(int offset, int count);
  void Arm(int offset, int count);
  // The capture routine; false when it passes the capture over.
  bool StartCapture();

  ScopeCapture* capture_;
  float* a_ = nullptr;
  float* b_ = nullptr;
  int captured_ = 0;
  int hold_ = 0;
  ScopeCapture own_capture_;
};
