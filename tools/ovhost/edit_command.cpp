#include "ovhost/edit_command.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <bit>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "ovhost/arguments.h"
#include "ovhost/host.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_writer.h"

namespace ovhost {

namespace {

struct Drag {
  int x0, y0, x1, y1;
};

// X's buttons: 1 the left, 3 the right.
struct Click {
  int x, y;
  unsigned button;
};

struct EditOptions {
  std::string plugin;
  std::string shot;
  int idleMilliseconds = 500;
  std::vector<Click> clicks;  // left and right, in the order given
  std::vector<Drag> drags;
  std::vector<unsigned> keys;
  bool parameters = false;
};

// "A,B,..." as exactly count integers.
std::vector<int> parseNumbers(const std::string& text, std::size_t count, const std::string& what) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (numbers.size() < count) {
    const std::size_t comma = text.find(',', start);
    const bool last = numbers.size() + 1 == count;
    if (last != (comma == std::string::npos)) throw UsageError(what);
    numbers.push_back(static_cast<int>(parseInteger(text.substr(start, last ? std::string::npos : comma - start), what)));
    start = comma + 1;
  }
  return numbers;
}

EditOptions parseEditOptions(const std::vector<std::string>& arguments) {
  EditOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(word + " needs a value");
      return arguments[++i];
    };
    if (word == "-o") {
      options.shot = value();
    } else if (word == "--idle-ms") {
      options.idleMilliseconds = static_cast<int>(parseInteger(value(), "--idle-ms"));
    } else if (word == "--click" || word == "--rclick") {
      const std::vector<int> point = parseNumbers(value(), 2, word + " takes X,Y");
      options.clicks.push_back({point[0], point[1], word == "--click" ? 1u : 3u});
    } else if (word == "--drag") {
      const std::vector<int> line = parseNumbers(value(), 4, "--drag takes X0,Y0,X1,Y1");
      options.drags.push_back({line[0], line[1], line[2], line[3]});
    } else if (word == "--parameters") {
      options.parameters = true;
    } else if (word == "--key") {
      options.keys.push_back(static_cast<unsigned>(parseInteger(value(), "--key")));
    } else if (options.plugin.empty() && !word.starts_with("-")) {
      options.plugin = word;
    } else {
      throw UsageError("unknown argument '" + word + "'");
    }
  }
  if (options.plugin.empty() || options.shot.empty()) throw UsageError("edit needs PLUGIN.so and -o SHOT.png");
  return options;
}

KeySym keySymOf(unsigned vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  switch (vk) {
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 13: return XK_Return;
    case 27: return XK_Escape;
    case 32: return XK_space;
    case 37: return XK_Left;
    case 38: return XK_Up;
    case 39: return XK_Right;
    case 40: return XK_Down;
    case 46: return XK_Delete;
    default: return NoSymbol;
  }
}

std::uint32_t channelOf(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const auto value = static_cast<std::uint32_t>((pixel & mask) >> std::countr_zero(mask));
  const int bits = std::popcount(mask);
  return bits >= 8 ? value >> (bits - 8) : (value << (8 - bits)) | (value >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0));
}

// The window's picture, children included.
std::shared_ptr<platform::gfx::Bitmap> grab(Display* display, ::Window window, int width, int height) {
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return nullptr;
  auto bitmap = platform::gfx::Bitmap::Create(width, -height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      bitmap->Row(y)[x] = channelOf(p, image->red_mask) << 16 | channelOf(p, image->green_mask) << 8 |
                          channelOf(p, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return bitmap;
}

class Connection {
 public:
  Connection() : display(XOpenDisplay(nullptr)) {
    if (display == nullptr) throw std::runtime_error("no X display (is DISPLAY set?)");
  }
  ~Connection() { XCloseDisplay(display); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* display;
};

}  // namespace

int runEdit(const std::vector<std::string>& arguments, std::ostream& out) {
  const EditOptions options = parseEditOptions(arguments);
  Connection connection;
  Display* display = connection.display;
  Host host;
  host.open(options.plugin);
  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &rect);
  const int width = rect != nullptr ? std::max(1, rect->right - rect->left) : 1;
  const int height = rect != nullptr ? std::max(1, rect->bottom - rect->top) : 1;

  const int screen = DefaultScreen(display);
  const ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event; XWindowEvent(display, window, StructureNotifyMask, &event), event.type != MapNotify;) {
  }
  if (host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) == 0) {
    out << "editor did not open\n";
    return 1;
  }
  int idles = 0;
  const auto idle = [&] {
    host.dispatch(effEditIdle);
    ++idles;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  idle();
  int rootX = 0;
  int rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &rootX, &rootY, &child);
  for (const Click& click : options.clicks) {
    XTestFakeMotionEvent(display, screen, rootX + click.x, rootY + click.y, CurrentTime);
    XTestFakeButtonEvent(display, click.button, True, CurrentTime);
    XTestFakeButtonEvent(display, click.button, False, CurrentTime);
    XFlush(display);
    idle();
  }
  // Press, one-pixel moves along the line with an idle after every fourth, release.
  constexpr int kMovesPerIdle = 4;
  for (const Drag& drag : options.drags) {
    XTestFakeMotionEvent(display, screen, rootX + drag.x0, rootY + drag.y0, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    idle();
    const int steps = std::max(std::abs(drag.x1 - drag.x0), std::abs(drag.y1 - drag.y0));
    for (int step = 1; step <= steps; ++step) {
      const int x = drag.x0 + (drag.x1 - drag.x0) * step / steps;
      const int y = drag.y0 + (drag.y1 - drag.y0) * step / steps;
      XTestFakeMotionEvent(display, screen, rootX + x, rootY + y, CurrentTime);
      XFlush(display);
      if (step % kMovesPerIdle == 0) idle();
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    idle();
  }
  for (const unsigned vk : options.keys) {
    const KeyCode code = XKeysymToKeycode(display, keySymOf(vk));
    if (code == 0) continue;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    idle();
  }
  for (auto start = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - start < std::chrono::milliseconds(options.idleMilliseconds);) {
    idle();
  }
  XSync(display, False);
  const auto picture = grab(display, window, width, height);
  host.dispatch(effEditClose);
  XSync(display, False);
  ::Window rootReturn = 0;
  ::Window parentReturn = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display, window, &rootReturn, &parentReturn, &children, &count);
  if (children != nullptr) XFree(children);
  XDestroyWindow(display, window);
  if (picture == nullptr || !platform::gfx::WritePngFile(*picture, options.shot)) {
    throw std::runtime_error("cannot write " + options.shot);
  }
  out << "editor " << width << "x" << height << ", " << idles << " idle calls, " << count << " windows left\n";
  if (options.parameters) {
    constexpr VstInt32 kMaxParametersListed = 1 << 16;  // the count is the plug-in's
    for (VstInt32 i = 0; i < std::min(host.record().numParams, kMaxParametersListed); ++i) {
      out << i << ' ' << host.text(effGetParamName, i) << ' ' << formatNumber(host.getParameter(i), 6) << ' '
          << host.text(effGetParamDisplay, i) << '\n';
    }
  }
  return count == 0 ? 0 : 1;
}

}  // namespace ovhost
