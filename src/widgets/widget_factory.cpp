#include "widgets/widget_factory.h"

#include "widgets/bitmap_control2.h"
#include "widgets/buttons.h"

CVisualOb* CreateWidget(int kind) {
  switch (kind) {
    case 1: return static_cast<CWndOb*>(new CMyButton("", {0, 0, 2, 2}, nullptr));
    case 2: return new CMyBmpCtrlTinted;
    case 3: return new MyBmpCtrl_Joystick;
    // 4: the feature text label, and 5: the feature list entry, come with their widgets.
    default: return nullptr;
  }
}
