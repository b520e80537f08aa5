// A driver's shader compiler has no bound of its own on what a source makes
// it do: macros that each use the one before twice keep its preprocessor
// busy for hours on a few lines of text, and a single expression of some
// twenty thousand terms runs its recursive passes off the end of the stack
// and takes the whole program down. So before a source reaches it, the
// tokens its preprocessor would give are counted without expanding
// anything: each use of a macro counts the tokens its expansion gives, and
// each expansion itself. A source is refused, with the reason, when that
// comes to more than `mostTokens` in all, to more than `mostInAStatement`
// between two of ";", "{" and "}" of its text, or when its macros nest
// deeper than `deepestMacros`.
//
// The count reads the text as the preprocessor does once continued lines
// are joined (ShaderLoopGuard gives such a text). A function-like macro's
// name that ends a macro's body or argument, so that the arguments of its
// call would come from the text after the expansion, is refused as well:
// the count could not see the size of such a call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prism {

class PX_PRISM_API ShaderSizeGuard {
 public:
  // Many times what the largest picture effects take, and a fraction of a
  // second for the software compiler.
  static constexpr uint64_t mostTokens = uint64_t(1) << 17;
  // A few times the longest expression a hand writes, and a fifth of one the
  // compiler's stack cannot hold.
  static constexpr uint64_t mostInAStatement = uint64_t(1) << 13;
  static constexpr int deepestMacros = 64;

  // Whether the source stays within the bounds; the reason in `why` when not.
  static bool check(std::string_view source, std::string* why = nullptr);
};

}  // namespace prism
