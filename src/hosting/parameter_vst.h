#pragma once
// The parameters of a hosted VST plug-in as the document sees them: one parameter_vst per usable
// plug-in parameter, and the two parameter_vst_xtra of the plug-in's current program ("Program")
// and its name ("Program Name"). MIDI automation sets a parameter's 14-bit value on the audio
// thread and marks it changed; the module's refresh tells the listeners on the window thread.

#include <atomic>
#include <string>

#include "document/generic_parameter.h"
#include "document/gp_array.h"

class Ctl_VST_Plugin;

class parameter_vst : public generic_parameter {
 public:
  // 1/16256: a controller value of 127 (fine value 0) gives exactly 1.0.
  static constexpr float kMidiScale = 0.000061515748f;

  parameter_vst(Ctl_VST_Plugin* module, int index) : m_module(module), m_index(index) {}

  bool CanBeAutomated() const override;
  int GetMidiController() const override { return m_controller.load(std::memory_order_relaxed); }
  int GetMidiNrpn() const override { return m_nrpn.load(std::memory_order_relaxed); }
  void SetMidiController(int controller) override;
  void SetMidiNrpn(int nrpn) override { m_nrpn.store(nrpn, std::memory_order_relaxed); }
  float GetValueNormalised() const override;
  void SetValueNormalised(float normalised) override;
  std::string GetUnitsLabel() const override;
  void Randomise(gp_array&) override {}
  std::unique_ptr<gp_array> NewGpArray(int) override { return nullptr; }
  bool IsPerProgram() const override { return true; }
  bool IsNameEditable() const override { return false; }
  bool IsValueEditable() const override { return true; }
  std::string GetValueText() const override;
  std::string GetDisplayText() const override;
  void SetValueText(const std::string& text) override;
  std::string GetName() const override;
  void SetName(const std::string&) override {}
  int GetDataType() const override { return kHostedPluginValue; }
  std::string GetEnumList() const override { return {}; }
  std::string GetHint() const override { return GetName(); }
  std::string GetFileExtension() const override { return {}; }
  bool IsFileName() const override { return false; }

  // Audio thread: the 14-bit value that MIDI automation builds, and its sending.
  short& MidiValue() { return m_midiValue; }
  virtual void ApplyMidiValue();
  // Window thread: true once, after automation sent a value.
  bool TakeChanged() { return m_changed.exchange(false, std::memory_order_acq_rel); }

  int GetIndex() const { return m_index; }

 protected:
  Ctl_VST_Plugin* Module() const { return m_module; }
  void MarkChanged() { m_changed.store(true, std::memory_order_release); }

 private:
  short m_midiValue = 0;
  std::atomic<bool> m_changed{false};
  std::atomic<int> m_controller{-1};
  std::atomic<int> m_nrpn{0};
  Ctl_VST_Plugin* m_module;
  int m_index;
};

// The plug-in's current program (kind 0) and its name (kind 1). Neither moves a plug-in
// parameter: the normalised setter and MIDI automation do nothing.
class parameter_vst_xtra : public parameter_vst {
 public:
  enum Kind { kProgram = 0, kProgramName = 1 };

  parameter_vst_xtra(Ctl_VST_Plugin* module, int kind) : parameter_vst(module, kind) {}

  bool CanBeAutomated() const override { return false; }
  float GetValueNormalised() const override { return 0.0f; }
  void SetValueNormalised(float) override {}
  std::string GetUnitsLabel() const override { return {}; }
  bool IsPerProgram() const override { return false; }
  std::string GetValueText() const override;
  std::string GetDisplayText() const override { return GetValueText(); }
  void SetValueText(const std::string& text) override;
  std::string GetName() const override { return GetIndex() == kProgram ? "Program" : "Program Name"; }
  int GetDataType() const override { return GetIndex() == kProgram ? PT_ENUM : PT_TEXT; }
  std::string GetEnumList() const override;
  int GetMaximum() const override;
  void ApplyMidiValue() override {}
};
