// Test exports made in code: sheets of solid rectangles saved as PNG, the
// JSON of sprite maps and animation documents built from small pieces, zip
// archives with stored, deflated and data-descriptor entries, and a
// temporary folder to put them in.
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/zip/Deflate.h"

namespace pxatest {

// Builds animation export fixtures as text and bytes, so a test needs no files of its own. The
// JSON helpers nest by plain string joining: elements go into frames, frames into layers, layers
// into timelines, and a timeline with its symbols into a whole animation document. Names and extra
// keys are pasted in unescaped, so they must already be valid inside JSON. The sheet and zip
// helpers give bytes, which the temporary folder writes to disk and deletes when it goes out of
// scope. Log checks read the shared log and answer false when there is none.
inline bool logged(const std::string& text) { return pixie::PxG::log && pixie::PxG::log->contains(text); }
inline void clearLog() {
  if (pixie::PxG::log) pixie::PxG::log->clear();
}

struct TempDir {
  std::string path;
  explicit TempDir(const char* name) {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string and not a literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through `ec` instead of throwing out of a
    // destructor.
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& rel) const { return path + "/" + rel; }
  std::string write(const std::string& rel, const std::string& text) const {
    // Lets `rel` name nested folders, such as "a/b/Animation.json".
    std::filesystem::create_directories(std::filesystem::path(file(rel)).parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file(rel), std::ios::binary) << text;
    return file(rel);
  }
  std::string write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    return write(rel, std::string(bytes.begin(), bytes.end()));
  }
};

// A transparent image with solid rectangles.
struct Sheet {
  rt::Ref<keel::Image> img;
  Sheet(int w, int h) : img(rt::make<keel::Image>(w, h)) {}
  // Pixels outside the image are skipped, so a rectangle may hang over an edge. Later fills
  // overwrite earlier ones, and the returned reference allows chaining.
  Sheet& fill(int x, int y, int w, int h, uint32_t argb) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx)
        if (xx >= 0 && yy >= 0 && xx < img->width && yy < img->height) img->pixels[size_t(yy) * img->width + xx] = argb;
    return *this;
  }
  std::vector<uint8_t> png() const { return img->encodePNG(); }
};

// Sprite-map JSON: `sprites` is a list of {"SPRITE": ...} texts.
inline std::string sprite(const std::string& name, double x, double y, double w, double h, bool rotated = false) {
  // to_string gives six decimals, so 12.5 arrives as "12.500000" and leaves as "12.5", while 10
  // becomes "10." and then "10". The decimal point stops the trimming before it reaches the zeros
  // of the whole part.
  auto n = [](double v) { std::string s = std::to_string(v); s.erase(s.find_last_not_of('0') + 1); if (s.back() == '.') s.pop_back(); return s; };
  return "{\"SPRITE\":{\"name\":\"" + name + "\",\"x\":" + n(x) + ",\"y\":" + n(y) + ",\"w\":" + n(w) + ",\"h\":" +
         n(h) + ",\"rotated\":" + (rotated ? "true" : "false") + "}}";
}
inline std::string spriteMap(const std::string& image, const std::vector<std::string>& sprites) {
  std::string list;
  for (const auto& s : sprites) list += (list.empty() ? "" : ",") + s;
  return "{\"ATLAS\":{\"SPRITES\":[" + list + "]},\"meta\":{\"image\":\"" + image + "\",\"resolution\":\"1\"}}";
}

