// The effect's editor: a screen on the X11 backend as a child of the host's window, made at open
// and gone at close, with the root view that shows the main container inside it.
// While open, the process's messages show as message boxes in it, and the application's file
// chooser opens on it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/screen.h"
#include "platform/vst/aeff_editor.h"

class COrvantaAppBase;
class COrvantaViewVST;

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
  // Answers false, leaving nothing behind, when the window cannot be made. Runs the document's
  // file-update pass before the panel is built.
  bool open(void* parent) override;
  void close() override;
  // Pumps and paints, runs the application's idle, then paints what that idle changed.
  void idle() override;

  bool IsOpen() const;
  platform::ui::Screen* GetScreen() const { return screen_.get(); }
  COrvantaViewVST& GetView() const { return *view_; }

  // The X11 backend unless a test gives another.
  static void SetBackendMaker(BackendMaker maker);

 private:
  void UpdateRect();
  // The view shows the main container, at (0, 0) in the editor's size.
  void AttachView();

  COrvantaAppBase& app_;
  ERect rect_{};
  std::unique_ptr<platform::ui::Screen> screen_;
  std::unique_ptr<COrvantaViewVST> view_;
};
