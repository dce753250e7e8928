/*
 * Draws the program box or a load error, depending on whether the plug-in is loaded at that
 * moment.
 */
#include "hosting/panels/vst_program_box.h"

#include <cstdio>

#include "hosting/ctl_vst_plugin.h"
#include "platform/gfx/dc.h"
#include "skins/skin_text_style.h"

VstProgramBox::VstProgramBox(Ctl_VST_Plugin& module) : ProgramBox(module), m_module(module) {}

void VstProgramBox::OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) {
  SkinTextStyle style(PanelSkinOf(window), dc, "tty", -1);
  if (m_module.GetWrapper().IsLoaded()) {
    ProgramBox::OnPaint(window, dc);
  } else {
    const platform::gfx::ColourRef before = dc.SetTextColor(kLoadErrorColour);
    dc.TextOut(0, 20, "LOAD ERROR");
    dc.SetTextColor(before);
  }
  // A negative minute means there is no time to show. Minutes are padded to two digits, so hour 9
  // and minute 5 read "CREATED 9:05".
  if (m_module.GetFileChangeMinute() >= 0) {
    char text[32];
    std::snprintf(text, sizeof text, "CREATED %d:%02d", m_module.GetFileChangeHour(), m_module.GetFileChangeMinute());
    dc.TextOut(2, 30, text);
  }
  style.Restore();
}

void VstProgramBox::OnLButtonUp(platform::ui::Window& window, unsigned flags, Point point) {
  if (m_module.GetWrapper().IsLoaded()) {
    // The base handler is skipped when nothing is loaded, so the mouse is released here instead.
    ProgramBox::OnLButtonUp(window, flags, point);
  } else if (auto* visual = dynamic_cast<CVisualOb*>(&window)) {
    visual->ReleaseMouse();
  }
}
