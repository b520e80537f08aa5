// PxKey: the engine's keyboard key codes, their names, and the two name maps.
//
// A key code is a plain 32-bit integer. PX_KEY_TABLE lists the named keys in
// declaration order (which is also the order the maps are filled and the order
// of the keyboard's records); ANY and NONE come first, outside the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Object.h"

#define PX_KEY_TABLE(KEY_)                                                                                        \
  KEY_(A, 65) KEY_(B, 66) KEY_(C, 67) KEY_(D, 68) KEY_(E, 69) KEY_(F, 70) KEY_(G, 71) KEY_(H, 72) KEY_(I, 73) KEY_(J, 74) KEY_(K, 75) KEY_(L, 76)   \
  KEY_(M, 77) KEY_(N, 78) KEY_(O, 79) KEY_(P, 80) KEY_(Q, 81) KEY_(R, 82) KEY_(S, 83) KEY_(T, 84) KEY_(U, 85) KEY_(V, 86) KEY_(W, 87) KEY_(X, 88)   \
  KEY_(Y, 89) KEY_(Z, 90) KEY_(ZERO, 48) KEY_(ONE, 49) KEY_(TWO, 50) KEY_(THREE, 51) KEY_(FOUR, 52) KEY_(FIVE, 53) KEY_(SIX, 54)          \
  KEY_(SEVEN, 55) KEY_(EIGHT, 56) KEY_(NINE, 57) KEY_(PAGEUP, 33) KEY_(PAGEDOWN, 34) KEY_(HOME, 36) KEY_(END, 35) KEY_(INSERT, 45)     \
  KEY_(ESCAPE, 27) KEY_(MINUS, 189) KEY_(PLUS, 187) KEY_(DELETE, 46) KEY_(BACKSPACE, 8) KEY_(LBRACKET, 219) KEY_(RBRACKET, 221)     \
  KEY_(BACKSLASH, 220) KEY_(CAPSLOCK, 20) KEY_(SCROLL_LOCK, 145) KEY_(NUMLOCK, 144) KEY_(SEMICOLON, 186) KEY_(QUOTE, 222)        \
  KEY_(ENTER, 13) KEY_(SHIFT, 16) KEY_(COMMA, 188) KEY_(PERIOD, 190) KEY_(SLASH, 191) KEY_(GRAVEACCENT, 192) KEY_(CONTROL, 17)      \
  KEY_(ALT, 18) KEY_(SPACE, 32) KEY_(UP, 38) KEY_(DOWN, 40) KEY_(LEFT, 37) KEY_(RIGHT, 39) KEY_(TAB, 9) KEY_(WINDOWS, 15) KEY_(MENU, 302) \
  KEY_(PRINTSCREEN, 301) KEY_(BREAK, 19) KEY_(F1, 112) KEY_(F2, 113) KEY_(F3, 114) KEY_(F4, 115) KEY_(F5, 116) KEY_(F6, 117)           \
  KEY_(F7, 118) KEY_(F8, 119) KEY_(F9, 120) KEY_(F10, 121) KEY_(F11, 122) KEY_(F12, 123) KEY_(NUMPADZERO, 96) KEY_(NUMPADONE, 97)      \
  KEY_(NUMPADTWO, 98) KEY_(NUMPADTHREE, 99) KEY_(NUMPADFOUR, 100) KEY_(NUMPADFIVE, 101) KEY_(NUMPADSIX, 102)                  \
  KEY_(NUMPADSEVEN, 103) KEY_(NUMPADEIGHT, 104) KEY_(NUMPADNINE, 105) KEY_(NUMPADMINUS, 109) KEY_(NUMPADPLUS, 107)            \
  KEY_(NUMPADPERIOD, 110) KEY_(NUMPADMULTIPLY, 106) KEY_(NUMPADSLASH, 111)

namespace pixie {

class PX_PIXIE_API PxKey {
  RT_STATIC_CLASS(PxKey)

 public:
  static constexpr int32_t ANY = -2;
  static constexpr int32_t NONE = -1;
#define PX_KEY_CONST(name, code) static constexpr int32_t name = code;
  PX_KEY_TABLE(PX_KEY_CONST)
#undef PX_KEY_CONST

  // Name to code: every named key and ANY (100 pairs), in declaration order.
  static const std::vector<std::pair<std::string, int32_t>>& nameToKeyMap();
  static std::optional<int32_t> nameToKey(std::string_view upperName);
  // Code to name: the same pairs the other way round.
  static const std::string* keyToName(int32_t code);

  // Case-insensitive name to code; NONE for an unknown name.
  static int32_t fromString(const std::string& name);
  // The name of a code, or nothing for a code without a name.
  static std::optional<std::string> toString(int32_t code);
};

}  // namespace pixie
