// ovhost edit PLUGIN.so -o SHOT.png [--idle-ms N] [--click X,Y]... [--key VK]...: opens the
// plug-in's editor in a window of its own, idles it, clicks and types through XTest, writes the
// window's picture and says what the editor left behind.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ovhost {

int runEdit(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace ovhost
