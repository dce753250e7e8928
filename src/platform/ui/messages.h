#pragma once
// The numbers the window layer shares with the code written against the class library: window
// styles, mouse and key flags, virtual-key codes, scroll codes and system metrics.

#include <cstdint>

namespace platform::ui {

// Window styles.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;

// Mouse-message key flags.
inline constexpr unsigned MK_LBUTTON = 0x1;
inline constexpr unsigned MK_RBUTTON = 0x2;
inline constexpr unsigned MK_SHIFT = 0x4;
inline constexpr unsigned MK_CONTROL = 0x8;
inline constexpr unsigned MK_MBUTTON = 0x10;

// One wheel notch.
inline constexpr int WHEEL_DELTA = 120;

// Key data high-word bits.
inline constexpr unsigned kKeyWasDown = 0x4000;
inline constexpr unsigned kKeyReleased = 0x8000;

// Virtual-key codes; letters are 0x41 to 0x5A and digits 0x30 to 0x39.
inline constexpr unsigned VK_BACK = 8;
inline constexpr unsigned VK_TAB = 9;
inline constexpr unsigned VK_RETURN = 13;
inline constexpr unsigned VK_SHIFT = 16;
inline constexpr unsigned VK_CONTROL = 17;
inline constexpr unsigned VK_ESCAPE = 27;
inline constexpr unsigned VK_SPACE = 32;
inline constexpr unsigned VK_PRIOR = 33;
inline constexpr unsigned VK_NEXT = 34;
inline constexpr unsigned VK_END = 35;
inline constexpr unsigned VK_HOME = 36;
inline constexpr unsigned VK_LEFT = 37;
inline constexpr unsigned VK_UP = 38;
inline constexpr unsigned VK_RIGHT = 39;
inline constexpr unsigned VK_DOWN = 40;
inline constexpr unsigned VK_INSERT = 45;
inline constexpr unsigned VK_DELETE = 46;
inline constexpr unsigned VK_APPS = 0x5D;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F12 = 0x7B;
inline constexpr unsigned kVirtualKeys = 256;

// Scroll codes.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_ENDSCROLL = 8;

// System metrics.
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int kScrollBarSize = 17;

// 0 for indices outside the ones above.
int GetSystemMetrics(int index);

}  // namespace platform::ui
