// Opens the fake plug-in's library for a test, so that the test writes its script and reads its
// log: the wrapper's load then finds the same image.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosting/vst_fake/ovfake_script.h"

namespace vst_test {

inline std::string FakePath(const std::string& variant = "fake") {
  return std::string(OVFAKE_DIR) + "/" + variant + ".so";
}

class FakePlugin {
 public:
  // A plug-in of 1 input, 2 outputs, 3 parameters and 2 programs ("Init", "Lead"), replacing,
  // VST version 2400, unique id 'OvFk', with the default script for the rest.
  explicit FakePlugin(const std::string& variant = "fake")
      : path_(FakePath(variant)), handle_(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    script_ = static_cast<ovfake::Script*>(dlsym(handle_, "ovfake_script"));
    log_ = static_cast<ovfake::Log*>(dlsym(handle_, "ovfake_log"));
    std::memset(script_, 0, sizeof *script_);
    ClearLog();
    ovfake::Script& s = *script_;
    s.numInputs = 1;
    s.numOutputs = 2;
    s.numParams = 3;
    s.numPrograms = 2;
    s.flags = 16;  // processReplacing
    s.uniqueId = 'O' << 24 | 'v' << 16 | 'F' << 8 | 'k';
    s.version = 7;
    s.vstVersion = 2400;
    s.indexedNames = true;
    s.touchOutputs = true;
    std::strcpy(s.effectName, "Fake Effect");
    std::strcpy(s.programNames[0], "Init");
    std::strcpy(s.programNames[1], "Lead");
  }
  ~FakePlugin() { dlclose(handle_); }
  FakePlugin(const FakePlugin&) = delete;
  FakePlugin& operator=(const FakePlugin&) = delete;

  ovfake::Script& Script() { return *script_; }
  ovfake::Log& Log() { return *log_; }
  void ClearLog() { std::memset(log_, 0, sizeof *log_); }
  std::string Path() const { return path_; }

  // The dispatcher opcodes logged, in order (setParameter and process calls left out).
  std::vector<int> Opcodes() const {
    std::vector<int> opcodes;
    for (int i = 0; i < log_->callCount; ++i) {
      if (log_->calls[i].opcode < ovfake::kSetParameter) opcodes.push_back(log_->calls[i].opcode);
    }
    return opcodes;
  }
  // The calls of one opcode (pseudo opcodes included).
  std::vector<ovfake::Call> CallsOf(int opcode) const {
    std::vector<ovfake::Call> calls;
    std::copy_if(log_->calls, log_->calls + log_->callCount, std::back_inserter(calls),
                 [opcode](const ovfake::Call& call) { return call.opcode == opcode; });
    return calls;
  }

 private:
  std::string path_;
  void* handle_;
  ovfake::Script* script_ = nullptr;
  ovfake::Log* log_ = nullptr;
};

}  // namespace vst_test
