// CommandLine: the arguments the process was started with, and the window
// attributes a player may set with them before the window opens:
//
//   --width=N  --width N     window width in pixels (1 to 16384)
//   --height=N --height N    window height in pixels
//   --fullscreen             start in full screen
//   --windowed               start in a window
//   --blit                   draw without GL, on the CPU ("renderer" = "blit")
//   --debug                  a developer start: the debugger overlay can be opened
//   --help, -h               print the options and end (no window opens)
//
// An argument it cannot use changes nothing; each gets a message that says
// why, for the caller to show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Record.h"

namespace keel {

class PX_KEEL_API CommandLine {
  RT_STATIC_CLASS(CommandLine)

 public:
  CommandLine() = delete;

  static constexpr int32_t kMaxWindowSide = 16384;

  // Keeps the process's arguments (the program's own name left out).
  static void set(int argc, const char* const* argv);
  static void setArguments(std::vector<std::string> args);
  static const std::vector<std::string>& arguments();
  // Started with --debug: only then may the debugger overlay open.
  static bool debug() { return debug(arguments()); }
  static bool debug(const std::vector<std::string>& args);
  // Asked for the options (--help or -h): the program prints usage() and ends.
  static bool help(const std::vector<std::string>& args);
  // The options, as the program prints them for --help.
  static std::string usage();

  // Writes the window attributes the arguments name into `attributes`
  // ("width", "height", "fullscreen", "renderer"); the messages for the arguments it
  // could not use, in order.
  static std::vector<std::string> parseWindowAttributes(rt::Record& attributes,
                                                        const std::vector<std::string>& args);
  static std::vector<std::string> parseWindowAttributes(rt::Record& attributes) {
    return parseWindowAttributes(attributes, arguments());
  }
  // The screen mode the start named (--fullscreen: true, --windowed: false); none when neither.
  static std::optional<bool> fullscreenAsked();
};

}  // namespace keel
