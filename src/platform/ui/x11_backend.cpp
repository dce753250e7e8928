/*
 * Shows the screen's pixel buffer in an X11 window inside the host's window and feeds that
 * window's events back to the Screen. Open makes the connection, the window and the image; from
 * then on Poll reads events into State and replays them on the Screen, while Present copies
 * changed areas out through Put. Both share the State, whose lost and windowGone flags stop
 * further work with the server. Calls to the server run under an XErrorTrap, and the Screen's
 * handlers run only after it has ended. Native child windows for plug-ins hang below the same
 * window and are tracked by handle.
 */
#include "platform/ui/x11_backend.h"

#include "platform/gfx/colour.h"
#include "platform/ui/x11_error_trap.h"
#include "platform/ui/x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

// Goes up once a display has opened and down in State's destructor, so it counts the connections
// open now.
std::atomic<int> g_connections{0};

// Where a visual's mask puts one colour channel: the mask 0xF800 gives shift 11 and bits 5. The
// mask's bits are taken to be contiguous.
struct Channel {
  int shift = 0;
  int bits = 0;
  static Channel Of(unsigned long mask) {
    return {std::countr_zero(mask), std::popcount(mask)};
  }
  // Narrow channels drop the value's low bits: with mask 0x7E0 (shift 5, bits 6), 0xFF becomes
  // 0x3F << 5 = 0x7E0. Wide ones leave their own low bits zero: 10 bits at shift 20 put 0xFF at
  // 0xFF << 22.
  unsigned long Place(std::uint32_t value8) const {
    return bits >= 8 ? static_cast<unsigned long>(value8) << (shift + bits - 8)
                     : static_cast<unsigned long>(value8 >> (8 - bits)) << shift;
  }
};

// An event of the editor's window as the screen takes it. The queue is read under the trap and
// handed on after it: a handler may open, idle or close a hosted editor, and a plug-in that
// installs its own error handler must keep it.
struct Input {
  enum class Kind { move, button, wheel, key, leave, focusLost } kind;
  Point at;
  MouseButton button = MouseButton::left;
  // For a wheel entry this is the direction instead: true for Button4, which Poll turns into +1,
  // false for Button5, which gives -1.
  bool down = false;
  unsigned vk = 0;
  unsigned ch = 0;
};

// A window made for a plug-in below the editor's own; its id is the handle callers hold.
struct NativeChild {
  ::Window window = 0;
  // The state asked for last, so that PlaceNativeChild maps or unmaps only on a change.
  bool mapped = false;
};

}  // namespace

// Owns the connection and what was made on it. Open may give up at any step, so the destructor
// tests each member before freeing it.
struct X11Backend::State {
  Display* display = nullptr;
  ::Window window = 0;
  // Stays 0 when the parent's visual is used, since the window then takes the parent's colormap.
  Colormap colormap = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool usesShm = false;
  // The connection broke; set by OnIoErrorExit.
  bool lost = false;
  // The server no longer has the window though the connection may still work; the destructor then
  // must not destroy it again.
  bool windowGone = false;
  int width = 0;
  int height = 0;
  // The window's top left in root window coordinates, as measured at the end of Open.
  Point origin;
  Channel red;
  Channel green;
  Channel blue;
  // The image's pixels have the buffer's own layout, so Put copies whole rows instead of
  // converting each pixel.
  bool identity = false;
  bool hasShape = false;
  int depth = 0;
  Visual* visual = nullptr;
  // Window areas the server asked for again; gathered by Read, repainted and emptied by Poll.
  gfx::Region exposed;
  std::vector<Input> inputs;
  std::vector<NativeChild> natives;
  // The key code that pressed each virtual key last.
  std::array<KeyCode, kVirtualKeys> keyCodes{};

  // The server's pixel for one of the buffer's 0xRRGGBB pixels.
  unsigned long Pixel(std::uint32_t p) const {
    // On a 5-6-5 screen 0xFF8000 gives red 0xF800, green 0x80 >> 2 << 5 = 0x400 and blue 0,
    // together 0xFC00.
    return red.Place(p >> 16 & 0xFF) | green.Place(p >> 8 & 0xFF) | blue.Place(p & 0xFF);
  }
  unsigned long PixelOf(gfx::ColourRef colour) const { return Pixel(gfx::PixelOf(colour)); }
  void Read(XEvent& event);
  void ReadKey(XKeyEvent& key);
  // The keys the screen holds that the server has up: each goes up there.
  void ReleaseKeysLetGo(Screen& screen);

