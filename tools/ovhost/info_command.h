// ovhost info PLUGIN.so: what a plug-in says about itself.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"

namespace ovhost {

class Host;

int runInfo(const std::vector<std::string>& arguments, std::ostream& out);

// "parameters:   N", then each parameter's line (at most 65536 of them): index, name, label,
// display and value; with automations, also how often the plug-in automated it and the last
// value it sent.
void writeParameters(Host& host, std::ostream& out, bool automations = false);

}  // namespace ovhost
