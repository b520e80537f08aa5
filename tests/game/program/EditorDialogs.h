// What the editors' runs of the real program share: the week editor's page
// told from a frame, a stub zenity first on the program's PATH that answers
// file dialogs (handing a dialog without an answer to the real one), the
// real save dialog driven by typing the path, and waits for files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/KeyPipe.h"
#include "tests/game/program/ProgramDriver.h"

namespace pxprogram {

inline bool weekPage(const Frame& f) { return f.countNear(0xF9CF51, 12, 0, 60, 1280, 440) > 100000; }

// A tab of the portrait editor's main panel clicked; the frame once the
// panel below the tabs shows its page.
inline Frame tabShown(Program& p, const int (&tab)[2]) {
  const Frame before = p.grab();
  p.click(tab[0], tab[1]);
  return waitFor(p, [&](const Frame& f) { return f.changedIn(before, 1000, 445, 1280, 700) > 0.05; });
}

// A button clicked whose act replaces unsaved edits (a load): the question
// it asks first is waited for and answered OK, and its going waited for. The
// question is told by its white words (its panel is near the grey of some
// editors' backgrounds).
inline void clickAndAgree(Program& p, int x, int y) {
  auto words = [](const Frame& f) { return f.countNear(0xFFFFFF, 40, 520, 335, 760, 380); };
  const size_t before = words(p.grab());
  p.click(x, y);
  const Frame asked = waitFor(p, [&](const Frame& f) { return words(f) > before + 300; });
  EXPECT_GT(words(asked), before + 300) << "no question before the load";
  p.click(586, 413);  // the question's OK
  waitFor(p, [&](const Frame& f) { return words(f) < before + 150; });
}

struct Dialogs {
  fs::path dir;
  // The next dialog chooses this file.
  void answer(const fs::path& file) const { std::ofstream(dir / "answer") << file.string() << "\n"; }
  // The next dialog is cancelled.
  void cancelNext() const { std::ofstream(dir / "cancel") << "\n"; }
  bool answered() const { return !fs::exists(dir / "answer") && !fs::exists(dir / "cancel"); }
  // What the dialogs were called with so far, one argument a line.
  std::string args() const { return readFile(dir / "args"); }
  // Writes the stub zenity, which hands a dialog without an answer to the
  // real one; the PATH that finds it first.
  std::string stub(const std::string& real) const {
    {
      std::ofstream out(dir / "zenity");
      out << "#!/bin/sh\n"
          << "d='" << dir.string() << "'\n"
          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/args\"\n"
          << "if [ -f \"$d/cancel\" ]; then rm -f \"$d/cancel\"; exit 1; fi\n"
          << "if [ -f \"$d/answer\" ]; then cat \"$d/answer\"; rm -f \"$d/answer\"; exit 0; fi\n"
          << "exec '" << real.substr(0, real.find('\n')) << "' \"$@\"\n";
    }
    fs::permissions(dir / "zenity", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return dir.string() + ":" + (path ? path : "/usr/bin:/bin");
  }
};

// The first mod of a game folder by name (a folder of mods/ with its pack
// file), which the editors' hub starts on; empty when there is none.
inline std::string firstMod(const fs::path& game) {
  std::string mod;
  for (const fs::directory_entry& e : fs::directory_iterator(game / "mods"))
    if (fs::exists(e.path() / "pack.json") && (mod.empty() || e.path().filename().string() < mod))
      mod = e.path().filename().string();
  return mod;
}

// Whether the file is there with something in it, once it is (or the limit passed).
inline bool waitForFile(const fs::path& p) {
  return waitUntil([&] {
    std::error_code ec;
    return fs::file_size(p, ec) > 0 && !ec;
  });
}

// The real zenity's window once it shows (the largest of its windows).
inline std::string zenityWindow() {
  std::string found;
  waitUntil([&] {
    const std::string ids = run("xdotool search --class zenity 2>/dev/null");
    std::istringstream in(ids);
    for (std::string id; std::getline(in, id);) {
      const std::string geo = run("xdotool getwindowgeometry " + id + " 2>/dev/null");
      const size_t at = geo.find("Geometry: ");
      if (at != std::string::npos && std::stoi(geo.substr(at + 10)) > 300) {
        found = id;
        return true;
      }
    }
    return false;
  });
  return found;
}

// Waits for a window of the display to be drawn and at rest: its picture
// (grabbed from the display) not of one colour, and the same in two grabs
// in a row. A dialog at rest has its widgets mapped and takes keys, and one
// that completes a typed name has shown what it completes.
inline bool windowAtRest(const std::string& id) {
  std::string display;
  if (const char* d = std::getenv("DISPLAY")) display = d;
  const fs::path grab = fs::temp_directory_path() / ("window-" + std::to_string(getpid()) + ".gray");
  std::string last;
  const bool rest = waitUntil([&] {
    int x = 0, y = 0, w = 0, h = 0;
    std::istringstream in(run("xdotool getwindowgeometry --shell " + id + " 2>/dev/null"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
      if (line.rfind("WIDTH=", 0) == 0) w = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) h = std::stoi(line.substr(7));
    }
    if (w <= 0 || h <= 0) return false;
    run("ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size " + std::to_string(w) + "x" + std::to_string(h) +
        " -i " + display + "+" + std::to_string(x) + "," + std::to_string(y) + " -frames:v 1 -f rawvideo -pix_fmt gray " +
        grab.string() + " 2>&1");
    const std::string now = readFile(grab);
    const bool drawn = !now.empty() && now.find_first_not_of(now[0]) != std::string::npos;
    const bool still = drawn && now == last;
    last = now;
    return still;
  });
  fs::remove(grab);
  return rest;
}

// A run of the program whose file dialogs the stub answers first (handing
// the rest to the real zenity), with a folder `files` for the chosen files.
struct StubbedRun {
  explicit StubbedRun(const std::string& name)
      : real(run("command -v zenity")), launch(real.empty() ? Launch{} : prepare(name)) {
    whyNot = real.empty() ? "needs zenity" : launch.whyNot;
    if (!whyNot.empty()) return;
    leftovers.emplace(launch.tmp);
    files = launch.tmp / "files";
    dialogs.dir = launch.tmp / "bin";
    fs::create_directories(files);
    fs::create_directories(dialogs.dir);
    const std::string programPath = dialogs.stub(real);
    program.emplace(launch.binary, launch.game, launch.tmp, launch.display, std::vector<std::string>{}, fs::path{},
                    std::vector<std::pair<std::string, std::string>>{{"PATH", programPath}});
  }
  std::string real;
  Launch launch;
  std::string whyNot;
  fs::path files;
  Dialogs dialogs;
  std::optional<Leftovers> leftovers;
  std::optional<Program> program;
};



// The real save dialog, once it shows, given the path typed into GTK's name
// field; true when the file is then written.
inline ::testing::AssertionResult saveThroughRealDialog(const fs::path& file) {
  const std::string dialog = zenityWindow();
  if (dialog.empty()) return ::testing::AssertionFailure() << "no save dialog";
  // On a loaded machine the dialog's name field takes a while to be ready
  // for keys: the dialog drawn and at rest first, and again once the typed
  // path (and what it completes) shows.
  if (!windowAtRest(dialog)) return ::testing::AssertionFailure() << "the save dialog never came to rest";
  pxtest::xdo("windowfocus " + dialog);
  pxtest::xdo("key ctrl+a");
  pxtest::xdo("type --delay 15 '" + file.string() + "'");
  windowAtRest(dialog);
  pxtest::xdo("key Return");
  if (!waitForFile(file)) return ::testing::AssertionFailure() << "the real dialog wrote nothing";
  return ::testing::AssertionSuccess();
}

// Enter twice in the note splash editor, which saves on a second Enter
// within half a second of its own time: the second goes once a frame shows
// the first one's prompt ("Press ENTER again to save."), as two taps within
// one busy frame count as one press, and at once then: the frames come from
// one capture and both taps through one xdotool, with no process to start in
// between. The status line is waited on to be empty first, so that an earlier
// message is no prompt. Whether the prompt came.
inline bool enterTwiceOnce(Program& p) {
  const auto status = [](const Frame& f) { return f.countNear(0xFFFFFF, 40, 0, 340, 1280, 366); };
  waitFor(p, [&](const Frame& f) { return status(f) < 10; });
  pxtest::KeyPipe keys;
  if (!keys) return false;
  keys.send("windowfocus " + p.window());
  const auto tap = [&] {
    keys.send("keydown Return");
    keys.send("sleep 0.1");
    keys.send("keyup Return");
  };
  bool pressed = false;
  return p.watch(10, true, [&](const Frame& f) {
    if (!pressed) {
      tap();
      pressed = true;
    } else if (status(f) > 40) {
      tap();
      return true;
    }
    return false;
  });
}

// The same until `saved` holds: on a machine so busy that the second Enter
// came after the editor's half second, that Enter was only a new first one,
// whose prompt is let go out before the pair is pressed again. Whether the
// save came.
inline bool enterTwice(Program& p, const std::function<bool()>& saved) {
  const auto status = [](const Frame& f) { return f.countNear(0xFFFFFF, 40, 0, 340, 1280, 366); };
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!enterTwiceOnce(p)) return false;
    p.watch(10, false, [&](const Frame& f) { return saved() || status(f) < 10; });
    if (saved()) return true;
  }
  return saved();
}
inline bool enterTwice(Program& p) { return enterTwiceOnce(p); }

// In the menu character editor: Shift+Left, Right and Down, which move its offset from [0, 0] to [9, -1].
inline void nudgeMenuCharacter(Program& p) {
  pxtest::xdo("keydown Shift_L");
  p.key("Left");
  pxtest::xdo("keyup Shift_L");
  p.key("Right");
  p.key("Down");
}

}  // namespace pxprogram