  ~State() {
    // The connection never opened, so it was not counted either: returning here keeps
    // g_connections right.
    if (display == nullptr) return;
    {
      // Once the connection broke Xlib sends nothing more, but it still frees what it made.
      XErrorTrap trap(display);
      if (usesShm) XShmDetach(display, &shm);
      if (image != nullptr) {
        // These pixels lie in the shared segment; XDestroyImage would otherwise hand them to free.
        if (usesShm) image->data = nullptr;
        XDestroyImage(image);
      }
      if (gc != nullptr) XFreeGC(display, gc);
      if (window != 0 && !windowGone) XDestroyWindow(display, window);
      if (colormap != 0) XFreeColormap(display, colormap);
      trap.Failed();
      XCloseDisplay(display);
    }
    // Our own mapping goes last, after the image and the connection that used it.
    if (usesShm) shmdt(shm.shmaddr);
    --g_connections;
  }

  // True leaves image and usesShm set. On failure the segment and the image are released and image
  // is null again, so MakePlainImage can start afresh.
  bool MakeSharedImage(Visual* visual, int depth) {
    if (!XShmQueryExtension(display)) return false;
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height),
                       IPC_CREAT | 0600);
    if (shm.shmid >= 0) {
      shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
      // shmat reports failure with -1, not with null.
      if (shm.shmaddr != reinterpret_cast<char*>(-1)) {
        image->data = shm.shmaddr;
        shm.readOnly = False;
        // The server refuses an attach only later, as an error event (one on another machine
        // cannot reach the segment), so the trap has to be asked before the result counts.
        XErrorTrap trap(display);
        const bool attached = XShmAttach(display, &shm) && !trap.Failed();
        // Marked for removal now: it goes when the last user detaches, whatever happens.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (attached) return usesShm = true;
        shmdt(shm.shmaddr);
      } else {
        shmctl(shm.shmid, IPC_RMID, nullptr);
      }
    }
    // The memory is detached or was never attached, so XDestroyImage must not see a pointer to it.
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    return false;
  }

  bool MakePlainImage(Visual* visual, int depth) {
    // Made without pixels first: Xlib works out bytes_per_line from the width and the 32-bit row
    // padding, and the allocation needs that number.
    image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return false;
    // XDestroyImage frees it.
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
    if (image->data != nullptr) return true;
    XDestroyImage(image);
    image = nullptr;
    return false;
  }
};

namespace {

// The first TrueColor depth the screen offers (not the 32-bit one: its alpha would show through).
// The buffer's 8-bit channels fill the top of a 30-bit screen's 10-bit ones.
bool ChooseVisual(Display* display, int screen, XVisualInfo* visual) {
  // any_of stops at the first match, which leaves that depth's description in visual.
  return std::ranges::any_of(std::initializer_list<int>{24, 30, 16, 15}, [&](int depth) {
    return XMatchVisualInfo(display, screen, depth, TrueColor, visual) != 0;
  });
}

void OnIoErrorExit(Display* /*display*/, void* state) {
  // The connection broke, and the trap's handler let Xlib come here: the editor closes instead
  // of the host exiting.
  static_cast<X11Backend::State*>(state)->lost = true;
}

}  // namespace

int X11Backend::Connections() { return g_connections.load(); }

