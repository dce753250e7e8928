#include "modules/ui/ctl_self_drawing.h"

const platform::archive::ClassRecord Ctl_SelfDrawing::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_SelfDrawing>("Ctl_SelfDrawing", 1);

Ctl_SelfDrawing::Ctl_SelfDrawing(Module_Info* type) : CControl(type) {}

void Ctl_SelfDrawing::Repaint() { CUG::Notify(notify_code::kProgramDisplay); }
