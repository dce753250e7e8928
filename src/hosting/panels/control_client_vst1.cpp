/*
 * Builds a three-column grid from a hosted plug-in's parameters: a header row, then one row for
 * each parameter that passes the filter. Values and names are edited through editors that the
 * parameters and their name maps create.
 */
#include "hosting/panels/control_client_vst1.h"

#include <string>

#include "gui/wnd_ob.h"
#include "hosting/ctl_vst_plugin.h"
#include "widgets/text_label.h"

namespace {

CMyTextLabel* BlackLabel(std::string text) {
  auto* label = new CMyTextLabel(std::move(text), {}, true);
  label->SetFlag(visual_flags::kTemporary, true);
  label->SetTextColour(0);
  return label;
}

}  // namespace

CControlClient_vst1::CControlClient_vst1(Ctl_VST_Plugin& module) {
  SetGridLines(true, false);
  SetFlag(visual_flags::kTemporary, true);
  AddChildAt(BlackLabel("Name"), 0, 0);
  AddChildAt(BlackLabel("Value"), 0, 1);
  AddChildAt(BlackLabel("Units"), 0, 2);
  int row = 1;
  int id = 0;
  std::unique_ptr<GenericIterator<generic_parameter>> it = module.NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    generic_parameter& parameter = *it->CurrentItem();
    const std::string name = parameter.GetName();
    // The program and its name are the program bar's.
    if (!parameter.IsPerProgram() || name == "Program" || name == "Program Name") continue;
    // A parameter with neither a value editor nor an editable name gets no row, and since row is
    // not advanced for it, no gap is left.
    if (CVisualOb* editor = parameter.CreateEditor()) {
      editor->SetTabOrder(id++);
      AddChildAt(editor, row, 1);
      AddChildAt(BlackLabel(parameter.GetUnitsLabel()), row, 2);
    } else if (!parameter.IsNameEditable()) {
      continue;
    }
    m_names.push_back(std::make_unique<ParamMsgMap>(&parameter, ParamMsgMap::kName));
    if (CVisualOb* nameEditor = m_names.back()->CreateEditor()) AddChildAt(nameEditor, row, 0);
    ++row;
  }
}

// m_names is destroyed after this body and the base class later still, so the children must be
// deleted here while their name maps exist.
CControlClient_vst1::~CControlClient_vst1() {
  Close();
  DeleteAllChildren();
}

void CControlClient_vst1::Draw(platform::gfx::Dc& dc) {
  FillWindowBackground(dc);
  CGroup::Draw(dc);
}
