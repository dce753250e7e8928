/*
 * Lends the document's capture to the engine scope and paints it on the panel. LendCapture finds
 * its target through GetEngineObject, so the base creates the object first on the way in and
 * clears it last on the way out.
 */
#include "modules/ui/ctl_scope.h"

#include "document/plug.h"
#include "modules/signal/ug_scope.h"
#include "modules/ui/scope_paint.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_Scope::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Scope>("Ctl_Scope", 1);

OV_DOCUMENT_CLASS(Ctl_Scope);

namespace {

constexpr int kPanelView = 128;
constexpr int kStructureView = 256;

bool HasEnabledLine(const CUG& module, const char* plug) {
  const CPlug2* found = module.GetPlug(plug);
  return found != nullptr && found->CountEnabledLines() > 0;
}

}  // namespace

Ctl_Scope::Ctl_Scope(Module_Info* type) : Ctl_SelfDrawing(type) {
  SetDatatype(kInteger);
  SetViewRect(kPanelView, {0, 0, 100, 100});
  SetViewRect(kStructureView, {0, 0, 100, 120});
}

std::unique_ptr<ug_base> Ctl_Scope::CreateEngineObject() {
  std::unique_ptr<ug_base> object = Ctl_SelfDrawing::CreateEngineObject();
  LendCapture(&capture_);
  // Read once per engine start: a line enabled or removed later changes the traces shown only at
  // the next CreateEngineObject.
  show_a_ = HasEnabledLine(*this, "Signal A");
  show_b_ = HasEnabledLine(*this, "Signal B");
  return object;
}

void Ctl_Scope::ClearEngineObject() {
  // Comes before the base call, while the scope can still be reached to drop its pointer to
  // capture_.
  LendCapture(nullptr);
  Ctl_SelfDrawing::ClearEngineObject();
}

void Ctl_Scope::LendCapture(ScopeCapture* capture) const {
  if (auto* scope = dynamic_cast<ug_scope*>(GetEngineObject())) scope->SetCapture(capture);
}

void Ctl_Scope::OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) {
  PaintScope(dc, ClientSizeOf(window), capture_, {show_a_, show_b_}, SkinOf(window));
}