// On failure answers null and writes the reason to error, which must not be null. Whatever was
// made by then is freed by State's destructor; the trap is declared after state and so ends before
// the display closes.
std::unique_ptr<X11Backend> X11Backend::Open(unsigned long parent, int width, int height, bool allowSharedMemory,
                                             std::string* error) {
  auto state = std::make_unique<State>();
  // X refuses a window with a zero side, so an empty size becomes 1.
  state->width = std::clamp(width, 1, kMaxScreenSide);
  state->height = std::clamp(height, 1, kMaxScreenSide);
  state->display = XOpenDisplay(nullptr);
  if (state->display == nullptr) {
    *error = "no X display";
    return nullptr;
  }
  ++g_connections;
  Display* display = state->display;
  // The handler keeps a raw pointer. It stays good when state moves into the backend, because the
  // State object itself keeps its address.
  XSetIOErrorExitHandler(display, OnIoErrorExit, state.get());
  XErrorTrap trap(display);

  XWindowAttributes parentAttributes{};
  if (parent == 0 || !XGetWindowAttributes(display, parent, &parentAttributes) || trap.Failed()) {
    *error = "the host's window is gone";
    return nullptr;
  }
  const int screen = XScreenNumberOfScreen(parentAttributes.screen);
  XVisualInfo visual{};
  if (!ChooseVisual(display, screen, &visual)) {
    *error = "no 15-, 16-, 24- or 30-bit TrueColor visual";
    return nullptr;
  }

  XSetWindowAttributes attributes{};
  unsigned long mask = CWEventMask | CWBackPixmap;
  // With no background the server does not clear exposed parts first, which would flicker before
  // the buffer's pixels arrive.
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                          KeyReleaseMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask;
  if (visual.visual != parentAttributes.visual) {
    // A parent of another visual (a 32-bit ARGB one) must not make the editor transparent.
    state->colormap = XCreateColormap(display, parent, visual.visual, AllocNone);
    // A window whose visual differs from its parent's needs its own colormap and border pixel;
    // left to copy the parent's, the creation can end in BadMatch.
    attributes.colormap = state->colormap;
    attributes.border_pixel = 0;
    mask |= CWColormap | CWBorderPixel;
  }
  state->window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(state->width),
                                static_cast<unsigned>(state->height), 0, visual.depth, InputOutput, visual.visual,
                                mask, &attributes);
  state->gc = state->window != 0 ? XCreateGC(display, state->window, 0, nullptr) : nullptr;
  // Xlib picks the window's id itself and answers it before the server has agreed, so a nonzero id
  // proves nothing without the trap.
  if (state->window == 0 || trap.Failed()) {
    *error = "the editor's window could not be made";
    return nullptr;
  }
  // Shared memory is tried first when allowed; the plain image is the fallback for a refusal of
  // any kind.
  if (!(allowSharedMemory && state->MakeSharedImage(visual.visual, visual.depth)) &&
      !state->MakePlainImage(visual.visual, visual.depth)) {
    *error = "no memory for the editor's image";
    return nullptr;
  }
  state->red = Channel::Of(visual.red_mask);
  state->green = Channel::Of(visual.green_mask);
  state->blue = Channel::Of(visual.blue_mask);
  state->depth = visual.depth;
  state->visual = visual.visual;
  int shapeEvent = 0;
  int shapeError = 0;
  state->hasShape = XShapeQueryExtension(display, &shapeEvent, &shapeError);
  // The buffer's 0xRRGGBB words fit unchanged only with 32 bits a pixel, low byte first, and the
  // three masks in exactly these places.
  state->identity = state->image->bits_per_pixel == 32 && state->image->byte_order == LSBFirst &&
                    visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 && visual.blue_mask == 0xFF;
  Bool detectable = False;
  // A held key then repeats as presses alone; by default the server sends a release before each
  // repeat, which would look like the key being let go.
  XkbSetDetectableAutoRepeat(display, True, &detectable);
  XMapWindow(display, state->window);
  ::Window child = 0;
  int rootX = 0;
  int rootY = 0;
  // Moves the window's (0, 0) into root coordinates, wherever the host has put its own window.
  XTranslateCoordinates(display, state->window, RootWindow(display, screen), 0, 0, &rootX, &rootY, &child);
  state->origin = {rootX, rootY};
  if (trap.Failed() || state->lost) {
    *error = "the editor's window could not be shown";
    return nullptr;
  }
  return std::unique_ptr<X11Backend>(new X11Backend(std::move(state)));
}

X11Backend::X11Backend(std::unique_ptr<State> state) : m(std::move(state)) {}

// Defined here because the unique_ptr can delete State only where the type is complete.
X11Backend::~X11Backend() = default;

unsigned long X11Backend::WindowId() const { return m->window; }
Point X11Backend::ScreenOrigin() const { return m->origin; }
bool X11Backend::UsesSharedMemory() const { return m->usesShm; }
bool X11Backend::Lost() const { return m->lost || m->windowGone; }

namespace {

// The server repeats a position (crossing, then motion): the windows hear each new one once.
void MoveTo(Screen& screen, Point at) {
  if (at != screen.CursorPos()) screen.MouseMove(at);
}

}  // namespace

