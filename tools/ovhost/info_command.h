// ovhost info PLUGIN.so: what a plug-in says about itself.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ovhost {

int runInfo(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace ovhost
