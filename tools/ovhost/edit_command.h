// ovhost edit PLUGIN.so -o SHOT.png... [--idle-ms N] [--click X,Y]... [--rclick X,Y]...
// [--drag X0,Y0,X1,Y1]... [--key VK]... [--windows] [--parameters] [--play [--note KEY:VEL:START:LEN]...]:
// opens the plug-in's editor in a window of its own, idles it, clicks (left and right, in the
// order given), drags and types through XTest, writes the window's picture k after k idle
// periods for the k-th -o, with --windows lists before closing the editor every window below
// its own ("window WxH+X+Y", depth first, X and Y from its own window's corner), says what the
// editor left behind and, with --parameters, each host
// parameter's index, name, value and display text. With --play the effect runs at 44.1 kHz in
// blocks of 512 on an audio thread of its own at real-time pace, on zeroed inputs with the notes
// counted from its start, from before the editor opens until the last picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ovhost {

int runEdit(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace ovhost
