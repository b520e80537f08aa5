/*
 * Keeps one process-wide argument list and reads options from it on demand. `set` or
 * `setArguments` has to run first, or the queries see an empty list. No result is cached: `debug`,
 * `help` and `parseWindowAttributes` scan the list they are given on each call, and
 * `fullscreenAsked` runs that same parser on a throwaway record.
 */
#include "keel/CommandLine.h"

#include <algorithm>
#include <charconv>

#include "runtime/ClassBuilder.h"

namespace keel {

namespace {
// Built on first use, so static initialisation order does not matter. `arguments()` returns a
// reference to this very list, so a later `setArguments` changes what its holders see.
std::vector<std::string>& stored() {
  static std::vector<std::string> args;
  return args;
}

// A side of the window: a plain decimal number in range, nothing else.
bool windowSide(const std::string& text, int32_t& out) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  // Parsing stops at the first character that is no digit: "640px" leaves `p` short of `end`,
  // "99999999999" sets `ec`, and "0" fails the range. `out` is written only on success.
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || v < 1 || v > CommandLine::kMaxWindowSide) return false;
  out = v;
  return true;
}
}  // namespace

void CommandLine::set(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Index 0 is the program's name; a null `argv` gives an empty list.
  for (int i = 1; i < argc && argv; ++i)
    if (argv[i]) args.emplace_back(argv[i]);
  setArguments(std::move(args));
}

void CommandLine::setArguments(std::vector<std::string> args) { stored() = std::move(args); }

const std::vector<std::string>& CommandLine::arguments() { return stored(); }

bool CommandLine::debug(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--debug") != args.end();
}

bool CommandLine::help(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::string CommandLine::usage() {
  return "Usage: gloomtale [options]\n"
         "\n"
         "Starts Bravioland: Gloomtale from its game folder (the program's own).\n"
         "\n"
         "Options:\n"
         "  --width=N, --height=N   the size the window opens at, in pixels (1 to 16384)\n"
         "  --fullscreen            start in full screen (--windowed: in a window)\n"
         "  --blit                  draw on the CPU, without OpenGL\n"
         "  --debug                 a developer start: F2, ` or \\ shows the debugger\n"
         "                          overlay (console, watch, bitmap log)\n"
         "  -h, --help              this text\n";
}

std::vector<std::string> CommandLine::parseWindowAttributes(rt::Record& attributes,
                                                            const std::vector<std::string>& args) {
  std::vector<std::string> messages;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--fullscreen" || arg == "--windowed") {
      // A later flag overwrites an earlier one, so "--fullscreen --windowed" ends as false.
      attributes.set("fullscreen", rt::Value(arg == "--fullscreen"));
      continue;
    }
    if (arg == "--debug" || arg == "--help" || arg == "-h") continue;  // no window attribute: see debug(), help()
    if (arg == "--blit") {
      attributes.set("renderer", rt::Value("blit"));
      continue;
    }
    std::string name = arg, value;
    bool hasValue = false;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    if (name != "--width" && name != "--height") {
      messages.push_back("Unknown option \"" + arg +
                         "\" ignored (the game knows --width=N, --height=N, --fullscreen, --windowed, --blit, --debug and --help)");
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        messages.push_back(name + " needs a number of pixels");
        continue;
      }
      // For "--width 640" this takes the next argument and steps past it, so 640 is not then
      // reported as an unknown option.
      value = args[++i];
    }
    int32_t side = 0;
    if (!windowSide(value, side)) {
      messages.push_back(name + " wants a whole number of pixels from 1 to " + std::to_string(kMaxWindowSide) +
                         ", not \"" + value + "\"; ignored");
      continue;
    }
    // Dropping the two dashes gives the attribute's key: "--width" sets "width".
    attributes.set(name.substr(2), rt::Value(side));
  }
  return messages;
}

std::optional<bool> CommandLine::fullscreenAsked() {
  auto asked = rt::make<rt::Record>();
  parseWindowAttributes(*asked);
  // The record started empty, so a missing key means neither flag was given, as distinct from the
  // false that --windowed stores. The parser's messages are dropped here.
  if (!asked->has("fullscreen")) return std::nullopt;
  return asked->get("fullscreen").toBool();
}

}  // namespace keel

using keel::CommandLine;

RT_STATIC_REFLECT(CommandLine, "keel.CommandLine") {
  c.staticProperty("arguments", [] { return CommandLine::arguments(); }, nullptr)
      .staticProperty("debug", [] { return CommandLine::debug(); }, nullptr);
}
