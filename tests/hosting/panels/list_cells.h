// What a hosted plug-in's parameter list shows in its cells.
#pragma once

#include <memory>
#include <string>

#include "hosting/panels/control_client_vst1.h"
#include "widgets/text_label.h"

namespace hosted_panels_test {

// The visual in the cell; null when it is empty.
inline CVisualOb* Cell(CControlClient_vst1& list, int row, int column) {
  std::unique_ptr<VisualObIterator> it = list.NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    int r = -1;
    int c = -1;
    if (list.CellOf(it->CurrentItem(), &r, &c) && r == row && c == column) return it->CurrentItem();
  }
  return nullptr;
}

// The text of the label in the cell.
inline std::string CellText(CControlClient_vst1& list, int row, int column) {
  auto* label = dynamic_cast<CMyTextLabel*>(Cell(list, row, column));
  return label != nullptr ? label->GetText() : "<no label>";
}

}  // namespace hosted_panels_test
