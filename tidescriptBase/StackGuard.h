// StackGuard: how far the calling thread's stack may still grow. The parser
// and the evaluator recurse with the script's nesting; they stop with an
// error while this much room is left, instead of running off the stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API StackGuard {
 public:
  // The room left for native code (host callbacks, destructors) below the limit.
  static constexpr size_t kReserve = 1024 * 1024;

  // The lowest frame address the calling thread may reach before its stack
  // has only `reserve` bytes left (0 when the stack bounds cannot be read).
  static uintptr_t limit(size_t reserve = kReserve) noexcept;

  // Whether the caller's frame lies below `limit`.
  static bool below(uintptr_t limit) noexcept {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < limit;
  }
};

}  // namespace tidescriptBase
