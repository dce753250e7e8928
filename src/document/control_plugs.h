#pragma once
// The document class of "Control Plugs": a module whose plugs (CPlugControled, read from the
// document) each bind a GUI variable, and whose engine object carries values back to them. Audio
// inputs come back as the engine's published running averages; texts that reach text inputs
// come back through text carriers, rebuilt at every engine build.

#include <atomic>
#include <deque>
#include <string>
#include <string_view>

#include "document/cug.h"
#include "document/thread_safe_string.h"

class CControlPlugs : public CUG, public TextValueReceiver {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CControlPlugs", schema 1

  struct TextCarrier {
    TextCarrier(int plugIndex, int enginePlugIndex, std::string value)
        : plugIndex(plugIndex), enginePlugIndex(enginePlugIndex) {
      text.Set(std::move(value));
    }
    int plugIndex;        // the plug's position in the module's plug list
    int enginePlugIndex;  // its engine plug's index (-1 without one): what the engine names
    // Set by the audio thread after the text, cleared by the window thread before reading it.
    std::atomic<int> changed{0};
    MyThreadSafeString text;
  };

  explicit CControlPlugs(Module_Info* type = nullptr) : CUG(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CUG's; then one text carrier for each text input, in plug order, with its current value.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // Audio thread: the text of the engine plug at that index, for every carrier of that plug.
  void SetTextValue(int enginePlugIndex, std::string_view text) override;
  // Window thread: the published averages and the changed texts into the plugs' variables.
  void Refresh() override;
  // The index-th CPlugControled plug: its variable (and the variable as control when it is one)
  // under the plug's name.
  bool GetFeature(int index, FeatureInfo& info) override;
  // Plugs come from the document only: the command that adds one is ignored.
  void OnMenuCommand(int viewKind, int commandId) override;

  const std::deque<TextCarrier>& GetTextCarriers() const { return m_textCarriers; }

 private:
  // The document plug whose engine plug has that index; null when none has.
  CPlug2* PlugOfEngineIndex(int enginePlugIndex) const;

  // Changed only while the engine is built, when the audio thread does not run; a deque, since
  // its elements hold a mutex and an atomic and must not move.
  std::deque<TextCarrier> m_textCarriers;
};
