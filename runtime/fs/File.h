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

  // Opens a file to read only when it is a regular file. It is opened
  // without waiting (a FIFO with no writer, or a device, would hold the
  // game for ever) and then asked what it is, so the check is made on the
  // very file that is read. Gives the descriptor (waiting again on reads,
  // closed on exec), or -1 with why in `why` ("file not found", "is a
  // folder", "is a FIFO, not a regular file" ...). `flags` may ask for
  // another access, O_CREAT or O_APPEND (the script doors that write).
  static int openRegular(const std::string& path, std::string* why = nullptr, int flags = 0) noexcept;
  // Appends what is left of an open file to `out`; false on a read error.
  // It stops once more than `most` bytes came (a file larger than its
  // reader takes is not read whole to be refused).
  static bool readFrom(int fd, std::string& out, size_t most = SIZE_MAX);
  // Why a file that came to more than `most` bytes is refused.
  static std::string largerThan(size_t most);
};

}  // namespace rt
