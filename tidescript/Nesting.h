// Nesting: the bound on how deep the parser and the evaluator recurse. Deep
// brackets or endless script recursion end in ECustom "Stack overflow" while
// the thread's stack still has room, and leave the object usable.
#pragma once

#include <cstdint>

#include "tidescript/Syntax.h"
#include "tidescriptBase/StackGuard.h"

namespace tidescript {

class PX_TIDESCRIPT_API NestGuard {
 public:
  static constexpr int32_t kMaxNesting = 600;

  // `limit` is the calling thread's StackGuard::limit(), looked up once by the owner.
  NestGuard(int32_t& depth, uintptr_t limit, int32_t max = kMaxNesting) : depth_(depth) {
    if (depth_ >= max || tidescriptBase::StackGuard::below(limit)) raiseError(ErrorK::ECustom, rt::Value("Stack overflow"));
    ++depth_;
  }
  ~NestGuard() { --depth_; }
  NestGuard(const NestGuard&) = delete;
  NestGuard& operator=(const NestGuard&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace tidescript
