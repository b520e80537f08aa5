// A shader from a mod is code that runs for every pixel it covers. On a GPU a
// loop that never ends, or ends after a billion turns, holds the GPU until
// its driver gives up and resets it, and the program loses its pictures with
// it. So before any source is compiled, every loop in it is made to count one
// budget shared by all the loops of one run of the shader (one vertex or one
// pixel): each turn takes one, and a loop whose condition still holds once
// the budget is spent ends there. Shaders whose loops stay within the budget
// draw as they are written.
//
// The count is put into each loop's condition as the source writes it, so the
// text must show every loop to this reader: a source is refused when the
// preprocessor could make a loop this reader does not see (a macro named after
// a loop word or holding one, token pasting), when a loop's header is not
// written out as a parenthesised list, or when it names the count's variable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>


namespace prism {

class PX_PRISM_API ShaderLoopGuard {
 public:
  // The turns all the loops of one run of a shader may take together: more
  // than a picture's loops take, few enough that a whole window of pixels at
  // this many turns stays far from the seconds after which a GPU's driver
  // resets it, and a count a 16-bit integer holds (the narrowest a pixel
  // shader's integers are on hardware).
  static constexpr int32_t budget = 32767;
  // The turns on a software rasteriser, which runs every pixel on the CPU:
  // a window of pixels at the budget above takes it most of a minute a
  // frame; at this many, about a second on a busy machine.
  static constexpr int32_t softwareBudget = 512;
  // The variable that holds the count, reserved to the program.
  static constexpr std::string_view counter = "gloomtale_loopTurns";

  // The source with its loops counted to `turns` (the source itself when it
  // has none), or nothing with the reason in `why`.
  // The text is read, and given back, with its continued lines joined as
  // the compiler's preprocessor joins them first (a backslash at a line's
  // end); the line ends taken out are put back after the next line end, so
  // the text keeps its line numbers.
  static std::optional<std::string> bound(std::string_view source, std::string* why = nullptr, int32_t turns = budget);
  static std::string joinLines(std::string_view source);
};

}  // namespace prism
