#pragma once
// The numbers the window layer shares with the code written against the class library: window
// styles, mouse and key flags, virtual-key codes, scroll codes and system metrics.

#include <cstdint>

namespace platform::ui {

// Window styles.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;  // a caption bar above the client, with the border
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;

// Control styles.
inline constexpr std::uint32_t ES_CENTER = 0x0001;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t ES_READONLY = 0x0800;
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
inline constexpr std::uint32_t TBS_AUTOTICKS = 0x0001;
inline constexpr std::uint32_t TBS_VERT = 0x0002;
inline constexpr std::uint32_t UDS_SETBUDDYINT = 0x0002;
// The buddy is the control made just before the up-down.
inline constexpr std::uint32_t UDS_AUTOBUDDY = 0x0010;
inline constexpr std::uint32_t UDS_ARROWKEYS = 0x0020;
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr std::uint32_t BS_OWNERDRAW = 0x000B;
inline constexpr std::uint32_t SS_LEFT = 0x0000;
inline constexpr std::uint32_t SS_CENTER = 0x0001;
// A line too wide loses its start, shown as "...".
inline constexpr std::uint32_t SS_PATHELLIPSIS = 0x8000;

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
// The keypad's digits are VK_NUMPAD0 + 0 to 9.
inline constexpr unsigned VK_NUMPAD0 = 0x60;
inline constexpr unsigned VK_SUBTRACT = 0x6D;
inline constexpr unsigned VK_DECIMAL = 0x6E;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F4 = 0x73;
inline constexpr unsigned VK_F12 = 0x7B;
// The main keyboard's comma, minus and full stop, whatever the layout puts on them.
inline constexpr unsigned VK_OEM_COMMA = 0xBC;
inline constexpr unsigned VK_OEM_MINUS = 0xBD;
inline constexpr unsigned VK_OEM_PERIOD = 0xBE;
// A key that has no code of its own here and only types its character.
inline constexpr unsigned VK_PACKET = 0xE7;
inline constexpr unsigned kVirtualKeys = 256;

// Scroll codes.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;
// The window's own bars.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
// What a scroll-info record carries.
inline constexpr unsigned SIF_RANGE = 0x1;
inline constexpr unsigned SIF_PAGE = 0x2;
inline constexpr unsigned SIF_POS = 0x4;
inline constexpr unsigned SIF_TRACKPOS = 0x10;
inline constexpr unsigned SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Notification codes of the controls, in the WM_COMMAND they send to their parent.
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_SETFOCUS = 0x0100;
inline constexpr int EN_KILLFOCUS = 0x0200;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_DROPDOWN = 7;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;
// A combo box's or list box's answer when nothing is selected or an index is out of range.
inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;

// Popup menus.
inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_SEPARATOR = 0x0800;
inline constexpr unsigned TPM_LEFTALIGN = 0x0000;
inline constexpr unsigned TPM_RIGHTBUTTON = 0x0002;

// Message boxes.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// System metrics.
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int kScrollBarSize = 17;
// Rows a list or menu scrolls per wheel notch.
inline constexpr int kWheelScrollRows = 3;
// The margin and push-button size of the message box and the built-in dialogs.
inline constexpr int kBoxPad = 10;
inline constexpr int kPushButtonWidth = 75;
inline constexpr int kPushButtonHeight = 23;

// 0 for indices outside the ones above.
int GetSystemMetrics(int index);

}  // namespace platform::ui
