#pragma once
// The panel of a hosted plug-in with an editor of its own: a real child window of the editor's,
// in which the plug-in opens its editor, sized as the plug-in says.

#include "hosting/panels/control_client.h"
#include "hosting/vst_wrapper.h"

class CControlClient_vst2 : public CControlClient {
 public:
  explicit CControlClient_vst2(VST_Wrapper& wrapper);
  // The editor it opened is closed (errors of windows the host destroyed first ignored), then
  // its window goes.
  ~CControlClient_vst2() override;

  // Its window in the nearest window object's, then, when made, the plug-in's editor in it.
  void Open() override;
  // The editor's size, held; asked of the plug-in only while the editor opened here is open (some
  // need their display for it), else the last one known; once the plug-in asked for a size, that.
  Point GetPreferredSize() override;

 private:
  bool EditorShowsHere() const;
  // The size the plug-in asks for its editor: the window takes it and the panel lays out again.
  bool TakeEditorSize(int width, int height);
  void LayOutAgain();

  VST_Wrapper& m_wrapper;
  VST_Wrapper::EditorId m_editor = 0;
  Point m_size{20, 20};
  bool m_sizedByPlugin = false;
};
