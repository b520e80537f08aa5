// PathGate: the check a file path meets when it reaches a loader through the
// by-name door (reflection: what scripts and named data call) rather than the
// program's own calls. The bindings of methods that open, read or write a
// path their caller gives pass it through the gate, which hands back a
// GatedPath: the real file to open, judged once. The program installs its
// script sandbox as `check`; until it does every path passes as given,
// except while a script runs, when a path with no check to meet is refused.
//
// The places that open files (whole-file reads and writes, image, sound,
// font and video files) report each open to `watch` when one is set, so a
// test can see which files a call really opened.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.h"
#include "runtime/fs/GatedPath.h"

namespace rt {

class PX_RUNTIME_API PathGate {
 public:
  using Access = GatedPath::Access;
  struct Decision {
    std::string error;  // why not (the text shown); empty when the path may be opened
    std::string real;   // where to open it, when allowed
    bool resolved = false;  // `real` is the file's real place, links followed
  };
  using Check = Decision (*)(std::string_view path, Access access);
  static Check check;

  // The gated path, or nullopt with the refusal written to the trace log.
  static std::optional<GatedPath> pass(std::string_view path, Access access = Access::Read);
  // Whether the path may be opened; a refusal is written to the trace log,
  // and the loader answers as it does for a missing file.
  static bool allows(std::string_view path, Access access = Access::Read);
  // The same for loaders whose missing file throws: a refusal throws
  // rt::Exception with its text.
  static GatedPath require(std::string_view path, Access access = Access::Read);
  // Why the path is refused (written to the trace log too); empty when it may be opened.
  static std::string refusal(std::string_view path, Access access = Access::Read);
  // A value a loader takes either as a file's path or as the data itself:
  // text ending in one of the extensions is a path and meets `allows`.
  static bool allowsNamed(const Value& v, std::initializer_list<std::string_view> extensions);

  // While one lives, a script's code runs: `origin` is its file (empty for a
  // script made from text, which keeps the origin of the script around it).
  class Script {
   public:
    // Inline: it wraps every call into a script.
    explicit Script(const std::string& origin) noexcept : previous_(origin_), set_(!origin.empty() || !origin_) {
      ++depth_;
      if (set_) origin_ = &origin;
    }
    ~Script() {
      --depth_;
      if (set_) origin_ = previous_;
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

   private:
    const std::string* previous_;
    bool set_;
  };
  static bool scriptRunning() noexcept { return depth_ > 0; }
  // The file of the script whose code runs now; empty when none (or only
  // scripts made from text) runs.
  static const std::string& scriptOrigin() noexcept;

  // Sees every file opened (tests).
  using Watch = void (*)(std::string_view path, Access access);
  static Watch watch;
  static void note(std::string_view path, Access access) {
    if (watch) watch(path, access);
  }

 private:
  static int32_t depth_;
  static const std::string* origin_;
};

}  // namespace rt
