/*
 * Copies the document's text for a program into text_, the variable that "Text Out" is declared
 * on, and announces it once the engine is open.
 */
#include "modules/ui/ug_text_entry.h"

#include <algorithm>

#include "document/control.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_text_entry);

namespace {

constexpr std::size_t kSpareRoom = 256;

}  // namespace

void ug_text_entry::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  ug_control::DeclarePlugs(declarations);
  declarations.emplace_back(&text_, "Text Out", DR_OUT, PT_TEXT, "0", "", 0, "");
  declarations.emplace_back(&unused_panel_setting_, "Show Title On Panel", DR_PARAMETER, PT_BOOL, "1", "", 0,
                            "Leaves control's title blank on Control Panel");
}

void ug_text_entry::Open() {
  if (const auto* control = dynamic_cast<const CControl*>(GetDocument())) {
    // Done before the base opens, so the room is there for texts loaded from then on; the spare
    // 256 characters let a text grow a little without a new allocation.
    text_.reserve(control->GetLongestPatchText() + kSpareRoom);
  }
  ug_control::Open();
}

void ug_text_entry::LoadPatchValue(int program, bool) {
  const auto* control = dynamic_cast<const CControl*>(GetDocument());
  if (control == nullptr) return;
  control->CopyPatchText(program, text_);
  if (HasFlag(ug_flags::kOpen)) SetPlugState(kTextOut, GetSampleClock(), ST_STATIC);
}