// Runs under Poll's trap, so it only records: areas go to exposed, input to inputs, and nothing
// here calls the Screen.
void X11Backend::State::Read(XEvent& event) {
  const auto at = [](int x, int y) { return Point{x, y}; };
  switch (event.type) {
    case Expose:
      // X gives a position and a size, Rect wants edges: x 10 with width 20 becomes left 10, right
      // 30.
      exposed = exposed.Union(gfx::Region(Rect{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                               event.xexpose.y + event.xexpose.height}));
      break;
    case ButtonPress:
    case ButtonRelease: {
      const bool down = event.type == ButtonPress;
      const Point where = at(event.xbutton.x, event.xbutton.y);
      // MouseButtonEvent and MouseWheel are given no position, so the pointer is first brought to
      // where the press happened.
      inputs.push_back({Input::Kind::move, where});
      // A window manager gives focus to top-level windows, not to one embedded in them, so a press
      // claims the keyboard itself. RevertToParent hands it to the host's window should this one
      // go.
      if (down) XSetInputFocus(display, window, RevertToParent, CurrentTime);
      switch (event.xbutton.button) {
        case Button1: inputs.push_back({Input::Kind::button, where, MouseButton::left, down}); break;
        case Button2: inputs.push_back({Input::Kind::button, where, MouseButton::middle, down}); break;
        case Button3: inputs.push_back({Input::Kind::button, where, MouseButton::right, down}); break;
        // A wheel notch comes as a press and a release of button 4 or 5; counting both would
        // scroll twice.
        case Button4: if (down) inputs.push_back({Input::Kind::wheel, where, {}, true}); break;
        case Button5: if (down) inputs.push_back({Input::Kind::wheel, where, {}, false}); break;
        default: break;
      }
      break;
    }
    case MotionNotify:
      // Only the latest position counts.
      while (XCheckTypedWindowEvent(display, window, MotionNotify, &event)) {
      }
      inputs.push_back({Input::Kind::move, at(event.xmotion.x, event.xmotion.y)});
      break;
    case KeyPress:
    case KeyRelease:
      ReadKey(event.xkey);
      break;
    case FocusOut:
      // The releases of the keys held now go to the window that has the focus.
      inputs.push_back({Input::Kind::focusLost, {}});
      break;
    case EnterNotify:
      inputs.push_back({Input::Kind::move, at(event.xcrossing.x, event.xcrossing.y)});
      break;
    case LeaveNotify:
      // A drag keeps its captor: the implicit grab goes on reporting the pointer.
      if ((event.xcrossing.state & (Button1Mask | Button2Mask | Button3Mask)) == 0) inputs.push_back({Input::Kind::leave, {}});
      break;
    case DestroyNotify:
      // The host destroyed its window first.
      if (event.xdestroywindow.window == window) windowGone = true;
      break;
    default:
      break;
  }
}

// Queues the key with its virtual key, worked out from the key's plain and shifted symbols and the
// one the modifiers chose. A key without a virtual key is dropped.
void X11Backend::State::ReadKey(XKeyEvent& key) {
  char text[8] = {};
  KeySym chosen = NoSymbol;
  const int length = XLookupString(&key, text, sizeof text, &chosen, nullptr);
  const unsigned character = CharacterOfKeySym(chosen, text, length);
  const auto code = static_cast<KeyCode>(key.keycode);
  const KeySym unmodified = XkbKeycodeToKeysym(display, code, 0, 0);
  const KeySym shifted = XkbKeycodeToKeysym(display, code, 0, 1);
  const unsigned vk = VirtualKeyOfKeySyms(unmodified, shifted, chosen, character);
  if (vk == 0) return;
  const bool down = key.type == KeyPress;
  // Kept for ReleaseKeysLetGo, which must find the physical key in the server's map. A release
  // leaves the entry standing; it does no harm, as KeyIsDown is asked as well.
  if (down) keyCodes[vk] = static_cast<KeyCode>(key.keycode);
  inputs.push_back({Input::Kind::key, {}, {}, down, vk, down ? character : 0});
}

void X11Backend::State::ReleaseKeysLetGo(Screen& screen) {
  // Keys pressed while another window has the focus are let go there once the pointer has left
  // the editor: only the server's key map tells.
  const auto heldHere = [&](unsigned vk) { return keyCodes[vk] != 0 && screen.KeyIsDown(vk); };
  // A first pass over the local state, so that a poll with no key held costs no round trip to the
  // server.
  bool anyHeld = false;
  for (unsigned vk = 1; vk < kVirtualKeys && !anyHeld; ++vk) anyHeld = heldHere(vk);
  if (!anyHeld || lost || windowGone) return;
  char down[32] = {};
  {
    // The trap covers the query alone and ends before KeyEvent.
    XErrorTrap trap(display);
    XQueryKeymap(display, down);
    if (trap.Failed()) return;
  }
  for (unsigned vk = 1; vk < kVirtualKeys; ++vk) {
    if (!heldHere(vk)) continue;
    const unsigned code = keyCodes[vk];
    // The map has one bit a key code: code 38 is bit 6 of byte 4. A set bit means the key is still
    // down.
    if ((static_cast<unsigned char>(down[code / 8]) >> (code % 8) & 1u) != 0) continue;
    keyCodes[vk] = 0;
    screen.KeyEvent(vk, false, 0);
  }
}

