// X key events as the screen takes them, without a server: the virtual key that names a key and
// the code page 1252 character it types, in layouts other than the one the tests' server has.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "platform/ui/x11_keys.h"

namespace {

using namespace platform::ui;

TEST(X11Keys, AKeyIsNamedByItsUnmodifiedKeySymWhereTheTableHasIt) {
  const struct {
    KeySym unmodified;
    KeySym shifted;
    KeySym chosen;
    unsigned character;
    unsigned vk;
  } cases[] = {
      {XK_q, XK_Q, XK_Q, 'Q', 'Q'},                         // Shift: the same key
      {XK_9, XK_parenleft, XK_parenleft, '(', '9'},         // Shift's second level on a digit
      {XK_minus, XK_underscore, XK_minus, '-', VK_OEM_MINUS},
      {XK_Tab, XK_ISO_Left_Tab, XK_ISO_Left_Tab, 9, VK_TAB},
      {XK_KP_End, XK_KP_1, XK_KP_1, '1', VK_NUMPAD0 + 1},  // the keypad under Num Lock
      {XK_q, XK_Q, XK_Cyrillic_shorti, 0, 'Q'},             // a second layout's group keeps the first's code
      {XK_slash, XK_question, XK_question, '?', VK_PACKET}, // keys the table lacks only type
      {XK_odiaeresis, XK_Odiaeresis, XK_Odiaeresis, 0xD6, VK_PACKET},
      {XK_dead_acute, XK_dead_grave, XK_dead_grave, 0, 0},  // types nothing (yet): no key
      {XK_Cyrillic_zhe, XK_Cyrillic_ZHE, XK_Cyrillic_ZHE, 0, 0},
      // The number row of AZERTY types its digits with Shift: those are the digit keys, with or
      // without Shift, also where the unshifted character is one of the table's punctuation.
      {XK_ampersand, XK_1, XK_ampersand, '&', '1'},
      {XK_eacute, XK_2, XK_eacute, 0xE9, '2'},
      {XK_quotedbl, XK_3, XK_quotedbl, '"', '3'},
      {XK_parenleft, XK_5, XK_parenleft, '(', '5'},
      {XK_minus, XK_6, XK_minus, '-', '6'},
      {XK_egrave, XK_7, XK_7, '7', '7'},
      {XK_ccedilla, XK_9, XK_ccedilla, 0xE7, '9'},
      {XK_agrave, XK_0, XK_agrave, 0xE0, '0'},
      {XK_comma, XK_question, XK_comma, ',', VK_OEM_COMMA},  // AZERTY's M row keeps its key
      {XK_a, XK_A, XK_a, 'a', 'A'},
      {XK_plus, XK_1, XK_plus, '+', '1'},  // Czech QWERTZ
      {0x1EC, XK_2, 0x1EC, 0, '2'},       // ecaron
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyOfKeySyms(c.unmodified, c.shifted, c.chosen, c.character), c.vk) << std::hex << c.unmodified;
  }
}

TEST(X11Keys, TheCharacterIsTheServersAsciiTextOrTheKeySymsByteOfTheCodePage) {
  const struct {
    KeySym chosen;
    const char* text;
    unsigned character;
  } cases[] = {
      {XK_slash, "/", '/'},
      {XK_a, "\x01", 1},  // Ctrl with a letter
      {XK_Return, "\r", 13},
      {XK_BackSpace, "\b", 8},
      {XK_Delete, "\x7F", 0},
      {XK_KP_Multiply, "*", '*'},
      {XK_eacute, "\xE9", 0xE9},  // Latin-1, as the server's lookup gives it
      {XK_eacute, "", 0xE9},
      {XK_nobreakspace, "", 0xA0},
      {XK_EuroSign, "", 0x80},
      {0x010020AC, "", 0x80},  // the same by its code point
      {XK_Scaron, "", 0x8A},
      {XK_oe, "", 0x9C},
      {XK_Ydiaeresis, "", 0x9F},
      {0x0AD2, "", 0x93},  // leftdoublequotemark
      {0x0AA9, "", 0x97},  // emdash
      {0x0AC9, "", 0x99},  // trademark
      {0x01000178, "", 0x9F},
      {0x01000416, "", 0},  // Cyrillic: not in the code page
      {XK_Cyrillic_ZHE, "", 0},
      {0x01000081, "", 0},  // a control character by its code point
      {XK_dead_acute, "", 0},
      {XK_F1, "", 0},
  };
  for (const auto& c : cases) {
    const auto length = static_cast<int>(std::string(c.text).size());
    EXPECT_EQ(CharacterOfKeySym(c.chosen, c.text, length), c.character) << std::hex << c.chosen;
  }
}

}  // namespace
