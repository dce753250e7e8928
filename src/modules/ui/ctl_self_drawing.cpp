#include "modules/ui/ctl_self_drawing.h"

const platform::archive::ClassRecord Ctl_SelfDrawing::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_SelfDrawing>("Ctl_SelfDrawing", 1);