// Reads all waiting events, repaints what was exposed, and only then, with the trap gone, hands
// the input on in the order it came.
void X11Backend::Poll(Screen& screen) {
  if (Lost()) return;
  Display* display = m->display;
  m->inputs.clear();
  {
    XErrorTrap trap(display);
    while (!Lost() && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // Sent to every client: a new layout types other characters.
      if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
      // Events of other windows on this connection are passed over.
      if (event.xany.window == m->window) m->Read(event);
    }
    if (!m->exposed.IsEmpty() && !Lost()) {
      // The buffer still holds the finished picture, so exposed parts are copied again without
      // asking any window to paint.
      for (const Rect& r : m->exposed.Rects()) Put(*screen.Buffer(), r);
      m->exposed = gfx::Region();
      // Waits until the server has taken the pixels: the handlers below may draw, and a shared
      // image must not change while it is being read.
      XSync(display, False);
    }
    trap.Failed();
  }
  // Events count from the window's corner, the Screen from its own origin: with origin (100, 50)
  // an event at (10, 5) is passed as (110, 55).
  const Point origin = screen.Origin();
  for (const Input& input : m->inputs) {
    const Point at{origin.x + input.at.x, origin.y + input.at.y};
    switch (input.kind) {
      case Input::Kind::move: MoveTo(screen, at); break;
      case Input::Kind::button: screen.MouseButtonEvent(input.button, input.down); break;
      case Input::Kind::wheel: screen.MouseWheel(input.down ? 1 : -1); break;
      case Input::Kind::key: screen.KeyEvent(input.vk, input.down, input.ch); break;
      case Input::Kind::leave: screen.MouseLeave(); break;
      case Input::Kind::focusLost: screen.ReleaseKeys(); break;
    }
  }
  // Comes after the queued input, so releases that did arrive have already been counted.
  m->ReleaseKeysLetGo(screen);
}

namespace {

// Holds a length to what X accepts as a side; an empty rectangle becomes one pixel wide or high.
unsigned Side(std::int64_t length) { return static_cast<unsigned>(std::clamp<std::int64_t>(length, 1, kMaxScreenSide)); }

}  // namespace

