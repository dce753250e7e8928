// What a user does with the file chooser on a headless screen: the chooser open on top, its
// rows, clicks on them and a typed name confirmed with Return.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/file_chooser.h"
#include "platform/ui/headless.h"

namespace ui_test {

inline platform::ui::FileChooser* OpenChooser(platform::ui::HeadlessScreen& screen) {
  return dynamic_cast<platform::ui::FileChooser*>(screen.Get().TopModal());
}

inline std::vector<std::string> ChooserRows(platform::ui::FileChooser& chooser) {
  std::vector<std::string> rows;
  for (int i = 0; i < chooser.List().GetCount(); ++i) rows.push_back(chooser.List().GetText(i));
  return rows;
}

// A press on the row (scrolled into view first), in editor coordinates.
inline void PressRow(platform::ui::HeadlessScreen& screen, platform::ui::FileChooser& chooser, int row) {
  const platform::gfx::Rect r = chooser.List().ItemRect(row);
  platform::gfx::Point at{r.left + 5, r.top + 3};
  chooser.List().ClientToScreen(&at);
  screen.Click(at.x - platform::ui::kHeadlessOrigin.x, at.y - platform::ui::kHeadlessOrigin.y);
}

inline void ClickRow(platform::ui::HeadlessScreen& screen, platform::ui::FileChooser& chooser, int row) {
  screen.Step(platform::ui::kDoubleClickTime + 1);
  PressRow(screen, chooser, row);
}

inline void DoubleClickRow(platform::ui::HeadlessScreen& screen, platform::ui::FileChooser& chooser, int row) {
  ClickRow(screen, chooser, row);
  screen.Step(platform::ui::kDoubleClickTime);
  PressRow(screen, chooser, row);
}

inline void TypeName(platform::ui::HeadlessScreen& screen, platform::ui::FileChooser& chooser, const std::string& name) {
  chooser.NameBox().SetWindowText(name);
  chooser.NameBox().SetFocus();
  screen.Key(platform::ui::VK_RETURN);
}

}  // namespace ui_test