// Animation document pieces (short keys).
inline std::string m3d(double a, double b, double c, double d, double tx, double ty) {
  auto n = [](double v) { std::string s = std::to_string(v); s.erase(s.find_last_not_of('0') + 1); if (s.back() == '.') s.pop_back(); return s; };
  // Sixteen numbers of a 4x4 matrix: the 2D part sits at indices 0, 1, 4 and 5, and the
  // translation at 12 and 13.
  return "[" + n(a) + "," + n(b) + ",0,0," + n(c) + "," + n(d) + ",0,0,0,0,1,0," + n(tx) + "," + n(ty) + ",0,1]";
}
inline std::string asi(const std::string& piece, double tx = 0, double ty = 0) {
  return "{\"ASI\":{\"N\":\"" + piece + "\",\"M3D\":" + m3d(1, 0, 0, 1, tx, ty) + "}}";
}
// `extra` adds keys to the symbol instance (",\"LP\":\"PO\"", a colour "C", filters "F").
inline std::string si(const std::string& symbol, double tx = 0, double ty = 0, const std::string& extra = "",
                      const std::string& type = "G") {
  return "{\"SI\":{\"SN\":\"" + symbol + "\",\"IN\":\"\",\"ST\":\"" + type + "\",\"FF\":0,\"LP\":\"LP\",\"TRP\":{\"x\":0,\"y\":0},\"M3D\":" +
         m3d(1, 0, 0, 1, tx, ty) + extra + "}}";
}
inline std::string frame(int index, int duration, const std::vector<std::string>& elements, const std::string& extra = "") {
  std::string list;
  for (const auto& e : elements) list += (list.empty() ? "" : ",") + e;
  return "{\"I\":" + std::to_string(index) + ",\"DU\":" + std::to_string(duration) + extra + ",\"E\":[" + list + "]}";
}
inline std::string layer(const std::string& name, const std::vector<std::string>& frames) {
  std::string list;
  for (const auto& f : frames) list += (list.empty() ? "" : ",") + f;
  return "{\"LN\":\"" + name + "\",\"FR\":[" + list + "]}";
}
inline std::string timeline(const std::vector<std::string>& layers) {
  std::string list;
  for (const auto& l : layers) list += (list.empty() ? "" : ",") + l;
  return "{\"L\":[" + list + "]}";
}
inline std::string symbolData(const std::string& name, const std::vector<std::string>& layers) {
  return "{\"SN\":\"" + name + "\",\"TL\":" + timeline(layers) + "}";
}
// `stage`: the stage instance's symbol-instance extra keys, or none for no "STI".
inline std::string animation(const std::vector<std::string>& mainLayers, const std::vector<std::string>& symbols = {},
                             double frameRate = 24, const std::string& stageExtra = "-") {
  std::string list;
  for (const auto& s : symbols) list += (list.empty() ? "" : ",") + s;
  // "-" stands for no stage instance, which leaves the empty string free to mean a stage instance
  // without extra keys.
  std::string sti = stageExtra == "-" ? "" : ",\"STI\":" + si("main", 0, 0, stageExtra, "MC");
  return "{\"AN\":{\"N\":\"test\",\"SN\":\"main\",\"TL\":" + timeline(mainLayers) + sti + "},\"SD\":{\"S\":[" + list +
         "]},\"MD\":{\"FRT\":" + std::to_string(frameRate) + "}}";
}

// Zip archives.
struct ZipEntry {
  // Deflated and Descriptor both compress the data; they differ in whether the sizes and checksum
  // stand in the header or follow the data.
  enum Method { Stored, Deflated, Descriptor };
  std::string name;
  std::vector<uint8_t> data;
  Method method = Stored;
};
inline std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
inline std::vector<uint8_t> makeZip(const std::vector<ZipEntry>& entries, bool breakChecksum = false) {
  std::vector<uint8_t> out;
  // Zip fields are little-endian, so the low byte goes first: 0x04034b50 is written as 50 4B 03
  // 04.
  auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  for (const auto& e : entries) {
    uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), e.data.data(), uInt(e.data.size())));
    // Flipping one bit makes every entry's checksum wrong while its data stays intact.
    if (breakChecksum) crc ^= 1;
    std::vector<uint8_t> body = e.method == ZipEntry::Stored ? e.data : rt::Deflate::compress(e.data.data(), e.data.size(), 6);
    const bool descriptor = e.method == ZipEntry::Descriptor;
    u32(0x04034b50);
    u16(20);
    // Flag bit 3 tells the reader that checksum and sizes come after the data, which is why the
    // three header fields below are then zero.
    u16(descriptor ? 8 : 0);
    u16(e.method == ZipEntry::Stored ? 0 : 8);
    u16(0);
    // The DOS date for 1 January 1980: month 1 shifted left by five, plus day 1.
    u16(0x21);
    u32(descriptor ? 0 : crc);
    u32(descriptor ? 0 : uint32_t(body.size()));
    u32(descriptor ? 0 : uint32_t(e.data.size()));
    u16(uint16_t(e.name.size()));
    u16(0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), body.begin(), body.end());
    if (descriptor) {
      u32(0x08074b50);
      u32(crc);
      u32(uint32_t(body.size()));
      u32(uint32_t(e.data.size()));
    }
  }
  u32(0x06054b50);
  // The end record is the signature and 18 zero bytes. No central directory is written, so the
  // entries are found only by a reader that walks the local headers.
  for (int i = 0; i < 18; ++i) out.push_back(0);
  return out;
}

}  // namespace pxatest
