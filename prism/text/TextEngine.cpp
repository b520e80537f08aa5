/*
 * Turns font files into FreeType faces and code points into 8-bit coverage images. A path becomes
 * a face key, which is an index into faces_, and the other calls take that key together with a
 * size. A FreeType face has one current size, so setSize runs before a glyph or a kerning pair is
 * read from it. When it fails, as it does for the key -1, the callers answer with values derived
 * from the size alone.
 */
#include "prism/text/TextEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

#include <cmath>

namespace prism {

namespace {
FT_Face asFace(void* f) { return static_cast<FT_Face>(f); }
// Sizes in 64ths of a pixel, FreeType's 26.6 format: 12.5 becomes 800. Sizes that round to the
// same 64th share one cached glyph.
int32_t sizeKey(double size) { return int32_t(std::lround(size * 64)); }
}  // namespace

TextEngine& TextEngine::get() {
  static TextEngine* e = new TextEngine;  // faces stay open for the whole run
  return *e;
}

TextEngine::TextEngine() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

TextEngine::~TextEngine() {
  for (void* f : faces_) FT_Done_Face(asFace(f));
  // The mappings go after the faces, which read from them until they are closed.
  for (const auto& [at, size] : files_) ::munmap(at, size);
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

int32_t TextEngine::face(const std::string& path) {
  // Failures are stored as -1 too, so a path that did not open is not tried again.
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  int32_t key = -1;
  if (!path.empty()) rt::PathGate::note(path, rt::PathGate::Access::Read);
  std::string why;
  const int fd = library_ && !path.empty() ? rt::File::openRegular(path, &why) : -1;
  if (fd < 0 && !why.empty() && why != "file not found") RT_TRACE("Cannot read font " + path + ": " + why);
  if (fd >= 0) {
    // FreeType gets the very file that was checked, mapped as it would map
    // a file it opened itself; the mapping lives as long as the face.
    struct stat st {};
    const size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    void* at = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    FT_Face f = nullptr;
    if (at != MAP_FAILED && FT_New_Memory_Face(static_cast<FT_Library>(library_), static_cast<const FT_Byte*>(at),
                                               FT_Long(size), 0, &f) == 0 && FT_IS_SCALABLE(f)) {
      key = int32_t(faces_.size());
      faces_.push_back(f);
      files_.emplace_back(at, size);
    } else {
      // A face can be open here when the file is a font but not scalable. It is closed before its
      // memory is unmapped.
      if (f) FT_Done_Face(f);
      if (at != MAP_FAILED) ::munmap(at, size);
    }
  }
  byPath_[path] = key;
  return key;
}

bool TextEngine::setSize(int32_t face, double size) {
  size = heldSize(size);
  if (face < 0 || face >= int32_t(faces_.size())) return false;
  // At 72 dpi a point is a pixel. The lower bound of 1 keeps zero and negative sizes at the
  // smallest step, 1/64 pixel.
  return FT_Set_Char_Size(asFace(faces_[size_t(face)]), 0, FT_F26Dot6(std::max(1, sizeKey(size))), 72, 72) == 0;
}

FaceMetrics TextEngine::metrics(int32_t face, double size) {
  size = heldSize(size);
  FaceMetrics m;
  if (!setSize(face, size)) {
    m.ascent = size * 0.8;
    m.descent = size * 0.2;
    return m;
  }
  FT_Face f = asFace(faces_[size_t(face)]);
  double scale = size / f->units_per_EM;
  m.ascent = f->ascender * scale;
  m.descent = -f->descender * scale;
  // The descender is negative in font units: height 1200, ascender 800 and descender -200 leave a
  // gap of 200 units.
  m.lineGap = std::max(0.0, (f->height - f->ascender + f->descender) * scale);
  m.underlinePosition = -f->underline_position * scale;
  m.underlineThickness = std::max(1.0, f->underline_thickness * scale);
  return m;
}

const GlyphImage& TextEngine::glyph(int32_t face, double size, uint32_t cp, bool bold, bool italic) {
  size = heldSize(size);
  auto key = std::make_tuple(face, sizeKey(size), cp, uint8_t((bold ? 1 : 0) | (italic ? 2 : 0)));
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  // The cache is emptied before the new entry is made, so the reference returned below stays valid
  // while those from earlier calls do not.
  if (cachedBytes_ > kCacheBytes) {
    glyphs_.clear();
    cachedBytes_ = 0;
  }
  // The entry exists before loading starts, so a glyph that fails is cached as well, with an
  // advance and no coverage.
  GlyphImage& g = glyphs_[key];
  if (!setSize(face, size)) {
    g.advance = size * 0.5;
    return g;
  }
  FT_Face f = asFace(faces_[size_t(face)]);
  g.index = FT_Get_Char_Index(f, cp);
  if (FT_Load_Glyph(f, g.index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) {
    g.advance = size * 0.5;
    return g;
  }
  FT_GlyphSlot slot = f->glyph;
  if (italic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // In 16.16 fixed point, x grows by 0.2 of y: a point 10 pixels above the baseline moves 2
    // pixels right.
    FT_Matrix shear{0x10000, FT_Fixed(0x10000 * 0.2), 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (bold) FT_GlyphSlot_Embolden(slot);
  g.advance = slot->advance.x / 64.0;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int32_t(bm.width);
  g.height = int32_t(bm.rows);
  g.coverage.resize(size_t(g.width) * size_t(g.height));
  cachedBytes_ += g.coverage.size();
  // Bitmap rows are pitch bytes apart, which may exceed the width, so the copy packs them.
  for (int32_t y = 0; y < g.height; ++y)
    for (int32_t x = 0; x < g.width; ++x)
      g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = bm.buffer[y * bm.pitch + x];
  return g;
}

double TextEngine::kerning(int32_t face, double size, uint32_t left, uint32_t right) {
  if (!left || !right || !setSize(face, size)) return 0;
  FT_Face f = asFace(faces_[size_t(face)]);
  if (!FT_HAS_KERNING(f)) return 0;
  FT_Vector k;
  if (FT_Get_Kerning(f, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return k.x / 64.0;
}

bool TextEngine::describe(const std::string& path, std::string& family, std::string& style) {
  int32_t key = face(path);
  if (key < 0) return false;
  FT_Face f = asFace(faces_[size_t(key)]);
  family = f->family_name ? f->family_name : "";
  style = f->style_name ? f->style_name : "";
  return !family.empty();
}

}  // namespace prism
