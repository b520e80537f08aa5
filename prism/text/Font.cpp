/*
 * Keeps the program's one list of registered font faces and answers which file draws a given
 * family and style. A request tries the registered faces, then the name as a font file, then the
 * DejaVu fonts, and the answer is cached under the name and style asked for. Each change made
 * through registerFont or clearRegistry empties that cache and raises a version number, by which
 * callers holding older answers know to ask again.
 */
#include "prism/text/Font.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "prism/text/TextEngine.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace prism {

namespace {

std::vector<rt::Ref<Font>>& registry() {
  static auto* r = new std::vector<rt::Ref<Font>>;
  return *r;
}

std::string lower(std::string s) {
  // tolower is undefined for the negative values a signed char gives for bytes above 127.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isBold(const std::string& style) { return style == "bold" || style == "boldItalic"; }
bool isItalic(const std::string& style) { return style == "italic" || style == "boldItalic"; }

// The DejaVu file of a family and style, or empty when not installed.
std::string dejavu(const std::string& family, bool bold, bool italic) {
  static const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                               "/usr/local/share/fonts/"};
  // The serif family names its slanted files differently: bold and italic together give
  // DejaVuSerif-BoldItalic.ttf but DejaVuSans-BoldOblique.ttf.
  std::string slant = family == "DejaVuSerif" ? "Italic" : "Oblique";
  std::string suffix = bold && italic ? "-Bold" + slant : bold ? "-Bold" : italic ? "-" + slant : "";
  for (const char* d : dirs) {
    std::string p = std::string(d) + family + suffix + ".ttf";
    if (rt::FileSystem::exists(p)) return p;
  }
  return {};
}

struct Resolved {
  std::string path;
  bool bold, italic;
};
std::map<std::tuple<std::string, bool, bool>, Resolved>& resolvedCache() {
  static auto* m = new std::map<std::tuple<std::string, bool, bool>, Resolved>;
  return *m;
}

uint32_t gResolveVersion = 0;

void forgetResolved() {
  resolvedCache().clear();
  ++gResolveVersion;
}

}  // namespace

rt::Ref<Font> Font::fromFile(const std::string& path) {
  std::string family, style;
  if (!TextEngine::get().describe(path, family, style)) return nullptr;
  auto f = rt::make<Font>();
  f->fontName = family;
  f->__path = path;
  std::string s = lower(style);
  // The words are looked for anywhere in the style name: "Bold Oblique" gives boldItalic, "Book"
  // gives regular.
  bool b = s.find("bold") != std::string::npos;
  bool i = s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos;
  f->fontStyle = b && i ? "boldItalic" : b ? "bold" : i ? "italic" : "regular";
  return f;
}

void Font::registerFont(rt::Ref<Font> font) {
  if (!font || font->fontName.empty()) return;
  auto& r = registry();
  // A face of the same family and style is replaced. The move below has to come after this, as the
  // test reads font.
  std::erase_if(r, [&](const rt::Ref<Font>& f) { return f->fontName == font->fontName && f->fontStyle == font->fontStyle; });
  r.push_back(std::move(font));
  forgetResolved();
}

rt::Ref<rt::Array> Font::enumerateFonts(bool) {
  auto a = rt::make<rt::Array>();
  for (auto& f : registry()) a->push(rt::Value(f));
  return a;
}


std::string Font::resolve(const std::string& name, bool bold, bool italic, bool* fileBold, bool* fileItalic) {
  auto key = std::make_tuple(name, bold, italic);
  auto& cache = resolvedCache();
  auto it = cache.find(key);
  // A failed search is kept as well: an empty path stays the answer until the registry changes.
  if (it == cache.end()) {
    // The flags start without a value, so every way out of resolveUncached has to set both.
    Resolved r;
    r.path = resolveUncached(name, bold, italic, &r.bold, &r.italic);
    it = cache.emplace(key, std::move(r)).first;
  }
  if (fileBold) *fileBold = it->second.bold;
  if (fileItalic) *fileItalic = it->second.italic;
  return it->second.path;
}

std::string Font::resolveUncached(const std::string& name, bool bold, bool italic, bool* fileBold, bool* fileItalic) {
  // Exact style first, then the plainest registered face of the family.
  const Font* best = nullptr;
  int bestScore = -1;
  for (auto& f : registry()) {
    if (f->fontName != name) continue;
    bool fb = isBold(f->fontStyle), fi = isItalic(f->fontStyle);
    // Weight counts more than slant, and a face with a style not asked for falls below the
    // starting -1 and is never taken. Asked for bold alone, a bold face scores 2 + 1 = 3, a
    // regular one 1 and a boldItalic one 2 - 4 = -2. A family registered only in bold is thus
    // passed over for a regular request.
    int score = (fb == bold ? 2 : 0) + (fi == italic ? 1 : 0) + ((fb && !bold) || (fi && !italic) ? -4 : 0);
    if (score > bestScore) {
      bestScore = score;
      best = f.get();
    }
  }
  if (best) {
    if (fileBold) *fileBold = isBold(best->fontStyle);
    if (fileItalic) *fileItalic = isItalic(best->fontStyle);
    return best->__path;
  }
  // A name that is a font file (which a script may name too: it meets the file policy).
  if (name.size() > 4 && rt::FileSystem::exists(name) && rt::PathGate::refusal(name).empty()) {
    if (TextEngine::get().face(name) >= 0) {
      if (fileBold) *fileBold = false;
      if (fileItalic) *fileItalic = false;
      return name;
    }
    // A file that is no font (a mod's broken copy of a font the game names)
    // would draw no letter at all: the default family stands in.
    RT_TRACE("The font " + name + " cannot be read as a font; the default font is drawn instead");
  }
  std::string l = lower(name);
  // "serif" counts only at the start: "Sans Serif" holds it at position 5 and gets DejaVuSans.
  std::string family = l.find("mono") != std::string::npos || l == "_typewriter" ? "DejaVuSansMono"
                       : l == "_serif" || l.find("serif") == 0                  ? "DejaVuSerif"
                                                                                : "DejaVuSans";
  std::string p = dejavu(family, bold, italic);
  if (!p.empty()) {
    if (fileBold) *fileBold = bold;
    if (fileItalic) *fileItalic = italic;
    return p;
  }
  // The plain face stands in for a missing style, with both flags false so that the renderer makes
  // the style up. The path is empty when that file is not found either.
  if (fileBold) *fileBold = false;
  if (fileItalic) *fileItalic = false;
  return dejavu(family, false, false);
}

void Font::clearRegistry() {
  registry().clear();
  forgetResolved();
}

uint32_t Font::resolveVersion() { return gResolveVersion; }

}  // namespace prism

using prism::Font;

RT_REFLECT(Font, "prism.text.Font") {
  // Scripts reach fromFile and registerFont through wrappers that ask PathGate first: a refused
  // path gives null from the one and leaves the registry unchanged in the other.
  c.field("fontName", &Font::fontName)
      .field("fontStyle", &Font::fontStyle)
      .field("fontType", &Font::fontType)
      .field("__path", &Font::__path)
      .staticMethod("fromFile", [](const std::string& p) { return rt::PathGate::allows(p) ? Font::fromFile(p) : nullptr; })
      .staticMethod("registerFont",
                    [](rt::Ref<Font> font) {
                      // The face is read later from the path the record holds: one the
                      // registering script may read (scripts cannot set it themselves).
                      if (font && !font->__path.empty() && !rt::PathGate::allows(font->__path)) return;
                      Font::registerFont(std::move(font));
                    })
      .staticMethod("enumerateFonts", &Font::enumerateFonts, {rt::Value(false)})
      .constructor<>();
}
