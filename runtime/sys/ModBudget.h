// ModBudget: the memory and the frame time one mod may take, summed over
// everything of it: all its scripts (each Lua state's own memory, each
// TideScript's values, what the game keeps for each script's code) and what
// the game keeps for its data (the images decoded from its files, whether a
// script or the song's data named them).
//
// A mod may split its work into as many scripts as it likes, so a limit per
// script does not bound it. Each part of a mod holds a `Share` of the mod's
// budget and keeps it at what that part holds: the sum is the mod's. Past
// `memoryLimit` together, the part that asks for more is refused: the script
// is stopped as for its own limit, an image is not decoded (its size is
// known from its file's header before its pixels are made). The time of
// every call into one of the mod's scripts goes into the mod's one
// FrameShare: once the mod's calls together take more than their share of
// the frame time, the budget is `stopped` and each of the mod's scripts is
// stopped at its next call. The stop ends once none of the mod's scripts is
// left (the next song starts afresh).
//
// A budget is found by its key (one for every script and file of a mod; the
// program knows which mod a file belongs to and installs `ofFile`). A
// script of no mod (the game's own, or text the program runs) has a budget
// of its own (`alone`): its own limits bound its memory, it has no mod's
// limit and nothing is decoded on its account, and its time share is its
// own. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Weak.h"
#include "runtime/sys/FrameShare.h"

namespace rt {

class PX_RUNTIME_API ModBudget : public std::enable_shared_from_this<ModBudget> {
 public:
  // Bytes one mod's scripts and what the game keeps for it may come to
  // together (0: no limit).
  static size_t memoryLimit;

  // The budget of the mod `key` (the same one for every part of it, made on
  // the first ask); `shown` names it in messages ("mod \"name\"").
  static std::shared_ptr<ModBudget> of(const std::string& key, const std::string& shown);
  // A budget of one script's own (code that belongs to no mod).
  static std::shared_ptr<ModBudget> alone();
  // The budget of the mod a file belongs to; null (or unset) for the game's
  // own files. The program installs it.
  static std::shared_ptr<ModBudget> (*ofFile)(std::string_view path);
  // The budget of the script whose code runs now (see ScriptAccount); null
  // when none runs.
  static ModBudget* running() noexcept;
  // What decoding or keeping something from the file counts in now: the
  // running script's mod's budget, else the budget of the file's mod; null
  // for the game's own work.
  static std::shared_ptr<ModBudget> chargedFor(std::string_view path);

  // The name in messages; empty for a budget of one script's own.
  const std::string& shown() const noexcept { return shown_; }
  // Whether it is a mod's (not one script's own).
  bool isMod() const noexcept { return mod_; }
  // The bytes its parts may hold together (0: no limit).
  size_t limit() const noexcept { return isMod() ? memoryLimit : 0; }
  // Bytes the mod's parts hold now, as last told.
  size_t used() const noexcept { return used_; }
  // Whether the parts together are past the limit.
  bool over() const noexcept { return limit() > 0 && used_ > limit(); }

  // One part's bytes in the sum (a script's, the game's images for the
  // mod). A share of no budget counts nowhere.
  class PX_RUNTIME_API Share {
   public:
    Share() = default;
    // A script's share counts the mod as running scripts (see `stopped`).
    Share(std::shared_ptr<ModBudget> budget, bool script);
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    ModBudget* budget() const noexcept { return budget_.get(); }
    const std::shared_ptr<ModBudget>& shared() const noexcept { return budget_; }
    size_t bytes() const noexcept { return bytes_; }
    void set(size_t bytes) noexcept {
      if (budget_) budget_->used_ = budget_->used_ - bytes_ + bytes;
      bytes_ = bytes;
    }
    void add(size_t bytes) noexcept { set(bytes_ + bytes); }
    void sub(size_t bytes) noexcept { set(bytes_ > bytes ? bytes_ - bytes : 0); }
    // What this part may hold with the others' as they are (SIZE_MAX: no limit).
    size_t room() const noexcept {
      const size_t limit = budget_ ? budget_->limit() : 0;
      if (limit == 0) return SIZE_MAX;
      const size_t others = budget_->used_ - bytes_;
      return others >= limit ? 0 : limit - others;
    }
    // Whether `more` bytes would take the mod past its limit (with `slack` granted past it).
    bool wouldPass(size_t more, size_t slack = 0) const noexcept {
      const size_t limit = budget_ ? budget_->limit() : 0;
      return limit > 0 && budget_->used_ + more > limit + slack;
    }
    // Moves the part, its bytes with it, into another budget.
    void join(std::shared_ptr<ModBudget> budget);
    // Counts the part afresh when the mod is short of room (a bound that
    // may count what is gone made exact); unset, its bytes stand.
    std::function<size_t()> recount;

   private:
    std::shared_ptr<ModBudget> budget_;
    size_t bytes_ = 0;
    bool script_ = false;
  };

  // Whether `bytes` more may be taken for something the game is about to
  // make for the mod (an image about to be decoded). Short of room, every
  // part is counted afresh first; still short, false with the refusal,
  // naming `what`, in `why`.
  bool admit(size_t bytes, const std::string& what, std::string* why);
  // Counts an object the game keeps for the mod at `bytes`, as long as it
  // lives (named weakly).
  void keep(const Object& object, size_t bytes);
  // Counts every part afresh; the bytes the mod then holds.
  size_t recount();

  // Adds a call of one of the mod's scripts that took `took` seconds and
  // ended at `now` (seconds of the steady clock since its epoch); true once
  // the calls together hog the frame (the budget is then stopped).
  bool spent(double now, double took);
  // Whether the mod's scripts took more than their share of the frame time:
  // each of them is stopped at its next call.
  bool stopped() const noexcept { return stopped_; }

  // What a stopped script is told, after the name of its call: its time
  // share or its memory passed, with the rest of the mod when it has one
  // ("took more than 0.5 of each second's frame time with the other
  // scripts of mod "x" and was stopped").
  std::string timeText() const;
  std::string memoryText() const;

  // Bytes the game keeps for the mod's data (tests).
  size_t keptBytes() const noexcept { return keptBytes_; }

  explicit ModBudget(std::string shown);
  ~ModBudget();
  ModBudget(const ModBudget&) = delete;
  ModBudget& operator=(const ModBudget&) = delete;

 private:
  void compactKept();

  std::string shown_;
  bool mod_ = false;
  size_t used_ = 0;
  int32_t scripts_ = 0;
  bool stopped_ = false;
  FrameShare time_;
  std::vector<Share*> shares_;
  struct Kept {
    Weak<Object> object;
    size_t bytes;
  };
  std::vector<Kept> keptList_;
  size_t compactAt_ = 64;
  size_t keptBytes_ = 0;  // of keptList_, in used_
};

}  // namespace rt
