/*
 * Translates between input names and ids through two hash tables filled from one constant list.
 * Both lookups share the tables, which are built once and never changed afterwards. A name is put
 * in upper case before its lookup, because the list holds capitals only; an id is looked up as it
 * is.
 */
#include "pixie/input/gamepad/PxGamepadInputID.h"

#include <string_view>
#include <unordered_map>

#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"

namespace pixie {

namespace {

using ID = PxGamepadInputID;

// Every named id but NONE, which no name leads to and no id names.
constexpr std::pair<std::string_view, int32_t> kNamed[] = {
    {"ANY", ID::ANY},
    {"A", ID::A},
    {"B", ID::B},
    {"X", ID::X},
    {"Y", ID::Y},
    {"LEFT_SHOULDER", ID::LEFT_SHOULDER},
    {"RIGHT_SHOULDER", ID::RIGHT_SHOULDER},
    {"BACK", ID::BACK},
    {"START", ID::START},
    {"LEFT_STICK_CLICK", ID::LEFT_STICK_CLICK},
    {"RIGHT_STICK_CLICK", ID::RIGHT_STICK_CLICK},
    {"GUIDE", ID::GUIDE},
    {"DPAD_UP", ID::DPAD_UP},
    {"DPAD_DOWN", ID::DPAD_DOWN},
    {"DPAD_LEFT", ID::DPAD_LEFT},
    {"DPAD_RIGHT", ID::DPAD_RIGHT},
    {"LEFT_TRIGGER_BUTTON", ID::LEFT_TRIGGER_BUTTON},
    {"RIGHT_TRIGGER_BUTTON", ID::RIGHT_TRIGGER_BUTTON},
    {"LEFT_TRIGGER", ID::LEFT_TRIGGER},
    {"RIGHT_TRIGGER", ID::RIGHT_TRIGGER},
    {"LEFT_ANALOG_STICK", ID::LEFT_ANALOG_STICK},
    {"RIGHT_ANALOG_STICK", ID::RIGHT_ANALOG_STICK},
    {"DPAD", ID::DPAD},
    {"TILT_PITCH", ID::TILT_PITCH},
    {"TILT_ROLL", ID::TILT_ROLL},
    {"POINTER_X", ID::POINTER_X},
    {"POINTER_Y", ID::POINTER_Y},
    {"EXTRA_0", ID::EXTRA_0},
    {"EXTRA_1", ID::EXTRA_1},
    {"EXTRA_2", ID::EXTRA_2},
    {"EXTRA_3", ID::EXTRA_3},
    {"LEFT_STICK_DIGITAL_UP", ID::LEFT_STICK_DIGITAL_UP},
    {"LEFT_STICK_DIGITAL_RIGHT", ID::LEFT_STICK_DIGITAL_RIGHT},
    {"LEFT_STICK_DIGITAL_DOWN", ID::LEFT_STICK_DIGITAL_DOWN},
    {"LEFT_STICK_DIGITAL_LEFT", ID::LEFT_STICK_DIGITAL_LEFT},
    {"RIGHT_STICK_DIGITAL_UP", ID::RIGHT_STICK_DIGITAL_UP},
    {"RIGHT_STICK_DIGITAL_RIGHT", ID::RIGHT_STICK_DIGITAL_RIGHT},
    {"RIGHT_STICK_DIGITAL_DOWN", ID::RIGHT_STICK_DIGITAL_DOWN},
    {"RIGHT_STICK_DIGITAL_LEFT", ID::RIGHT_STICK_DIGITAL_LEFT},
};

// Holds both directions of the list. Names and ids are each unique there, which emplace relies on:
// it would silently keep the first of two equal keys, and a name would no longer come back from
// its own id.
struct Tables {
  std::unordered_map<std::string, int32_t> byName;
  std::unordered_map<int32_t, std::string> byId;
  Tables() {
    for (auto& [name, id] : kNamed) {
      byName.emplace(std::string(name), id);
      byId.emplace(id, std::string(name));
    }
  }
};

// A function-local static is built on the first call, so start-up code elsewhere can look up a
// name before this file's own globals are set.
const Tables& tables() {
  static const Tables t;
  return t;
}

// Built at start-up, before any gamepad or screen asks.
[[maybe_unused]] const Tables& built = tables();

// Upper case as Unicode has it for the names' letters: ASCII, and the two
// letters outside it whose capitals are ASCII (dotless i, long s).
std::string upperCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Zero stands for the byte after the last one, so a lone 0xC4 or 0xC5 at the end is copied
    // like any other byte.
    unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == 0xC4 && next == 0xB1) {
      out += 'I';
      // Skips the second byte of the pair: "guide" with a dotless i is six bytes long and comes
      // out as the five of GUIDE.
      ++i;
    } else if (c == 0xC5 && next == 0xBF) {
      out += 'S';
      ++i;
    } else {
      out += char(c);
    }
  }
  return rt::StringTools::toUpperCase(out);
}

}  // namespace

int32_t PxGamepadInputID::fromString(const std::string& name) {
  const auto& byName = tables().byName;
  auto it = byName.find(upperCase(name));
  // The name "ANY" gives -2, so a caller has to compare with NONE; a negative result alone doesn't
  // mean the name was unknown.
  return it == byName.end() ? NONE : it->second;
}

std::optional<std::string> PxGamepadInputID::toString(int32_t id) {
  const auto& byId = tables().byId;
  auto it = byId.find(id);
  if (it == byId.end()) return std::nullopt;
  return it->second;
}

RT_STATIC_REFLECT(PxGamepadInputID, "pixie.input.gamepad.PxGamepadInputID") {
  c.staticMethod("fromString", &PxGamepadInputID::fromString).staticMethod("toString", &PxGamepadInputID::toString);
}

}  // namespace pixie
