#include "ovhost/edit_command.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <bit>
#include <chrono>
#include <thread>

#include "ovhost/arguments.h"
#include "ovhost/host.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_writer.h"

namespace ovhost {

namespace {

struct EditOptions {
  std::string plugin;
  std::string shot;
  int idleMilliseconds = 500;
  std::vector<std::pair<int, int>> clicks;
  std::vector<unsigned> keys;
};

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
    } else if (word == "--click") {
      const std::string& point = value();
      const std::size_t comma = point.find(',');
      if (comma == std::string::npos) throw UsageError("--click takes X,Y");
      options.clicks.emplace_back(static_cast<int>(parseInteger(point.substr(0, comma), "--click")),
                                  static_cast<int>(parseInteger(point.substr(comma + 1), "--click")));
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
  for (const auto& [x, y] : options.clicks) {
    XTestFakeMotionEvent(display, screen, rootX + x, rootY + y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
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
  return count == 0 ? 0 : 1;
}

}  // namespace ovhost
