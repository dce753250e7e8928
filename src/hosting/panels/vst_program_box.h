#pragma once
// The program box of a "VST Plugin" module: the base's box while its plug-in is there, else
// "LOAD ERROR"; below, the time at which the plug-in's library last changed, when it did.

#include "widgets/program_box.h"

class Ctl_VST_Plugin;

class VstProgramBox : public ProgramBox {
 public:
  // Red 255, green 40, blue 0.
  static constexpr platform::gfx::ColourRef kLoadErrorColour = 0x0028FF;

  explicit VstProgramBox(Ctl_VST_Plugin& module);

  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  // The base's, only while the plug-in is there.
  void OnLButtonUp(platform::ui::Window& window, unsigned flags, Point point) override;

 private:
  Ctl_VST_Plugin& m_module;
};
