#include "keel/Image.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ModBudget.h"

namespace keel {

RT_REFLECT(Image, "keel.Image") {
  c.readonlyField("width", &Image::width)
      .readonlyField("height", &Image::height)
      .staticMethod("fromBytes", &Image::fromBytes)
      .staticMethod("fromFile", [](const std::string& p) {
        std::optional<rt::GatedPath> g = rt::PathGate::pass(p);
        return g ? Image::fromFile(g->path()) : nullptr;
      });
}

rt::Ref<Image> Image::fromBytes(const rt::Bytes* bytes) {
  if (!bytes || bytes->data.empty()) return nullptr;
  return decodePNG(bytes->data.data(), bytes->data.size());
}

namespace {

// Whether the pixels of an image of so many bytes may be made (why not in `why`).
using Admit = std::function<bool(uint64_t bytes, int32_t width, int32_t height, std::string* why)>;

// PNG bytes to pixels, on any thread (no counted values, and no `admit`
// but on the main thread).
bool decodeInto(const uint8_t* data, size_t size, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels,
                std::string* error, const Admit& admit = nullptr) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!data || size < 8 || !png_image_begin_read_from_memory(&img, data, size)) {
    if (error) *error = size < 8 ? "not a PNG image" : img.message;
    png_image_free(&img);
    return false;
  }
  img.format = PNG_FORMAT_BGRA;  // little-endian BGRA bytes are ARGB words
  // The header alone can claim any size. Before the pixels are allocated the
  // size must be within the limits and small enough for the file to hold: each
  // row is at least a filter byte and one bit a pixel, and zlib packs at most
  // about 1032 bytes into one.
  const uint64_t leastRowBytes = 1 + (uint64_t(img.width) + 7) / 8;
  const bool fits = uint64_t(img.height) * leastRowBytes <= uint64_t(size) * 1032 + 1024;
  if (img.width == 0 || img.height == 0 || img.width > Image::kMaxSide || img.height > Image::kMaxSide ||
      uint64_t(img.width) * img.height > Image::kMaxPixels || !fits) {
    if (error) *error = "image size out of range";
    png_image_free(&img);
    return false;
  }
  const uint64_t bytes = uint64_t(img.width) * img.height * sizeof(uint32_t);
  if (admit && !admit(bytes, int32_t(img.width), int32_t(img.height), error)) {
    png_image_free(&img);
    return false;
  }
  try {
    pixels.assign(size_t(img.width) * size_t(img.height), 0);
  } catch (const std::bad_alloc&) {
    if (error) *error = "no memory for its " + std::to_string(bytes >> 20) + " MiB of pixels";
    png_image_free(&img);
    return false;
  }
  if (!png_image_finish_read(&img, nullptr, pixels.data(), int32_t(img.width * 4), nullptr)) {
    if (error) *error = img.message;
    png_image_free(&img);
    pixels.clear();
    return false;
  }
  width = int32_t(img.width);
  height = int32_t(img.height);
  return true;
}

// The whole file; false with why in `why` (only regular files are read).
bool readFile(const std::string& path, std::string& out, std::string* why = nullptr) {
  const int fd = rt::File::openRegular(path, why);
  if (fd < 0) return false;
  const bool read = rt::File::readFrom(fd, out);
  ::close(fd);
  if (!read && why) *why = "read error";
  return read;
}

// The size and change time of a file, to tell whether it changed since it was decoded.
struct FileStamp {
  int64_t size = -1, changed = -1;
  bool operator==(const FileStamp&) const = default;
};
// Asked of the file the file layer opens, as the read would open it.
FileStamp stampOf(const std::string& path) {
  const int fd = rt::File::openRegular(path);
  if (fd < 0) return {};
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!known) return {};
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

struct Prefetched {
  FileStamp stamp;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool ok = false;
};

// Prefetched images by their path, each ready once its future is. The
// thread is joined before the table goes (statics end in reverse order).
std::mutex gPrefetchLock;
std::map<std::string, std::shared_future<std::shared_ptr<Prefetched>>> gPrefetched;
struct PrefetchThreads {
  std::vector<std::thread> running;
  ~PrefetchThreads() {
    for (std::thread& t : running) t.join();
  }
} gPrefetchThreads;

