// ScriptAccount: what a script's code has the program make and keep for it.
//
// A script's interpreter counts the memory of its own values. What its code
// has the program hold (a bitmap made to a size, the text of a text field,
// a sound made from the script's data, a value stored in the game's
// variables) lies outside it, yet the script made it. Each script host gives
// its scripts an account and marks the time their code runs (`Scope`); the
// places that make such things report them to the account of the code that
// runs (`made`), which counts them against the script's memory limit.
// Outside a script's code nothing is reported, so the game's own work costs
// one test of a pointer.
//
// A bitmap a script has made to a size is held to `capBitmap`, and text
// built to a size it gives to `admitBuilt`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class ModBudget;
class Object;

class PX_RUNTIME_API ScriptAccount {
 public:
  virtual ~ScriptAccount() = default;

  // The budget of the mod the script belongs to (ModBudget), where what its
  // code has the game decode or keep outside this account counts; null for none.
  ModBudget* budget = nullptr;

  // An object made or kept for the script, of about `bytes` now.
  virtual void keep(Object& object, size_t bytes) = 0;
  // A message to the script's author (shown where the script's errors are).
  virtual void warn(const std::string& message) = 0;

  // Whether the script's code has spent its time (set by its host; null
  // for never). A long call of the program's own, a pattern match say, asks
  // as it goes and gives up: the script's own time check cannot run inside it.
  bool (*outOfTime)() = nullptr;
  // Whether the code that runs now has spent its time.
  static bool runningOutOfTime() { return running_ && running_->outOfTime && running_->outOfTime(); }

  // The account of the script whose code runs now; null when none does.
  static ScriptAccount* running() noexcept { return running_; }
  // Reports an object made for the code that runs now (nothing outside a script's code).
  static void made(Object& object, size_t bytes) {
    if (running_) running_->keep(object, bytes);
  }

  // While one lives, the code of the account's script runs. Null marks code
  // that is nobody's (an inner run of a script with no account).
  class Scope {
   public:
    explicit Scope(ScriptAccount* account) noexcept : previous_(running_) { running_ = account; }
    ~Scope() { running_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ScriptAccount* previous_;
  };

  // The largest bitmap a script may have made to a size: each side, and
  // the pixels in all (64 MiB of them).
  static constexpr int32_t kMaxBitmapSide = 8192;
  static constexpr int64_t kMaxBitmapPixels = int64_t(4096) * 4096;
  // Holds a size asked for while a script's code runs to that cap, keeping
  // its proportions; a size cut is told to the script's author, naming
  // `what` asked for it. True when it was cut.
  static bool capBitmap(int32_t& width, int32_t& height, std::string_view what);
  // The same cap whether or not a script's code runs (for what a script made
  // and the program draws again later), told to no one. True when it was cut.
  static bool holdToCap(int32_t& width, int32_t& height);
  // Text or data the code that runs now asks the program to build to a size
  // it gives (padding, say) is built whole before the script's memory is
  // measured: larger than what its mod has left, it is refused up front with
  // an error naming `what`, instead of taking the program's memory and time.
  static void admitBuilt(size_t bytes, std::string_view what);
  // Tells a bound met to the author of the script whose code runs now, or
  // in the trace when none runs (a frame's own work on what a script set).
  static void tell(const std::string& message);

 private:
  static ScriptAccount* running_;
};

}  // namespace rt
