/*
 * Opens a plug-in's editor inside a plain X window, drives it with fake mouse and key input, takes
 * pictures of it and reports which windows remain after it closes. Everything for the editor runs
 * on the calling thread, which idles the plug-in between inputs and while waiting for each
 * picture. When playing is asked for, a Player processes audio on a second thread through the same
 * Host; it starts once the input is done and stops before the editor closes. Pictures stay in
 * memory until the window is gone and are written then.
 */
#include "ovhost/edit_command.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ovhost/arguments.h"
#include "ovhost/audio_buffers.h"
#include "ovhost/host.h"
#include "ovhost/midi_events.h"
#include "ovhost/note_schedule.h"
#include "ovhost/render_command.h"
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

constexpr double kPlayRate = 44100.0;
constexpr VstInt32 kPlayBlock = 512;

struct EditOptions {
  std::string plugin;
  std::vector<std::string> shots;
  int idleMilliseconds = 500;
  std::vector<Click> clicks;  // left and right, in the order given
  std::vector<Drag> drags;
  std::vector<unsigned> keys;
  bool parameters = false;
  bool windows = false;
  bool play = false;
  std::vector<NoteSpec> notes;
};

// "A,B,..." as exactly count integers.
std::vector<int> parseNumbers(const std::string& text, std::size_t count, const std::string& what) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (numbers.size() < count) {
    const std::size_t comma = text.find(',', start);
    const bool last = numbers.size() + 1 == count;
    // The last number must have no comma after it and each earlier one must have one. With a count
    // of 2, "10" fails at its first number and "1,2,3" at its second.
    if (last != (comma == std::string::npos)) throw UsageError(what);
    numbers.push_back(static_cast<int>(parseInteger(text.substr(start, last ? std::string::npos : comma - start), what)));
    // After the last number comma is npos and this wraps to 0, which no longer matters because the
    // loop ends.
    start = comma + 1;
  }
  return numbers;
}

EditOptions parseEditOptions(const std::vector<std::string>& arguments) {
  EditOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // Steps i past the value, so the loop does not read it as an option. The next word is taken
    // whatever it looks like, even with a leading dash.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(word + " needs a value");
      return arguments[++i];
    };
    if (word == "-o") {
      options.shots.push_back(value());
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
    } else if (word == "--windows") {
      options.windows = true;
    } else if (word == "--play") {
      options.play = true;
    } else if (word == "--note") {
      options.notes.push_back(parseNote(value()));
    } else if (word == "--key") {
      options.keys.push_back(static_cast<unsigned>(parseInteger(value(), "--key")));
    } else if (options.plugin.empty() && !word.starts_with("-")) {
      options.plugin = word;
    } else {
      throw UsageError("unknown argument '" + word + "'");
    }
  }
  // Checked after the loop because the options may come in any order, --note before --play
  // included.
  if (options.plugin.empty() || options.shots.empty()) throw UsageError("edit needs PLUGIN.so and -o SHOT.png");
  if (!options.notes.empty() && !options.play) throw UsageError("--note needs --play");
  return options;
}

// Takes Windows virtual-key codes, where letters and digits equal their ASCII capitals and
// figures: 67 gives XK_c. Other codes give NoSymbol, which has no key code, so runEdit passes over
// them.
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

// Every window below top, depth first in stacking order (bottom first), as "window WxH+X+Y"
// with X and Y relative to origin.
void listWindows(Display* display, ::Window top, ::Window origin, std::ostream& out) {
  ::Window rootReturn = 0;
  ::Window parentReturn = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, top, &rootReturn, &parentReturn, &children, &count) == 0) return;
  // Copied so that Xlib's list can be freed before the recursion and not be held at every level.
  const std::vector<::Window> below(children, children + count);
  if (children != nullptr) XFree(children);
  for (const ::Window child : below) {
    XWindowAttributes attributes{};
    // A child whose attributes cannot be read is left out together with everything below it.
    if (XGetWindowAttributes(display, child, &attributes) == 0) continue;
    int x = 0;
    int y = 0;
    ::Window unused = 0;
    XTranslateCoordinates(display, child, origin, 0, 0, &x, &y, &unused);
    // A negative number brings its own minus sign, so only the others need a plus: x -5 and y 10
    // print as "-5+10".
    out << "window " << attributes.width << 'x' << attributes.height << (x < 0 ? "" : "+") << x << (y < 0 ? "" : "+")
        << y << '\n';
    listWindows(display, child, origin, out);
  }
}

