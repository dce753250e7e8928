/*
 * Maps a kind number to a newly allocated widget, handed back as its visual, with null for a
 * number it does not know.
 */
#include "widgets/widget_factory.h"

#include "widgets/bitmap_control2.h"
#include "widgets/buttons.h"
#include "widgets/feature_text.h"

CVisualOb* CreateWidget(int kind) {
  switch (kind) {
    case 1: return static_cast<CWndOb*>(new CMyButton("", {0, 0, 2, 2}, nullptr));
    case 2: return new CMyBmpCtrlTinted;
    case 3: return new MyBmpCtrl_Joystick;
    case 4: return new CMyTextLabel2;
    case 5: return new CMyListEntry;
    default: return nullptr;
  }
}
