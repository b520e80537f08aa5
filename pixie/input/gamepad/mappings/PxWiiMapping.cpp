/*
 * Turns a Wii input id into the name printed on the button, by the accessory plugged into the
 * remote. The three menu buttons are settled first; other ids go on to one function per accessory.
 * Nothing found comes back as nullopt, on which PxWiiMapping::getInputLabel falls back to the base
 * mapping's label.
 */
#include "pixie/input/gamepad/mappings/PxWiiMapping.h"

#include "runtime/Exception.h"

namespace pixie::wiiLabels {

using ID = PxGamepadInputID;

namespace {
std::optional<std::string> text(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }
}  // namespace

std::optional<std::string> forAttachment(int32_t id, std::optional<PxGamepadAttachment> attachment) {
  switch (id) {
    case ID::BACK: return "minus";
    case ID::START: return "plus";
    case ID::GUIDE: return "home";
    default: break;
  }
  if (!attachment) throw rt::NullReference();
  switch (*attachment) {
    case PxGamepadAttachment::WII_NUNCHUCK: return nunchuk(id);
    case PxGamepadAttachment::WII_CLASSIC_CONTROLLER: return classicController(id);
    default: return remoteAlone(id);
  }
}

std::optional<std::string> remoteAlone(int32_t id) {
  switch (id) {
    case ID::X: return "1";
    case ID::Y: return "2";
    // These three matter only to direct callers such as getLabelDefault, since forAttachment has
    // answered them already.
    case ID::BACK: return "minus";
    case ID::START: return "plus";
    case ID::GUIDE: return "home";
    default: return std::nullopt;
  }
}

std::optional<std::string> nunchuk(int32_t id) {
  switch (id) {
    case ID::X: return "1";
    case ID::Y: return "2";
    case ID::LEFT_SHOULDER: return "c";
    case ID::LEFT_TRIGGER: return "z";
    default: return std::nullopt;
  }
}

std::optional<std::string> classicController(int32_t id) {
  // Indexed by the id itself, so the order must follow the ids from A up to RIGHT_SHOULDER.
  const char* labels[] = {"b", "a", "y", "x", "zl", "zr"};  // A, B, X, Y and the shoulders
  if (id >= ID::A && id <= ID::RIGHT_SHOULDER) return text(labels[id]);
  switch (id) {
    case ID::LEFT_TRIGGER: return "l";
    case ID::RIGHT_TRIGGER: return "r";
    case ID::EXTRA_0: return "1";
    case ID::EXTRA_1: return "2";
    default: return std::nullopt;
  }
}

}  // namespace pixie::wiiLabels