// Scales one colour channel of a pixel to 8 bits. Wider channels keep their top bits, so 1023 of
// 10 bits becomes 255. Narrower ones are shifted up and filled with their own high bits, so 31 of
// 5 bits becomes 248 | 7 = 255 and full brightness stays full.
std::uint32_t channelOf(unsigned long pixel, unsigned long mask) {
  // Must come first: countr_zero of an empty mask is the full width of the type, and a shift by
  // that much is undefined.
  if (mask == 0) return 0;
  const auto value = static_cast<std::uint32_t>((pixel & mask) >> std::countr_zero(mask));
  const int bits = std::popcount(mask);
  return bits >= 8 ? value >> (bits - 8) : (value << (8 - bits)) | (value >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0));
}

// The window's picture, children included.
std::shared_ptr<platform::gfx::Bitmap> grab(Display* display, ::Window window, int width, int height) {
  // X wants the window viewable and the rectangle on the screen; runEdit has waited for the window
  // to be mapped.
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return nullptr;
  auto bitmap = platform::gfx::Bitmap::Create(width, -height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Packs red, green and blue from high to low with the top byte zero, whatever layout the X
      // visual uses, since the masks come from the image.
      bitmap->Row(y)[x] = channelOf(p, image->red_mask) << 16 | channelOf(p, image->green_mask) << 8 |
                          channelOf(p, image->blue_mask);
    }
  }
  // Frees the pixel data along with the image structure.
  XDestroyImage(image);
  return bitmap;
}

// The effect processing on a thread of its own at real-time pace, on zeroed inputs, with the
// notes counted from its start; the effect is configured and resumed before, suspended after.
class Player {
 public:
  // The channel counts are checked here because run() makes its buffers on the new thread, where
  // an uncaught exception would end the program. The thread starts last, when the effect is
  // already configured and resumed.
  Player(Host& host, const std::vector<NoteSpec>& notes) : host_(host), notes_(notes, kPlayRate) {
    for (const VstInt32 channels : {host.record().numInputs, host.record().numOutputs}) {
      if (channels < 0 || channels > kMaxChannels) {
        throw std::runtime_error("the plug-in has " + std::to_string(channels) + " channels of a kind; ovhost plays 0 to " +
                                 std::to_string(kMaxChannels));
      }
    }
    host_.configure(kPlayRate, kPlayBlock);
    host_.resume();
    thread_ = std::thread([this] { run(); });
  }
  ~Player() { stop(); }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // May be called twice: runEdit calls it and the destructor calls it again, when the thread is no
  // longer joinable. The join comes before suspend, so that no block is being processed when the
  // effect is switched off.
  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
    host_.suspend();
  }

 private:
  void run() {
    const AEffect& effect = host_.record();
    AudioBuffers inputs(effect.numInputs, kPlayBlock);
    AudioBuffers outputs(effect.numOutputs, kPlayBlock);
    MidiEventList midi;
    const auto start = std::chrono::steady_clock::now();
    // The flag is read once per block, so stop() waits for the current block and its sleep to
    // finish.
    for (int64_t position = 0; !stopping_; position += kPlayBlock) {
      // The list is reused, so the last block's events have to go before this block's notes are
      // added.
      midi.clear();
      notes_.fillBlock(midi, position, kPlayBlock);
      if (!midi.empty()) host_.sendEvents(midi.events());
      inputs.clear();
      host_.processBlock(inputs.pointers(), outputs.pointers(), kPlayBlock);
      // The deadline is counted from start and not from the last wake-up, so small delays do not
      // add up: block 1 ends at 512 / 44100 s, about 11.6 ms, and block 2 at about 23.2 ms. After
      // a late block the sleep returns at once until the pace is caught up.
      std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>((position + kPlayBlock) / kPlayRate)));
    }
  }

  // The Host must outlive the Player, whose thread uses it until stop().
  Host& host_;
  NoteSchedule notes_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Owns the X connection, so that it is closed on every way out of runEdit. Being made before the
