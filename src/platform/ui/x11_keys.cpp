#include "platform/ui/x11_keys.h"

// The groups of keysyms that name the code page's punctuation, beside the ones keysym.h takes.
#define XK_PUBLISHING
#define XK_TECHNICAL
#include <X11/keysym.h>

#include <cstdint>

#include "platform/os/code_page.h"

namespace platform::ui {

namespace {

struct KeyMapping {
  KeySym first;
  KeySym last;
  unsigned vk;
};

constexpr KeyMapping kKeys[] = {
    {XK_a, XK_z, 'A'},           {XK_A, XK_Z, 'A'},         {XK_0, XK_9, '0'},
    {XK_F1, XK_F12, VK_F1},      {XK_Tab, XK_Tab, VK_TAB},  {XK_ISO_Left_Tab, XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, XK_Return, VK_RETURN}, {XK_KP_Enter, XK_KP_Enter, VK_RETURN},
    {XK_space, XK_space, VK_SPACE}, {XK_BackSpace, XK_BackSpace, VK_BACK}, {XK_Escape, XK_Escape, VK_ESCAPE},
    {XK_Left, XK_Left, VK_LEFT}, {XK_Up, XK_Up, VK_UP},     {XK_Right, XK_Right, VK_RIGHT},
    {XK_Down, XK_Down, VK_DOWN}, {XK_Prior, XK_Prior, VK_PRIOR}, {XK_Next, XK_Next, VK_NEXT},
    {XK_End, XK_End, VK_END},    {XK_Home, XK_Home, VK_HOME}, {XK_Insert, XK_Insert, VK_INSERT},
    {XK_Delete, XK_Delete, VK_DELETE}, {XK_Shift_L, XK_Shift_R, VK_SHIFT},
    {XK_Control_L, XK_Control_R, VK_CONTROL}, {XK_Menu, XK_Menu, VK_APPS},
    {XK_comma, XK_comma, VK_OEM_COMMA}, {XK_minus, XK_minus, VK_OEM_MINUS}, {XK_period, XK_period, VK_OEM_PERIOD},
    {XK_KP_0, XK_KP_9, VK_NUMPAD0}, {XK_KP_Subtract, XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, XK_KP_Decimal, VK_DECIMAL},
};

unsigned TableKeyOf(KeySym sym) {
  for (const KeyMapping& m : kKeys) {
    if (sym >= m.first && sym <= m.last) return m.vk + static_cast<unsigned>(sym - m.first);
  }
  return 0;
}

// The keysyms of the characters that code page 1252 has at 0x80 to 0x9F, with those characters;
// the others of the page are Latin-1's, whose keysyms are their code points.
struct LegacyKeySym {
  KeySym sym;
  char32_t code;
};

constexpr LegacyKeySym kWesternPunctuation[] = {
    {XK_EuroSign, 0x20AC},           {XK_singlelowquotemark, 0x201A},   {XK_function, 0x0192},
    {XK_doublelowquotemark, 0x201E}, {XK_ellipsis, 0x2026},             {XK_dagger, 0x2020},
    {XK_doubledagger, 0x2021},       {XK_permille, 0x2030},             {XK_Scaron, 0x0160},
    {XK_OE, 0x0152},                 {XK_Zcaron, 0x017D},               {XK_leftsinglequotemark, 0x2018},
    {XK_rightsinglequotemark, 0x2019}, {XK_leftdoublequotemark, 0x201C}, {XK_rightdoublequotemark, 0x201D},
    {XK_enfilledcircbullet, 0x2022}, {XK_endash, 0x2013},               {XK_emdash, 0x2014},
    {XK_trademark, 0x2122},          {XK_scaron, 0x0161},               {XK_oe, 0x0153},
    {XK_zcaron, 0x017E},             {XK_Ydiaeresis, 0x0178},
};

// Keysyms from 0x01000000 carry a code point in their low 24 bits.
constexpr KeySym kUnicodeKeySyms = 0x01000000;
constexpr KeySym kLastUnicodeKeySym = 0x0110FFFF;

char32_t UnicodeOfKeySym(KeySym sym) {
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);
  if (sym >= kUnicodeKeySyms && sym <= kLastUnicodeKeySym) return static_cast<char32_t>(sym - kUnicodeKeySyms);
  for (const LegacyKeySym& legacy : kWesternPunctuation) {
    if (legacy.sym == sym) return legacy.code;
  }
  return 0;
}

// The keys of the table that a layout may put on its number row.
bool IsPunctuationKey(unsigned vk) { return vk == VK_OEM_COMMA || vk == VK_OEM_MINUS || vk == VK_OEM_PERIOD; }

}  // namespace

unsigned VirtualKeyOfKeySyms(KeySym unmodified, KeySym shifted, KeySym chosen, unsigned character) {
  const unsigned vk = TableKeyOf(unmodified);
  if (vk != 0 && !IsPunctuationKey(vk)) return vk;
  // The number row of a layout that types its digits with Shift (AZERTY, Czech QWERTZ).
  if (shifted >= XK_0 && shifted <= XK_9) return '0' + static_cast<unsigned>(shifted - XK_0);
  if (vk != 0) return vk;
  if (const unsigned chosenVk = TableKeyOf(chosen); chosenVk != 0) return chosenVk;
  return character != 0 ? VK_PACKET : 0;
}

unsigned CharacterOfKeySym(KeySym chosen, const char* text, int length) {
  if (length == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
    const auto c = static_cast<unsigned char>(text[0]);
    return c == 0x7F ? 0 : c;
  }
  return os::Cp1252OfUnicode(UnicodeOfKeySym(chosen));
}

}  // namespace platform::ui
