#include "runtime/sys/ModBudget.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "runtime/sys/ScriptAccount.h"

namespace rt {

size_t ModBudget::memoryLimit = size_t(512) << 20;
std::shared_ptr<ModBudget> (*ModBudget::ofFile)(std::string_view) = nullptr;

namespace {

std::unordered_map<std::string, std::shared_ptr<ModBudget>>& budgets() {
  static std::unordered_map<std::string, std::shared_ptr<ModBudget>> all;
  return all;
}

// A size in messages: whole MiB from one MiB up, else KiB.
std::string sizeText(size_t bytes) {
  char buf[48];
  if (bytes >= (size_t(1) << 20)) std::snprintf(buf, sizeof buf, "%zu MiB", bytes >> 20);
  else std::snprintf(buf, sizeof buf, "%zu KiB", (bytes + 1023) >> 10);
  return buf;
}

}  // namespace

ModBudget::ModBudget(std::string shown) : shown_(std::move(shown)), mod_(!shown_.empty()) {}

ModBudget::~ModBudget() {
  // Shares hold their budget, so none is left; the kept list only names.
  keptList_.clear();
}

std::shared_ptr<ModBudget> ModBudget::of(const std::string& key, const std::string& shown) {
  std::shared_ptr<ModBudget>& b = budgets()[key];
  if (!b) b = std::make_shared<ModBudget>(shown);
  return b;
}

std::shared_ptr<ModBudget> ModBudget::alone() { return std::make_shared<ModBudget>(std::string()); }

ModBudget* ModBudget::running() noexcept {
  ScriptAccount* a = ScriptAccount::running();
  return a ? a->budget : nullptr;
}

std::shared_ptr<ModBudget> ModBudget::chargedFor(std::string_view path) {
  if (ModBudget* b = running(); b && b->isMod()) return b->shared_from_this();
  return ofFile ? ofFile(path) : nullptr;
}

ModBudget::Share::Share(std::shared_ptr<ModBudget> budget, bool script) : budget_(std::move(budget)), script_(script) {
  if (!budget_) return;
  budget_->shares_.push_back(this);
  if (script_) ++budget_->scripts_;
}

ModBudget::Share::~Share() { join(nullptr); }

void ModBudget::Share::join(std::shared_ptr<ModBudget> budget) {
  if (budget == budget_) return;
  const size_t held = bytes_;
  set(0);
  if (ModBudget* old = budget_.get()) {
    std::erase(old->shares_, this);
    // The last script of a mod gone: its next scripts start with a fresh share of time.
    if (script_ && --old->scripts_ == 0) {
      old->stopped_ = false;
      old->time_ = FrameShare();
    }
  }
  budget_ = std::move(budget);
  if (!budget_) return;
  budget_->shares_.push_back(this);
  if (script_) ++budget_->scripts_;
  set(held);
}

bool ModBudget::admit(size_t bytes, const std::string& what, std::string* why) {
  const size_t most = limit();
  if (most == 0 || (used_ <= most && bytes <= most - used_)) return true;
  recount();
  if (used_ <= most && bytes <= most - used_) return true;
  if (why) {
    const size_t left = used_ < most ? most - used_ : 0;
    *why = what + " would take " + sizeText(bytes) + " of memory, more than the " + sizeText(left) + " left of the " +
           sizeText(most) + " that " + shown_ + " may take";
  }
  return false;
}

void ModBudget::keep(const Object& object, size_t bytes) {
  keptList_.push_back({Weak<Object>(&object, const_cast<Object*>(&object)), bytes});
  keptBytes_ += bytes;
  used_ += bytes;
  if (keptList_.size() >= compactAt_) compactKept();
}

void ModBudget::compactKept() {
  size_t live = 0;
  std::erase_if(keptList_, [&](const Kept& k) {
    if (!k.object.get()) return true;
    live += k.bytes;
    return false;
  });
  used_ = used_ - keptBytes_ + live;
  keptBytes_ = live;
  compactAt_ = std::max<size_t>(64, keptList_.size() * 2);
}

size_t ModBudget::recount() {
  compactKept();
  // A copy: a count may let a part go.
  const std::vector<Share*> shares = shares_;
  for (Share* s : shares) {
    if (!s->recount || std::find(shares_.begin(), shares_.end(), s) == shares_.end()) continue;
    try {
      s->set(s->recount());
    } catch (...) {
      // No room to count in: the bound stands.
    }
  }
  return used_;
}

bool ModBudget::spent(double now, double took) {
  if (time_.add(now, took)) stopped_ = true;
  return stopped_;
}

std::string ModBudget::timeText() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "took more than %g of each second's frame time", FrameShare::seconds);
  if (shown_.empty()) return std::string(buf) + " and was stopped";
  return std::string(buf) + " with the other scripts of " + shown_ + " and was stopped";
}

std::string ModBudget::memoryText() const {
  const std::string used = "used more than " + sizeText(memoryLimit) + " of memory";
  if (shown_.empty()) return used + " and was stopped";
  return used + " with the other scripts of " + shown_ + " and what the game keeps for it, and was stopped";
}

}  // namespace rt