// Host there, it is closed after the plug-in is unloaded.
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
  // Declared after host so that it is destroyed first: an exception then ends the audio thread
  // before the plug-in is unloaded.
  std::unique_ptr<Player> player;
  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &rect);
  // A missing or empty rectangle becomes one pixel, since X refuses a window of zero width or
  // height.
  const int width = rect != nullptr ? std::max(1, rect->right - rect->left) : 1;
  const int height = rect != nullptr ? std::max(1, rect->bottom - rect->top) : 1;

  const int screen = DefaultScreen(display);
  const ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  // Waits until the window is really on the screen; the comma operator fetches an event before
  // testing its type. Fake clicks land on whatever is under the pointer, so the window has to be
  // there first.
  for (XEvent event; XWindowEvent(display, window, StructureNotifyMask, &event), event.type != MapNotify;) {
  }
  if (host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) == 0) {
    out << "editor did not open\n";
    return 1;
  }
  int idles = 0;
  // One turn of the editor's idle loop, with a 20 ms rest so that the plug-in and the X server can
  // catch up. The total is reported at the end.
  const auto idle = [&] {
    host.dispatch(effEditIdle);
    ++idles;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  idle();
  int rootX = 0;
  int rootY = 0;
  ::Window child = 0;
  // XTest takes screen positions, while the options count from the window's corner. The corner is
  // read once, so the window must not move afterwards.
  XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &rootX, &rootY, &child);
  // Each fake input is synced, so the server has handed it on before the idle that should see it.
  for (const Click& click : options.clicks) {
    XTestFakeMotionEvent(display, screen, rootX + click.x, rootY + click.y, CurrentTime);
    XTestFakeButtonEvent(display, click.button, True, CurrentTime);
    XTestFakeButtonEvent(display, click.button, False, CurrentTime);
    XSync(display, False);
    idle();
  }
  // Press, one-pixel moves along the line with an idle after every fourth, release.
  constexpr int kMovesPerIdle = 4;
  for (const Drag& drag : options.drags) {
    XTestFakeMotionEvent(display, screen, rootX + drag.x0, rootY + drag.y0, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    idle();
    // The longer axis sets the number of steps, so neither axis jumps by more than a pixel. From
    // 10,10 to 30,15 there are 20 steps, and step 10 is at 20,12. A drag of no length has no
    // steps, so nothing is divided by zero and it is just a press and a release.
    const int steps = std::max(std::abs(drag.x1 - drag.x0), std::abs(drag.y1 - drag.y0));
    for (int step = 1; step <= steps; ++step) {
      const int x = drag.x0 + (drag.x1 - drag.x0) * step / steps;
      const int y = drag.y0 + (drag.y1 - drag.y0) * step / steps;
      XTestFakeMotionEvent(display, screen, rootX + x, rootY + y, CurrentTime);
      XSync(display, False);
      if (step % kMovesPerIdle == 0) idle();
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    idle();
  }
  for (const unsigned vk : options.keys) {
    const KeyCode code = XKeysymToKeycode(display, keySymOf(vk));
    // Zero means that no key on this keyboard gives the symbol.
    if (code == 0) continue;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    idle();
  }
  std::vector<std::shared_ptr<platform::gfx::Bitmap>> pictures;
  // The play starts with the shots' clock, so that a note's time is the same on both however
  // long the editor took to open.
  if (options.play) player = std::make_unique<Player>(host, options.notes);
  const auto idleStart = std::chrono::steady_clock::now();
  for (std::size_t shot = 1; shot <= options.shots.size(); ++shot) {
    // Each deadline counts from idleStart: at 500 ms the pictures fall due at 500, 1000 and 1500
    // ms, and the time one takes does not push back the next.
    while (std::chrono::steady_clock::now() - idleStart < shot * std::chrono::milliseconds(options.idleMilliseconds)) {
      idle();
    }
    XSync(display, False);
    // A failed grab is stored as null, so that each picture keeps the index of its file name.
    pictures.push_back(grab(display, window, width, height));
  }
  if (player != nullptr) player->stop();
  if (options.windows) listWindows(display, window, window, out);
  host.dispatch(effEditClose);
  // Makes the server handle the close requests sent on this connection before the windows are
  // counted.
  XSync(display, False);
  ::Window rootReturn = 0;
  ::Window parentReturn = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display, window, &rootReturn, &parentReturn, &children, &count);
  if (children != nullptr) XFree(children);
  XDestroyWindow(display, window);
  for (std::size_t shot = 0; shot < pictures.size(); ++shot) {
    // A picture that could not be taken is reported like a file that could not be written.
    // Pictures before it are already on disk.
    if (pictures[shot] == nullptr || !platform::gfx::WritePngFile(*pictures[shot], options.shots[shot])) {
      throw std::runtime_error("cannot write " + options.shots[shot]);
    }
  }
  out << "editor " << width << "x" << height << ", " << idles << " idle calls, " << count << " windows left\n";
  if (options.parameters) {
    constexpr VstInt32 kMaxParametersListed = 1 << 16;  // the count is the plug-in's
    for (VstInt32 i = 0; i < std::min(host.record().numParams, kMaxParametersListed); ++i) {
      out << i << ' ' << host.text(effGetParamName, i) << ' ' << formatNumber(host.getParameter(i), 6) << ' '
          << host.text(effGetParamDisplay, i) << '\n';
    }
  }
  // Windows left behind by the editor make the command fail, even though the pictures were
  // written.
  return count == 0 ? 0 : 1;
}

}  // namespace ovhost