std::string prefetchKey(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// The image prefetched for `path`, taken out of the table; null when there
// is none, its decode failed or the file changed since.
rt::Ref<Image> takePrefetched(const std::string& path) {
  std::shared_future<std::shared_ptr<Prefetched>> ready;
  {
    std::lock_guard<std::mutex> l(gPrefetchLock);
    if (gPrefetched.empty()) return nullptr;
    auto it = gPrefetched.find(prefetchKey(path));
    if (it == gPrefetched.end()) return nullptr;
    ready = std::move(it->second);
    gPrefetched.erase(it);
  }
  std::shared_ptr<Prefetched> p = ready.get();
  if (!p || !p->ok || !(p->stamp == stampOf(path))) return nullptr;
  auto out = rt::make<Image>();
  out->width = p->width;
  out->height = p->height;
  out->pixels = std::move(p->pixels);
  return out;
}

}  // namespace

namespace {

// Decodes for whoever the pixels count for: the running script's mod, else
// the mod of the file `path` (none: the game's own). Pixels refused for want
// of room are said to be, naming the file; other failures are the caller's
// to tell, as a missing image is.
rt::Ref<Image> decodeFor(const uint8_t* data, size_t size, std::string_view path, std::string* error) {
  std::shared_ptr<rt::ModBudget> budget = rt::ModBudget::chargedFor(path);
  auto out = rt::make<Image>();
  bool refused = false;
  Admit admit = [&](uint64_t bytes, int32_t w, int32_t h, std::string* why) {
    refused = budget && !budget->admit(size_t(bytes), "its " + std::to_string(w) + " x " + std::to_string(h) + " pixels", why);
    return !refused;
  };
  std::string why;
  if (!decodeInto(data, size, out->width, out->height, out->pixels, &why, admit)) {
    if (refused || why.rfind("no memory", 0) == 0)
      RT_TRACE("Cannot read image " + (path.empty() ? std::string("data") : std::string(path)) + ": " + why);
    if (error) *error = why;
    return nullptr;
  }
  if (budget) {
    budget->keep(*out, out->pixels.size() * sizeof(uint32_t));
    out->budget = std::move(budget);
  }
  return out;
}

}  // namespace

rt::Ref<Image> Image::decodePNG(const uint8_t* data, size_t size, std::string* error) {
  return decodeFor(data, size, std::string_view(), error);
}

void Image::prefetch(const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, std::promise<std::shared_ptr<Prefetched>>>> jobs;
  {
    std::lock_guard<std::mutex> l(gPrefetchLock);
    for (const std::string& path : paths) {
      const std::string key = prefetchKey(path);
      if (gPrefetched.count(key)) continue;
      jobs.emplace_back(path, std::promise<std::shared_ptr<Prefetched>>());
      gPrefetched[key] = jobs.back().second.get_future().share();
    }
    if (jobs.empty()) return;
    gPrefetchThreads.running.emplace_back([jobs = std::move(jobs)]() mutable {
      for (auto& [path, promise] : jobs) {
        auto p = std::make_shared<Prefetched>();
        p->stamp = stampOf(path);
        std::string bytes;
        p->ok = readFile(path, bytes) && decodeInto(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                    p->width, p->height, p->pixels, nullptr);
        promise.set_value(std::move(p));
      }
    });
  }
}

rt::Ref<Image> Image::fromFile(const std::string& path) {
  rt::PathGate::note(path, rt::PathGate::Access::Read);
  if (rt::Ref<Image> early = takePrefetched(path)) return early;
  std::string d, why;
  if (!readFile(path, d, &why)) {
    // A missing file is the caller's to report; anything else is said here.
    if (why != "file not found") RT_TRACE("Cannot read image " + path + ": " + why);
    return nullptr;
  }
  return decodeFor(reinterpret_cast<const uint8_t*>(d.data()), d.size(), path, nullptr);
}

std::vector<uint8_t> Image::encodePNG() const {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return out;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = uint32_t(width);
  img.height = uint32_t(height);
  img.format = PNG_FORMAT_BGRA;
  png_alloc_size_t n = 0;
  if (!png_image_write_to_memory(&img, nullptr, &n, 0, pixels.data(), width * 4, nullptr)) return out;
  out.resize(n);
  if (!png_image_write_to_memory(&img, out.data(), &n, 0, pixels.data(), width * 4, nullptr)) out.clear();
  else out.resize(n);
  return out;
}

bool Image::savePNG(const std::string& path) const {
  auto bytes = encodePNG();
  if (bytes.empty()) return false;
  // The file layer's atomic write: never half a file, and a script's write
  // is held to its own places.
  try {
    rt::File::saveBytes(path, bytes);
    return true;
  } catch (const rt::Exception&) {
    return false;
  }
}

}  // namespace keel
