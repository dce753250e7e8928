#pragma once
// The generic panel of a hosted plug-in without an editor of its own: under a header row "Name",
// "Value", "Units", one row per parameter of its programs, with the parameter's name, its knob
// and its units, on the window colour with a line between rows. It shows the parameters as they
// were when it was built.

#include <memory>
#include <vector>

#include "document/param_msg_map.h"
#include "gui/layout_groups.h"

class Ctl_VST_Plugin;

class CControlClient_vst1 : public CGroup {
 public:
  explicit CControlClient_vst1(Ctl_VST_Plugin& module);
  // Its children go before the name rows that they show.
  ~CControlClient_vst1() override;

  void Draw(platform::gfx::Dc& dc) override;

 private:
  std::vector<std::unique_ptr<ParamMsgMap>> m_names;
};