// Answers the new window's id as its handle, or 0 on failure. It starts mapped, showing the system
// window colour until something draws in it.
NativeHandle X11Backend::MakeNativeChild(const Rect& rect) {
  if (Lost()) return 0;
  XErrorTrap trap(m->display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = m->PixelOf(gfx::GetSysColor(gfx::kColourWindow));
  attributes.border_pixel = 0;
  attributes.colormap = m->colormap;
  // No input selected: what the plug-in's windows do not take goes on to ours.
  const unsigned long mask = CWBackPixel | CWBorderPixel | (m->colormap != 0 ? CWColormap : 0);
  const ::Window window = XCreateWindow(m->display, m->window, rect.left, rect.top, Side(rect.Width()),
                                        Side(rect.Height()), 0, m->depth, InputOutput, m->visual, mask, &attributes);
  if (window != 0) XMapWindow(m->display, window);
  // Synced before the plug-in has it: its own connection must find the window there.
  if (trap.Failed() || window == 0) {
    // The id may name a window the server refused; the error this causes is taken up by the next
    // line.
    if (window != 0) XDestroyWindow(m->display, window);
    trap.Failed();
    return 0;
  }
  m->natives.push_back({window, true});
  return window;
}

// rect is in the editor window's coordinates, shown in the child's own. An unknown handle does
// nothing.
void X11Backend::PlaceNativeChild(NativeHandle handle, const Rect& rect, const gfx::Region& shown) {
  const auto it = std::find_if(m->natives.begin(), m->natives.end(), [&](const NativeChild& c) { return c.window == handle; });
  if (it == m->natives.end() || Lost()) return;
  XErrorTrap trap(m->display);
  const bool whole = shown.SameArea(gfx::Region(rect.MovedTo(0, 0)));
  // Without the Shape extension a window cannot be cut, so a partly covered child is hidden
  // altogether. For a 100 by 50 child, shown must then be exactly (0, 0, 100, 50); if only the
  // left half is free, it is unmapped.
  const bool show = !shown.IsEmpty() && (m->hasShape || whole);
  if (show) {
    XMoveResizeWindow(m->display, it->window, rect.left, rect.top, Side(rect.Width()), Side(rect.Height()));
    if (m->hasShape) {
      std::vector<XRectangle> parts;
      for (const Rect& r : shown.Rects()) {
        parts.push_back({static_cast<short>(r.left), static_cast<short>(r.top), static_cast<unsigned short>(r.Width()),
                         static_cast<unsigned short>(r.Height())});
      }
      // ShapeSet replaces the former shape, so a child that is wholly uncovered again needs no
      // separate reset.
      XShapeCombineRectangles(m->display, it->window, ShapeBounding, 0, 0, parts.data(), static_cast<int>(parts.size()),
                              ShapeSet, Unsorted);
    }
    // Mapped only after it was moved and cut, so it does not flash up in its old place or shape.
    if (!it->mapped) XMapWindow(m->display, it->window);
  } else if (it->mapped) {
    XUnmapWindow(m->display, it->window);
  }
  it->mapped = show;
  trap.Failed();
}

// Runs call in either case, but with X errors ignored on all displays when the window is gone,
// since call may still name windows that went with it.
void X11Backend::RunOnLostWindows(const std::function<void()>& call) {
  // The host may have destroyed its window just before this call, with no event read since.
  if (!Lost()) {
    // Asks the server directly. The trap's block closes before call runs, so on a live window call
    // works under its own error handler.
    XErrorTrap trap(m->display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m->display, m->window, &attributes) == 0 || trap.Failed()) m->windowGone = true;
  }
  if (!Lost()) {
    call();
    return;
  }
  const XErrorTrap trap(XErrorTrap::AllDisplays::ignored);
  call();
}

// The entry is dropped even when the window is lost: the server destroys children together with
// their parent, so no request is needed then.
void X11Backend::DestroyNativeChild(NativeHandle handle) {
  const auto it = std::find_if(m->natives.begin(), m->natives.end(), [&](const NativeChild& c) { return c.window == handle; });
  if (it == m->natives.end()) return;
  if (!Lost()) {
    XErrorTrap trap(m->display);
    XDestroyWindow(m->display, it->window);
    trap.Failed();
  }
  m->natives.erase(it);
}

// Copies the area's rectangles from buffer to the window; buffer and window share the same top
// left.
void X11Backend::Present(const gfx::Bitmap& buffer, const gfx::Region& area) {
  if (Lost()) return;
  XErrorTrap trap(m->display);
  for (const Rect& r : area.Rects()) Put(buffer, r);
  // The shared image is not written again before the server has read it.
  trap.Failed();
}

// Converts the area into the image and asks the server to draw it. The caller holds the trap, and
// must sync before the image is written again.
void X11Backend::Put(const gfx::Bitmap& buffer, const Rect& area) {
  // Held to both the window and the buffer, whose sizes may differ, so neither is read or written
  // past its end.
  const Rect r = area.Intersect(Rect{0, 0, std::min(m->width, buffer.Width()), std::min(m->height, buffer.Height())});
  if (r.IsEmpty()) return;
  XImage* image = m->image;
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* source = buffer.Row(y);
    char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    if (m->identity) {
      std::memcpy(row + r.left * 4, source + r.left, static_cast<std::size_t>(r.Width()) * 4);
      continue;
    }
    // XPutPixel copes with any pixel size and byte order, at the price of a call for each pixel.
    for (int x = r.left; x < r.right; ++x) XPutPixel(image, x, y, m->Pixel(source[x]));
  }
  const auto width = static_cast<unsigned>(r.Width());
  const auto height = static_cast<unsigned>(r.Height());
  if (m->usesShm) {
    // False asks for no completion event; the callers wait for the server themselves.
    XShmPutImage(m->display, m->window, m->gc, image, r.left, r.top, r.left, r.top, width, height, False);
  } else {
    XPutImage(m->display, m->window, m->gc, image, r.left, r.top, r.left, r.top, width, height);
  }
}

}  // namespace platform::ui
