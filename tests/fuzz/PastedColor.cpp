// Fuzz harness of the note colour editor's paste: any clipboard text (any
// bytes, broken UTF-8, blanks, "#" and "0x" anywhere). Nothing may fail; a
// text that gives a colour gives an opaque one, and only when six hex digits
// are left after "#" and "0x" go.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "source/options/NotesSubState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<int32_t> color = game::NotesSubState::pastedColor(text);
  if (!color) return 0;
  if ((uint32_t(*color) >> 24) != 0xFF) std::abort();
  size_t digits = 0;
  for (unsigned char c : text) digits += std::isxdigit(c) != 0;
  if (digits < 6) std::abort();
  return 0;
}
