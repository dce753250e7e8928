#pragma once
// The panel of a hosted plug-in with an editor of its own: a real child window of the editor's,
// in which the plug-in opens its editor, sized as the plug-in says. It hears its module: at the
// module's end it closes the editor and forgets the wrapper, which goes with the module (the
// panel itself may go later); after a reload of the plug-in it opens the new editor again.

#include "document/doc_ob.h"
#include "hosting/panels/control_client.h"
#include "hosting/vst_wrapper.h"

class CControlClient_vst2 : public CControlClient {
 public:
  // The wrapper is the module's.
  CControlClient_vst2(VST_Wrapper& wrapper, CDocOb& module);
  // The editor it opened is closed (errors of windows the host destroyed first ignored), then
  // its window goes.
  ~CControlClient_vst2() override;

  using platform::ui::Window::OnNotify;
  // 8 and 16 from the module: its end. 7 from it (a reload among other changes): an editor that
  // was open here and is closed now opens again.
  void OnNotify(Notifier* from, int code, void* extra) override;
  // Its window in the nearest window object's, then, when made, the plug-in's editor in it.
  void Open() override;
  // The editor's size, held; asked of the plug-in only while the editor opened here is open (some
  // need their display for it), else the last one known; once the plug-in asked for a size, that.
  Point GetPreferredSize() override;

 private:
  void OpenEditor();
  void ForgetModule();
  bool EditorShowsHere() const;
  // The size the plug-in asks for its editor: the window takes it and the panel lays out again.
  bool TakeEditorSize(int width, int height);
  void LayOutAgain();

  VST_Wrapper* m_wrapper;  // null once the module went
  CDocOb* m_module;
  VST_Wrapper::EditorId m_editor = 0;
  Point m_size{20, 20};
  bool m_sizedByPlugin = false;
};
