// ScriptHoldings: what the game keeps for one script's code, counted
// against the script's memory limit.
//
// The script's code reaches the game's objects and has them keep things: a
// value stored in the play state's variables, the text of a text it made or
// set, a bitmap made to a size, a sound made from its data. The hosts name
// each here as it happens (the script's rt::ScriptAccount: the game's
// objects report what they make while the script's code runs, and the
// variable doors report what they store). Each is named weakly, so nothing
// is kept alive by the list; now and then, as the script's interpreter
// measures its own values, what is still held is measured at its true size
// (each object once) and what is gone leaves the list.
//
// A Lua script counts it with its state's memory (LuaState::setHostBytes),
// a TideScript with what its evaluator holds (Interp::hostHeld): past the
// limit the script is stopped as for its own memory, and the game goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"
#include "runtime/Weak.h"
#include "runtime/sys/ScriptAccount.h"

namespace game {

class PX_GAME_API ScriptHoldings final : public rt::ScriptAccount {
 public:
  // `grew` hears the bytes each thing kept adds (the host counts them
  // against the script's limit); `warned` shows a message where the
  // script's errors are shown.
  ScriptHoldings(std::function<void(size_t bytes)> grew, std::function<void(const std::string&)> warned);

  void keep(rt::Object& object, size_t bytes) override;
  void warn(const std::string& message) override;

  // What the kept things still held come to, each counted once; the walk
  // gives up as soon as it is past `stopAt`. What is gone leaves the list.
  size_t measure(size_t stopAt = SIZE_MAX);
  // The last measure and all kept since: what the script may hold at most.
  size_t bytes() const noexcept { return measured_ + since_; }
  // How many things the list names (tests).
  size_t named() const noexcept { return kept_.size(); }

  // Reports a value stored for the code that runs now (nothing for numbers
  // and the like, nor outside a script's code).
  static void stored(const rt::Value& value);
  // The memory a thing the game keeps takes: a text with its layout and
  // pictures, a bitmap's pixels, a sound's samples, a sound object the sound
  // front end made, a value with all it holds; other objects of the game
  // count as nothing of the script's.
  static size_t sizeOf(const rt::Object& object);

 private:
  // Drops what is gone and what is named twice.
  void compact();

  std::function<void(size_t)> grew_;
  std::function<void(const std::string&)> warned_;
  std::vector<rt::Weak<rt::Object>> kept_;
  // Where an object is named in kept_ (checked against kept_ before use: an
  // address may belong to another object once the first is gone).
  std::unordered_map<const rt::Object*, size_t> at_;
  size_t measured_ = 0;
  size_t since_ = 0;
  size_t compactAt_ = 256;
};

}  // namespace game
