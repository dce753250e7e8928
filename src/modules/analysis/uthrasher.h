#pragma once
// "Thrasher": the plugs of a frequency-response measurement and an empty routine. Its open
// seeds the process's one random generator with the current second (so every other module's
// draws change with it) and sets its next event within 16 samples.

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class UThrasher : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<UThrasher>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

  sample_clock GetNextEventTime() const { return next_event_; }

 private:
  sample_clock next_event_ = 0;
};
