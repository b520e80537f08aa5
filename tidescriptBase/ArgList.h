// ArgList: the arguments of a call as the evaluators gather them.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "runtime/Function.h"
#include "runtime/Value.h"

namespace tidescriptBase {

// The arguments of a call, held on the stack for the common short lists;
// only the values given are made and destroyed.
class PX_TIDESCRIPTBASE_API ArgList final {
 public:
  explicit ArgList(size_t n) : at_(reinterpret_cast<rt::Value*>(inline_)) {
    if (n > kInline) {
      heap_.reset(static_cast<rt::Value*>(::operator new(n * sizeof(rt::Value))));
      at_ = heap_.get();
    }
  }
  ~ArgList() {
    for (size_t i = 0; i < made_; ++i) at_[i].~Value();
  }
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;
  // Sets the next value, in order.
  void push(rt::Value&& v) {
    new (next()) rt::Value(std::move(v));
    added();
  }
  // The place of the next value, for a value made there (then `added`).
  rt::Value* next() noexcept { return at_ + made_; }
  void added() noexcept { ++made_; }
  rt::Args args() const { return rt::Args(at_, made_); }
  // The values, for a taker that moves every one of them out: the list
  // then has none left to destroy.
  rt::Value* takeAll() noexcept {
    made_ = 0;
    return at_;
  }

 private:
  static constexpr size_t kInline = 6;
  struct Free {
    void operator()(rt::Value* p) const noexcept { ::operator delete(p); }
  };
  rt::Value* at_;
  size_t made_ = 0;
  alignas(rt::Value) unsigned char inline_[kInline * sizeof(rt::Value)];
  std::unique_ptr<rt::Value, Free> heap_;
};

}  // namespace tidescriptBase
