/*
 * Runs a Screen with no display behind it and drives it with made-up mouse, key and menu input.
 * The backend only counts presents and logs native children, in objects it shares with
 * HeadlessScreen. Mouse coordinates are relative to the screen's own corner; Move adds
 * kHeadlessOrigin. The menu functions work on the one tracked menu, if it belongs to this screen,
 * and sweep the popups after changing it.
 */
#include "platform/ui/headless.h"

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

namespace {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(std::shared_ptr<int> presents, std::shared_ptr<NativeChildLog> natives)
      : m_presents(std::move(presents)), m_natives(std::move(natives)) {}
  void Poll(Screen& /*screen*/) override {}
  void Present(const gfx::Bitmap& /*buffer*/, const gfx::Region& /*area*/) override { ++*m_presents; }

  NativeHandle MakeNativeChild(const Rect& rect) override {
    const NativeHandle handle = Backend::MakeNativeChild(rect);
    // Shown in full at first, in the child's own coordinates: a 30 x 40 child at (10, 20) starts
    // with the region from (0, 0) to (30, 40).
    m_natives->children.push_back({handle, rect, gfx::Region(rect.MovedTo(0, 0))});
    return handle;
  }
  void PlaceNativeChild(NativeHandle handle, const Rect& rect, const gfx::Region& shown) override {
    NativeChildRecord& record = Find(handle);
    record.rect = rect;
    record.shown = shown;
    ++record.placements;
  }
  void DestroyNativeChild(NativeHandle handle) override {
    // The hook runs first, while the record is not yet marked; the record itself stays in the log.
    if (m_natives->onDestroy) m_natives->onDestroy(handle);
    Find(handle).destroyed = true;
  }

 private:
  NativeChildRecord& Find(NativeHandle handle) {
    // Skipping destroyed records lets a handle that comes up again find its living child. A second
    // destroy of the same child throws.
    const auto it = std::find_if(m_natives->children.begin(), m_natives->children.end(),
                                 [&](const NativeChildRecord& r) { return r.handle == handle && !r.destroyed; });
    if (it == m_natives->children.end()) throw std::logic_error("no such native child");
    return *it;
  }

  std::shared_ptr<int> m_presents;
  std::shared_ptr<NativeChildLog> m_natives;
};

}  // namespace

// m_presents, m_natives and m_now are used to build m_screen, so they must be declared before it.
// The clock lambda holds a copy of the m_now pointer and reads through it on each call, so
// changing the value it points to moves the time.
HeadlessScreen::HeadlessScreen(int width, int height, const WindowClass& rootClass)
    : m_screen(Screen::Create(width, height, kHeadlessOrigin, std::make_unique<HeadlessBackend>(m_presents, m_natives),
                              [now = m_now] { return *now; }, rootClass)) {
  if (m_screen == nullptr) throw std::runtime_error("no memory for the headless screen");
}

void HeadlessScreen::Move(std::int32_t x, std::int32_t y) {
  m_screen->MouseMove(Point{x + kHeadlessOrigin.x, y + kHeadlessOrigin.y});
}

void HeadlessScreen::Click(std::int32_t x, std::int32_t y, MouseButton button) {
  Move(x, y);
  Press(button);
  Release(button);
}

void HeadlessScreen::Click(const Window& window, MouseButton button) {
  Rect r;
  window.GetWindowRect(&r);
  // GetWindowRect includes the origin, which is taken off here because Move adds it again.
  Click(static_cast<std::int32_t>(r.left + r.Width() / 2) - kHeadlessOrigin.x,
        static_cast<std::int32_t>(r.top + r.Height() / 2) - kHeadlessOrigin.y, button);
}

void HeadlessScreen::Key(unsigned vk, int repeats) {
  // The first press is not a repeat: repeats = 2 sends three KeyDown calls and one KeyUp.
  for (int i = 0; i <= repeats; ++i) KeyDown(vk);
  KeyUp(vk);
}

unsigned KeyForCharacter(char c) {
  switch (c) {
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    // Letter keys carry the code of the capital, so 'a' and 'A' both give 0x41 and Type adds Shift
    // for the capital. Digits are their own key codes.
    default: return c >= 'a' && c <= 'z' ? static_cast<unsigned>(c - 'a' + 'A') : static_cast<unsigned char>(c);
  }
}

void HeadlessScreen::Type(const std::string& text) {
  for (const char c : text) {
    const bool upper = c >= 'A' && c <= 'Z';
    const unsigned vk = KeyForCharacter(c);
    if (upper) KeyDown(VK_SHIFT);
    Key(vk);
    if (upper) KeyUp(VK_SHIFT);
  }
}

namespace {

MenuPopup* OpenMenuOn(const Screen& screen) {
  MenuPopup* menu = TrackedMenu();
  // A menu open on another screen counts as none.
  return menu != nullptr && &menu->GetScreen() == &screen ? menu : nullptr;
}

}  // namespace

std::vector<MenuItem> HeadlessScreen::MenuItems() const {
  const MenuPopup* menu = OpenMenuOn(*m_screen);
  return menu != nullptr ? menu->Items() : std::vector<MenuItem>{};
}

bool HeadlessScreen::ChooseMenuItem(unsigned id) {
  const MenuPopup* menu = OpenMenuOn(*m_screen);
  if (menu == nullptr) return false;
  const auto& items = menu->Items();
  // Separators are passed over even if their id matches.
  const auto it = std::find_if(items.begin(), items.end(),
                               [&](const MenuItem& item) { return item.id == id && (item.flags & MF_SEPARATOR) == 0; });
  return it != items.end() && ChooseMenuPosition(static_cast<std::size_t>(it - items.begin()));
}

bool HeadlessScreen::ChooseMenuPosition(std::size_t index) {
  MenuPopup* menu = OpenMenuOn(*m_screen);
  if (menu == nullptr || index >= menu->Items().size()) return false;
  menu->Choose(index);
  // Read before the sweep, which may destroy a closed menu. False means that the menu stayed open
  // after the choice.
  const bool chosen = menu->Closed();
  m_screen->SweepPopups();
  return chosen;
}

std::vector<const MessageBoxPopup*> HeadlessScreen::MessageBoxes() const { return MessageBoxesOn(*m_screen); }

void HeadlessScreen::DismissMenu() {
  if (MenuPopup* menu = OpenMenuOn(*m_screen); menu != nullptr) menu->Dismiss();
  // Sweeps even when no menu was open here.
  m_screen->SweepPopups();
}

}  // namespace platform::ui
