// The multi-input gates "AND Gate", "NAND Gate", "OR Gate", "NOR Gate" and "XOR Gate": every
// input read as a logic level with hysteresis, the output 5 V or 0 V, jumping at the sample of
// the crossing. A gate has as many inputs as its document gives it.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_logic_gate : public ug_base {
 public:
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void CreateBuffers() override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // The gate's function of how many of its inputs are high.
  virtual bool Evaluate(int high_inputs, int inputs) const = 0;

 private:
  void GateRoutine(int offset, int count);
  void UpdateOutputNow();
  void UpdateOutput(sample_clock time);

  int input_count_ = 0;
  int high_count_ = 0;
  std::vector<char> high_;  // logic state per input
  std::vector<state_type> input_states_;
  state_type highest_state_ = ST_STOP;
  std::vector<const float*> inputs_;
  float level_ = 0.0f;
  float* out_ = nullptr;
};

template <class Gate>
class ug_logic_gate_of : public ug_logic_gate {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Gate>(); }
};

class ug_logic_AND : public ug_logic_gate_of<ug_logic_AND> {
 public:
  bool Evaluate(int high, int inputs) const override { return high == inputs; }
};

class ug_logic_NAND : public ug_logic_gate_of<ug_logic_NAND> {
 public:
  bool Evaluate(int high, int inputs) const override { return high < inputs; }
};

class ug_logic_OR : public ug_logic_gate_of<ug_logic_OR> {
 public:
  bool Evaluate(int high, int) const override { return high > 0; }
};

class ug_logic_NOR : public ug_logic_gate_of<ug_logic_NOR> {
 public:
  bool Evaluate(int high, int) const override { return high == 0; }
};

class ug_logic_XOR : public ug_logic_gate_of<ug_logic_XOR> {
 public:
  bool Evaluate(int high, int) const override { return (high & 1) != 0; }
};
