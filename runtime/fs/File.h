// File: whole-file reads and writes.
//
// Whole-file writes are atomic: the data goes to a new file beside the
// target, is flushed to the disk, and then replaces the target in one rename,
// so a crash or a full disk never leaves a half-written file. Failures throw
// rt::Exception naming the path and the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API File {
  RT_STATIC_CLASS(File)

 public:
  static std::string getContent(const std::string& path);
  static std::vector<uint8_t> getBytes(const std::string& path);
  static void saveContent(const std::string& path, std::string_view text);
  // saveContent, unless the file already holds exactly `text`: then nothing
  // is written (no flush to the disk, the file itself kept). True when it wrote.
  static bool saveContentIfChanged(const std::string& path, std::string_view text);
  static void saveBytes(const std::string& path, const std::vector<uint8_t>& data);
  static void copy(const std::string& from, const std::string& to);
  // The atomic write behind saveContent and saveBytes.
  static void writeAtomic(const std::string& path, const void* data, size_t size);
};

}  // namespace rt
