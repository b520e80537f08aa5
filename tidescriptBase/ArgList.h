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
  explicit ArgList(size_t n) : n_(n) {
    if (n > kInline) heap_ = std::make_unique<rt::Value[]>(n);
  }
  ~ArgList() {
    if (n_ <= kInline)
      for (size_t i = 0; i < made_; ++i) inlineAt(i)->~Value();
  }
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;
  // Sets the next value, in order.
  void push(rt::Value&& v) {
    if (n_ > kInline) {
      heap_[made_++] = std::move(v);
    } else {
      new (inlineAt(made_)) rt::Value(std::move(v));
      ++made_;
    }
  }
  rt::Args args() const {
    return rt::Args(n_ > kInline ? heap_.get() : reinterpret_cast<const rt::Value*>(inline_), made_);
  }

 private:
  static constexpr size_t kInline = 6;
  rt::Value* inlineAt(size_t i) { return reinterpret_cast<rt::Value*>(inline_) + i; }
  size_t n_;
  size_t made_ = 0;
  alignas(rt::Value) unsigned char inline_[kInline * sizeof(rt::Value)];
  std::unique_ptr<rt::Value[]> heap_;
};

}  // namespace tidescriptBase
