/*
 * Runs the plug-in's panel inside a window the host provides. The view lives as long as the
 * editor, while the screen exists only between open and close, so a null screen_ means closed. In
 * between, the host's idle calls drive input, the application's idle work and painting. open and
 * idle call close while they hold GuiLock, and close takes it again, so that lock has to be
 * recursive.
 */
#include "plugin/ov_vst_editor.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "app/app_base.h"
#include "app/doc_base.h"
#include "document/container.h"
#include "hosting/panels/hosted_panels.h"
#include "platform/gfx/colour.h"
#include "platform/ui/gui_lock.h"
#include "platform/ui/message_box.h"
#include "platform/ui/x11_backend.h"
#include "plugin/ov_vst_view.h"
#include "widgets/widget_visual_factory.h"

namespace {

using platform::ui::GuiLock;

std::unique_ptr<platform::ui::Backend> MakeX11Backend(unsigned long parent, int width, int height,
                                                      platform::gfx::Point* origin, std::string* error) {
  // On failure origin is left untouched and the null backend goes to the caller.
  auto backend = platform::ui::X11Backend::Open(parent, width, height, true, error);
  if (backend != nullptr) *origin = backend->ScreenOrigin();
  return backend;
}

// A static inside the function is built at first use, so it doesn't depend on the initialisation
// order of other files.
ov_vst_editor::BackendMaker& Maker() {
  static ov_vst_editor::BackendMaker maker = MakeX11Backend;
  return maker;
}

// The most derived factory of the panel and the hosted plug-ins' panels, installed once for the
// process at the first open.
void InstallVisualFactory() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Static because its address is handed out and must stay valid after this call.
    static WidgetVisualFactory factory;
    SetDocumentVisualFactory(&factory);
    InstallHostedPluginPanels();
  });
}

// The rectangle's fields are 16 bits wide: 40000 becomes 32767, where a bare cast would give
// -25536.
std::int16_t HeldToField(int value) { return static_cast<std::int16_t>(std::clamp(value, 0, 32767)); }

}  // namespace

void ov_vst_editor::SetBackendMaker(BackendMaker maker) {
  const std::lock_guard lock(GuiLock());
  // An empty maker brings the X11 backend back.
  Maker() = maker ? std::move(maker) : MakeX11Backend;
}

ov_vst_editor::ov_vst_editor(AudioEffect* effect, COrvantaAppBase& app)
    : AEffEditor(effect), app_(app), view_(std::make_unique<COrvantaViewVST>(app)) {
  AttachView();
}

ov_vst_editor::~ov_vst_editor() {
  // close still uses view_, so it must run before the view is destroyed.
  close();
  const std::lock_guard lock(GuiLock());
  view_.reset();
}

bool ov_vst_editor::IsOpen() const { return screen_ != nullptr && view_->IsOpen(); }

void ov_vst_editor::AttachView() {
  // Refreshed first, since the view's size below comes from rect_.
  UpdateRect();
  const COrvantaDocBase* document = app_.GetDocument();
  view_->SetDocOb(document != nullptr ? document->GetInnerContainer() : nullptr);
  view_->SetRect({0, 0, rect_.right, rect_.bottom});
}

void ov_vst_editor::UpdateRect() {
  const COrvantaDocBase* document = app_.GetDocument();
  // ERect is ordered top, left, bottom, right, so the height comes before the width.
  rect_ = {0, 0, HeldToField(document != nullptr ? document->GetEditorHeight() : 0),
           HeldToField(document != nullptr ? document->GetEditorWidth() : 0)};
}

bool ov_vst_editor::getRect(ERect** rect) {
  // The host gets a pointer to the member, not a copy: it is valid while the editor lives, and
  // later size updates show through it.
  UpdateRect();
  *rect = &rect_;
  return true;
}

bool ov_vst_editor::open(void* parent) {
  InstallVisualFactory();
  const std::lock_guard lock(GuiLock());
  // A second open without a close starts from a clean state.
  close();
  UpdateRect();
  // With no document the size is 0, which is raised to 1 here.
  const int width = std::clamp<int>(rect_.right, 1, platform::ui::kMaxScreenSide);
  const int height = std::clamp<int>(rect_.bottom, 1, platform::ui::kMaxScreenSide);
  std::string error;
  platform::gfx::Point origin;
  // On X11 the host's parent pointer carries a window id, not an address.
  auto backend = Maker()(reinterpret_cast<unsigned long>(parent), width, height, &origin, &error);
  if (backend != nullptr) {
    screen_ = platform::ui::Screen::Create(width, height, origin, std::move(backend), {},
                                          {platform::gfx::GetSysColorBrush(platform::gfx::kColourWindow)});
    if (screen_ == nullptr) error = "no memory for the editor's buffer";
  }
  if (screen_ == nullptr) {
    std::fprintf(stderr, "Orvanta: the editor cannot open: %s\n", error.c_str());
    return false;
  }
  systemWindow = parent;
  // A hosted plug-in whose library changed since it was loaded is reloaded before its panel is
  // built.
  if (COrvantaDocBase* document = app_.GetDocument()) document->OnFileUpdate();
  // Repeated after the constructor's call, as the document's container or size may have changed
  // since.
  AttachView();
  view_->SetParentWindow(&screen_->Root());
  if (CDocOb* shown = view_->GetDocOb()) shown->BuildWindow(view_.get());
  view_->Open();
  platform::ui::RegisterMessageScreen(*screen_);
  app_.SetChooserScreen(screen_.get());
  screen_->Pump();
  return true;
}

void ov_vst_editor::close() {
  const std::lock_guard lock(GuiLock());
  // Held keys end what they play while the panel still hears them.
  if (screen_ != nullptr) screen_->ReleaseKeys();
  // The chooser, the message registration and the view's parent all refer to the screen, so they
  // are released before it is reset. With nothing open the null checks let this pass, so the
  // destructor and open can call it freely.
  app_.SetChooserScreen(nullptr);
  if (screen_ != nullptr) platform::ui::UnregisterMessageScreen(*screen_);
  view_->Close();
  view_->SetParentWindow(nullptr);
  screen_.reset();
  systemWindow = nullptr;
}

void ov_vst_editor::idle() {
  const std::lock_guard lock(GuiLock());
  if (screen_ == nullptr) return;
  screen_->Pump();
  if (screen_->GetBackend().Lost()) {
    close();
    return;
  }
  app_.OnIdle();
  // The idle refreshes values (automation, a program change): they show in this same call.
  if (screen_ != nullptr) screen_->PaintAndPresent();
}
