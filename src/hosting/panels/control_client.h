#pragma once
// The base of a panel that a hosted plug-in draws in a real window of its own: a native child
// window of the window layer that is also a window object of the panel, so that it is placed,
// sized, shown and closed as the panel's visuals are.

#include "gui/wnd_ob.h"
#include "platform/ui/native_child.h"

class CControlClient : public platform::ui::NativeChildWindow, public CWndOb {
 public:
  explicit CControlClient(CDocOb* docOb = nullptr) : CWndOb(docOb) {}
  // The window goes with it.
  ~CControlClient() override;
};
