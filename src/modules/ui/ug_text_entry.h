// The engine half of "Text Entry": puts its document's text of the program on "Text Out". The
// text is copied on the audio thread into room made as the engine opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ug_control.h"

class ug_text_entry : public ug_control {
 public:
  enum Plug { kTextOut = 6, kShowTitleOnPanel };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_text_entry>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // Window thread: room for the longest text of the document.
  void Open() override;
  void LoadPatchValue(int program, bool announce) override;
  std::string GetValueText() const override { return text_; }

  const std::string& GetText() const { return text_; }

 private:
  std::string text_;
  int unused_panel_setting_ = 0;  // "Show Title On Panel" is the panel's
};
