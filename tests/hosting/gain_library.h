// What the module-library suites share: the fixture libraries built beside the tests, the gain
// library's own call log, and a float source for its "Gain".
#pragma once

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ug_base.h"
#include "engine/uplug.h"

namespace hosting_test {

inline std::string Fixture(const std::string& variant) { return std::string(OVTEST_DIR) + "/" + variant + ".ovp"; }

// The fixture's own log, read through a second handle on the same loaded library.
struct FixtureLog {
  explicit FixtureLog(const std::string& variant)
      : handle(dlopen(Fixture(variant).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~FixtureLog() {
    if (handle != nullptr) dlclose(handle);
  }
  FixtureLog(const FixtureLog&) = delete;
  FixtureLog& operator=(const FixtureLog&) = delete;
  int& Int(const char* name) const { return *static_cast<int*>(dlsym(handle, name)); }
  int MainCalls() const { return Int("ovtest_main_calls"); }
  std::vector<int> Opcodes() const {
    const int* codes = static_cast<int*>(dlsym(handle, "ovtest_opcodes"));
    return {codes, codes + Int("ovtest_opcode_count")};
  }
  std::vector<int> MidiInputs() const {
    const int* inputs = static_cast<int*>(dlsym(handle, "ovtest_midi_inputs"));
    return {inputs, inputs + Int("ovtest_midi_count")};
  }
  void* handle;
};

// A float output whose value the test changes at a chosen time, between runs.
class FloatSource : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<FloatSource>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&value_, "Value", DR_OUT, PT_FLOAT, "2", "", 0, "");
  }
  void SetAt(sample_clock time, float value) {
    value_ = value;
    GetPlug(0)->SetState(time, ST_STATIC);
  }

 private:
  float value_ = 2.0f;
};

}  // namespace hosting_test
