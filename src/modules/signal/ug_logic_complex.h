// The clocked logic modules: "Binary Counter", "Step Counter", "Step Counter2", "Decade Counter"
// and "Shift Register". Inputs are read as logic levels with hysteresis; each output changes
// over a 4-sample linear ramp; the module sleeps once its inputs are static and its outputs
// settled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/smart_output.h"
#include "engine/ug_base.h"

class ug_logic_complex : public ug_base {
 public:
  void CreateBuffers() override;
  void Open() override;
  // An output still holding a change holds it for a whole sub-block again, since its voice may
  // have fallen asleep before every sample of its block had it.
  void Wake(sample_clock time) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // Reads the inputs' current samples into the module's own states and sets what must change.
  virtual void OnInputsChanged() = 0;

 protected:
  // Output k (in plug order) heads for 5 V or 0 V from the module's clock.
  void SetOutput(int output, bool high);
  int GetOutputCount() const { return static_cast<int>(outputs_.size()); }
  // The input plug's sample at the module's clock through the hysteresis; true when it changed.
  bool UpdateInput(int plug, bool& state);
  // Sets each output whose bit differs between the two words.
  void SetChangedBits(std::uint32_t before, std::uint32_t after);

 private:
  void StaticRoutine(int offset, int count);
  void RunningRoutine(int offset, int count);
  // The outputs over the span; true when every one is idle.
  bool ProcessOutputs(int offset, int count);

  std::vector<smart_output> outputs_;
  std::vector<char> input_high_;
  std::vector<const float*> inputs_;
  std::vector<int> input_plugs_;
  bool input_running_ = false;
};

template <class Module>
class ug_logic_complex_of : public ug_logic_complex {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Module>(); }
};

class ug_logic_Bin_Count : public ug_logic_complex_of<ug_logic_Bin_Count> {
 public:
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void OnInputsChanged() override;

 private:
  std::uint32_t count_ = 0;  // never masked: the outputs show its low 8 bits
  bool clock_ = false;
  bool reset_ = false;
};

// "Step Counter": one high output that each clock moves on, back to the first after the last.
class ug_logic_counter : public ug_logic_complex {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_logic_counter>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void OnInputsChanged() override;

 protected:
  // "Step Counter2" ignores a clock at module clock 0.
  virtual bool CountsClockAtStart() const { return true; }

 private:
  int steps_ = 0;
  int position_ = 0;
  bool reset_ = false;
  bool clock_ = false;
};

class ug_logic_counter2 : public ug_logic_counter {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_logic_counter2>(); }

 protected:
  bool CountsClockAtStart() const override { return false; }
};

// "Decade Counter": the step counter over ten fixed outputs.
class ug_logic_decade : public ug_logic_counter {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_logic_decade>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};

class ug_logic_shift : public ug_logic_complex_of<ug_logic_shift> {
 public:
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void OnInputsChanged() override;

 private:
  std::uint32_t register_ = 0;
  bool reset_ = false;
  bool input_ = false;
  bool clock_ = false;
};

// Logic inputs "Clock" and "Reset".
void DeclareClockAndReset(std::vector<InterfaceObject>& declarations);
// Outputs "B0" .. "B<bits - 1>".
void DeclareBitOutputs(std::vector<InterfaceObject>& declarations, int bits);
