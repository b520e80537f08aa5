/*
 * Turns a key code or a gamepad input id into text for the player. Both lookups work in two
 * stages: a fixed label wins when there is one, and otherwise the engine's own name for the input
 * is reshaped by readableName. The gamepad lookup asks for the active pad's family on each call,
 * so a label follows a change of pad the next time it is requested. No result is cached, so
 * callers need no set-up or refresh order.
 */
#include "source/backend/InputFormatter.h"

#include <cctype>
#include <optional>

#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/PxGamepadModel.h"
#include "pixie/input/keyboard/PxKey.h"
#include "runtime/ClassBuilder.h"

namespace game {

namespace {

// Returns a string literal, which the caller need not free, or null when the key has no fixed
// label; getKeyName relies on that null to fall back to the engine's name. The two digit ranges
// are index arithmetic: key 53 gives digits[5], "5", and key 101 gives numpad[5], "#5".
const char* fixedKeyLabel(int32_t key) {
  static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const numpad[] = {"#0", "#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9"};
  if (key >= 48 && key <= 57) return digits[key - 48];
  if (key >= 96 && key <= 105) return numpad[key - 96];
  switch (key) {
    case -1: return "---";
    case 8: return "BckSpc";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 20: return "Caps";
    case 33: return "PgUp";
    case 34: return "PgDown";
    case 106: return "#*";
    case 107: return "#+";
    case 109: return "#-";
    case 110: return "#.";
    case 186: return ";";
    case 188: return ",";
    case 190: return ".";
    case 192: return "`";
    case 219: return "[";
    case 221: return "]";
    case 222: return "'";
    case 301: return "PrtScrn";
    default: return nullptr;
  }
}

enum class PadFamily { PS4, XINPUT, OTHER };

struct PadLabel {
  int32_t id;
  const char* ps4;
  const char* xinput;
  const char* other;
};

// The first row with a matching id is used, so ids should stay unique. The list has gaps: id 10
// has no row, for example, and takes the engine's name instead.
constexpr PadLabel PAD_LABELS[] = {
    {-1, "---", "---", "---"},
    {0, "X", "A", "Action Down"},
    {1, "O", "B", "Action Right"},
    {2, "[", "X", "Action Left"},
    {3, "]", "Y", "Action Up"},
    {4, "L1", "LB", "L. Bumper"},
    {5, "R1", "RB", "R. Bumper"},
    {6, "Share", "Back", "Select"},
    {7, "Options", "Start", "Start"},
    {8, "L3", "LS", "Analog Click"},
    {9, "R3", "RS", "C. Click"},
    {11, "D. Up", "D. Up", "D. Up"},
    {12, "D. Down", "D. Down", "D. Down"},
    {13, "D. Left", "D. Left", "D. Left"},
    {14, "D. Right", "D. Right", "D. Right"},
    {15, "L2", "LT", "L. Trigger"},
    {16, "R2", "RT", "R. Trigger"},
    {17, "L2", "LT", "L. Trigger"},
    {18, "R2", "RT", "R. Trigger"},
    {34, "Up", "Up", "Up"},
    {35, "Right", "Right", "Right"},
    {36, "Down", "Down", "Down"},
    {37, "Left", "Left", "Left"},
    {38, "C. Up", "C. Up", "C. Up"},
    {39, "C. Right", "C. Right", "C. Right"},
    {40, "C. Down", "C. Down", "C. Down"},
    {41, "C. Left", "C. Left", "C. Left"},
};

// The model of the first active gamepad; none counts as an unknown model.
PadFamily activePadFamily() {
  pixie::PxGamepadManager* pads = pixie::PxG::gamepads.get();
  pixie::PxGamepad* pad = pads ? pads->firstActive.get() : nullptr;
  if (!pad) return PadFamily::OTHER;
  switch (pad->detectedModel) {
    case pixie::PxGamepadModel::PS4: return PadFamily::PS4;
    case pixie::PxGamepadModel::XINPUT: return PadFamily::XINPUT;
    default: return PadFamily::OTHER;
  }
}

// "SCROLL_LOCK" as "Scroll Lock"; "---" for a missing name or one that reads "null".
std::string readableName(const std::optional<std::string>& name) {
  if (!name) return "---";
  std::string lower;
  for (char ch : *name) lower += char(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == "null") return "---";
  std::string out;
  size_t start = 0;
  for (;;) {
    // Each pass copies one piece between underscores. "A__B" has an empty middle piece, so its two
    // separators become two spaces.
    size_t end = name->find('_', start);
    if (end == std::string::npos) end = name->size();
    for (size_t i = start; i < end; ++i) {
      // The cast matters for bytes above 127: where char is signed they would be negative, which
      // toupper and tolower do not accept.
      auto ch = static_cast<unsigned char>((*name)[i]);
      out += char(i == start ? std::toupper(ch) : std::tolower(ch));
    }
    if (end == name->size()) break;
    out += ' ';
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string InputFormatter::getKeyName(int32_t key) {
  if (const char* fixed = fixedKeyLabel(key)) return fixed;
  const std::string* name = pixie::PxKey::keyToName(key);
  // A null name becomes an empty optional, which readableName turns into "---", so the pointer is
  // never read when it is null.
  return readableName(name ? std::optional<std::string>(*name) : std::nullopt);
}

std::string InputFormatter::getGamepadName(int32_t id) {
  PadFamily family = activePadFamily();
  for (const PadLabel& l : PAD_LABELS)
    if (l.id == id) return family == PadFamily::PS4 ? l.ps4 : family == PadFamily::XINPUT ? l.xinput : l.other;
  return readableName(pixie::PxGamepadInputID::toString(id));
}

}  // namespace game

using game::InputFormatter;

RT_STATIC_REFLECT(InputFormatter, "backend.InputFormatter") {
  c.staticMethod("getKeyName", &InputFormatter::getKeyName)
      .staticMethod("getGamepadName", &InputFormatter::getGamepadName);
}
