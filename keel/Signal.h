// Signal: a list of C++ callbacks with removal by id. Callbacks added or
// removed while the signal runs take effect from the next dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace keel {

template <class... A>
class Signal {
 public:
  using Fn = std::function<void(A...)>;
  uint32_t add(Fn f) {
    uint32_t id = ++next_;
    slots_.push_back({id, std::move(f)});
    return id;
  }
  void remove(uint32_t id) {
    for (auto& s : slots_)
      if (s.id == id) s.fn = nullptr;
    if (depth_ == 0) compact();
  }
  void clear() {
    for (auto& s : slots_) s.fn = nullptr;
    if (depth_ == 0) slots_.clear();
  }
  bool empty() const {
    for (auto& s : slots_)
      if (s.fn) return false;
    return true;
  }
  void dispatch(A... a) {
    size_t n = slots_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i)
      if (slots_[i].fn) {
        Fn f = slots_[i].fn;  // the slot may be removed by the call
        f(a...);
      }
    if (--depth_ == 0) compact();
  }

 private:
  struct Slot {
    uint32_t id;
    Fn fn;
  };
  void compact() { std::erase_if(slots_, [](const Slot& s) { return !s.fn; }); }
  std::vector<Slot> slots_;
  uint32_t next_ = 0;
  int depth_ = 0;
};

}  // namespace keel
