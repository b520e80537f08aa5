// PathGate: the check a file path meets when it reaches a loader through the
// by-name door (reflection: what scripts and named data call) rather than the
// program's own calls, and the one the file layer's writes meet while a
// script runs. The check does not hand back a path text to open later: it
// names the folder the path is opened beneath (held by its descriptor) and
// the path below it, and the open beneath it is the judgement (rt::Folder:
// no link leads out). The bindings of methods that open, read or write a
// path their caller gives pass it through the gate, which hands back a
// GatedPath: for a read, the file already opened. The program installs its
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
#include "runtime/fs/Folder.h"
#include "runtime/fs/GatedPath.h"

namespace rt {

class PX_RUNTIME_API PathGate {
 public:
  using Access = GatedPath::Access;
  struct Decision {
    std::string error;   // why not (the text shown); empty when the path may be opened
    Folder::Handle root; // the folder it is opened beneath, when allowed
    std::string below;   // the path below `root`
  };
  using Check = Decision (*)(std::string_view path, Access access);
  static Check check;

  // Where the path is opened, or why not.
  static Decision decide(std::string_view path, Access access);
  // The gated path, or nullopt with the refusal (or why the file cannot be
  // opened) in `why` when given, else written to the trace log. A read opens
  // the file (a regular one) beneath its folder now.
  static std::optional<GatedPath> pass(std::string_view path, Access access = Access::Read, std::string* why = nullptr);
  // Whether the path may be opened: the check's answer and, for a read, an
  // open of the place beneath its folder (a missing file passes, the loader
  // answers for it); a refusal is written to the trace log, and the loader
  // answers as it does for a missing file. For loaders that take a folder or
  // open the file themselves later (streams, fonts, atlases); the others
  // read what `pass` opened.
  static bool allows(std::string_view path, Access access = Access::Read);
  // The same as `pass` for loaders whose missing file throws: a refusal, or a
  // file that cannot be opened, throws rt::Exception with its text.
  static GatedPath require(std::string_view path, Access access = Access::Read);
  // Why the path is refused, judged as `allows` does (written to the trace
  // log too); empty when it may be opened.
  static std::string refusal(std::string_view path, Access access = Access::Read);
  // A value a loader takes either as a file's path or as the data itself:
  // text ending in one of the extensions is a path and meets `allows`.
  static bool allowsNamed(const Value& v, std::initializer_list<std::string_view> extensions);

  // A script's origin: the file its host loaded it from, one copy for the
  // program's life (functions, timers and tweens carry it beyond the script).
  // Only `originOf` makes one, so no script can hand in a text as its own.
  // `none()` is the origin of code that came from no file: it may not write.
  using Origin = const std::string*;
  static Origin originOf(std::string_view file);
  static Origin none() noexcept { return &noOrigin_; }

  // While one lives, a script's code runs with `origin`; a null origin (a
  // script made from text) keeps the origin of the code around it, or none.
  class Script {
   public:
    // Inline: it wraps every call into a script.
    explicit Script(Origin origin) noexcept : previous_(origin_) {
      ++depth_;
      if (origin) origin_ = origin;
      else if (!origin_) origin_ = none();
    }
    ~Script() {
      --depth_;
      origin_ = previous_;
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

   private:
    Origin previous_;
  };
  static bool scriptRunning() noexcept { return depth_ > 0; }
  // Runs `body` as the script `origin`. When no script's code ran at the
  // call (the program itself called a script's function: a timer, a tween,
  // a signal), an error of the body is handed to `uncaught` and the call
  // gives null: a script's fault never unwinds the program's loop.
  template <class Body>
  static Value runAs(Origin origin, Body&& body) {
    if (depth_ > 0) {
      Script running(origin);
      return body();
    }
    try {
      Script running(origin);
      return body();
    } catch (const std::exception& e) {
      reportUncaught(origin, e.what());
      return Value();
    }
  }
  // Where those errors go (the program shows them to the player); unset, they are traced.
  static void (*uncaught)(const std::string& origin, const std::string& message);
  // The origin of the script whose code runs now: null when none runs,
  // `none()` for code of no file.
  static Origin current() noexcept { return origin_; }
  // The file of the script whose code runs now; empty when none (or only
  // code of no file) runs.
  static const std::string& scriptOrigin() noexcept { return origin_ ? *origin_ : *none(); }

  // The place of a write the file layer makes (a file made, replaced,
  // renamed or deleted, a folder made): while a script runs, whichever class
  // asks for the write, the place `check` gives for the running script, the
  // write then made beneath that folder; a refusal throws rt::Exception with
  // its text. The program's own writes go where their path says.
  static Decision writePlace(const std::string& path) {
    if (depth_ > 0) return scriptWritePlace(path);
    return ownPlace(path);
  }
  // Where the program's own act on a path is made (every read of a file
  // through the file layer, every write while no script runs, a folder
  // listed or asked about): `programPlace`'s answer, which the program sets
  // so that a path into a folder of downloaded files (the mods') is opened
  // beneath that folder, no link leading out, whoever reads or writes it.
  // Unset, or asked nothing, the path opens as given.
  using Place = Decision (*)(std::string_view path);
  static Place programPlace;
  static Decision ownPlace(std::string_view path) {
    if (programPlace) return programPlace(path);
    return {{}, Folder::here(), std::string(path)};
  }

  // Sees every file opened (tests).
  using Watch = void (*)(std::string_view path, Access access);
  static Watch watch;
  static void note(std::string_view path, Access access) {
    if (watch) watch(path, access);
  }

 private:
  static Decision scriptWritePlace(const std::string& path);
  // The gated path of an allowed decision: for a read, its file opened
  // beneath its folder; nullopt and why when that file cannot be opened.
  static std::optional<GatedPath> opened(std::string_view path, Access access, Decision& d, std::string& why,
                                         bool& missing);
  static void reportUncaught(Origin origin, const char* message);
  static int32_t depth_;
  static Origin origin_;
  static const std::string noOrigin_;
};

}  // namespace rt
