// The effect's editor: a screen on the X11 backend as a child of the host's window, made at open
// and gone at close. Until the panel view exists it shows a plain window in the window colour.
// While open, the process's messages show as message boxes in it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/screen.h"
#include "platform/vst/aeff_editor.h"

class COrvantaAppBase;

class ov_vst_editor : public AEffEditor {
 public:
  // Makes the screen's backend for a parent window; null with the reason when it cannot. The
  // backend's screen origin goes to origin.
  using BackendMaker = std::function<std::unique_ptr<platform::ui::Backend>(
      unsigned long parent, int width, int height, platform::gfx::Point* origin, std::string* error)>;

  // Touches no display: the connection is made at open.
  ov_vst_editor(AudioEffect* effect, COrvantaAppBase& app);
  ~ov_vst_editor() override;

  bool getRect(ERect** rect) override;
  // Answers false, leaving nothing behind, when the window cannot be made.
  bool open(void* parent) override;
  void close() override;
  // Pumps and paints, then runs the application's idle.
  void idle() override;

  bool IsOpen() const { return screen_ != nullptr; }
  platform::ui::Screen* GetScreen() const { return screen_.get(); }

  // The X11 backend unless a test gives another.
  static void SetBackendMaker(BackendMaker maker);

 private:
  void UpdateRect();

  COrvantaAppBase& app_;
  ERect rect_{};
  std::unique_ptr<platform::ui::Screen> screen_;
};
