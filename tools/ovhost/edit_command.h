// ovhost edit PLUGIN.so -o SHOT.png [--idle-ms N] [--click X,Y]... [--rclick X,Y]...
// [--drag X0,Y0,X1,Y1]... [--key VK]... [--parameters]: opens the plug-in's editor in a window of
// its own, idles it, clicks (left and right, in the order given), drags and types through XTest,
// writes the window's picture, says what the editor left behind and, with --parameters, each
// host parameter's index, name, value and display text.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ovhost {

int runEdit(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace ovhost
