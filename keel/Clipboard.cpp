/*
 * Passes text between callers and SDL's clipboard, touching it only while SDL's video system is
 * up.
 */
#include "keel/Clipboard.h"

#include <SDL2/SDL.h>

#include "runtime/ClassBuilder.h"

namespace keel {

RT_STATIC_REFLECT(Clipboard, "keel.Clipboard") { c.staticProperty("text", &Clipboard::get_text, &Clipboard::set_text); }

std::string Clipboard::get_text() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
  char* t = SDL_GetClipboardText();
  // Copied before the free, since SDL returns a buffer the caller must release.
  std::string s = t ? t : "";
  SDL_free(t);
  return s;
}

std::string Clipboard::set_text(const std::string& t) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(t.c_str());
  return t;
}

}  // namespace keel
