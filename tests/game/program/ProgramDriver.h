// Drives the real program binary on a private X display: it starts in a
// game folder of its own (the generated assets linked in, the mods copied so
// that the test may change them) with its own save and config folders, takes
// real key events through xdotool, and is watched through its frames (grabbed
// from the display with ffmpeg), its sound (OpenAL Soft's wave writer), its
// journal (standard output and error) and the files it leaves. Each step
// waits for the state it needs (the frame that shows it, the journal line,
// the file written) with the one generous limit kPatience: a slow machine
// makes a run slower, never red.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Patience.h"
#include "support/PrivateDisplay.h"

namespace pxprogram {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Journal lines that mark where the program is: a play state built (its
// song's tempo map), a free-play song ended, a screen (a state) drawn for the
// first time (the journal's own line, which the driver turns on).
inline const std::string kPlayStateBuilt = "new BPM map";
inline const std::string kSongOverToFreeplay = "WENT BACK TO FREEPLAY";
inline const std::string kStateShown = "shown: state=";

inline std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How long a key or a button stays down, or up before the next press:
// input timing only. Nothing here waits for the program by the clock; the
// waits below look at what it shows (a frame, the journal, a file).
inline void hold(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000))); }
// The gap between two looks of a wait (each wait ends on what it looks for).
inline void lookAgainAfter(double seconds) { hold(seconds); }

using pxtest::kPatience;
inline Clock::time_point patienceEnds() { return Clock::now() + std::chrono::seconds(int(kPatience)); }

// One frame of the window, as RGB bytes.
struct Frame {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool ok() const { return w > 0 && rgb.size() == size_t(w) * size_t(h) * 3; }
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
  // Share of pixels whose brightest channel is below 40, in the whole frame
  // or in the rectangle from (x0, y0) up to (x1, y1).
  double darkShare() const { return darkShareIn(0, 0, w, h); }
  double darkShareIn(int x0, int y0, int x1, int y1) const {
    size_t dark = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all) {
        const unsigned char* p = at(x, y);
        dark += std::max({p[0], p[1], p[2]}) < 40;
      }
    return all ? double(dark) / double(all) : 0;
  }
  // Share of pixels brighter than 200 in every channel.
  double whiteShare() const {
    size_t white = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) white += std::min({rgb[i], rgb[i + 1], rgb[i + 2]}) > 200;
    return double(white) / double(rgb.size() / 3);
  }
  // Share of pixels that differ from another frame by more than 30 in a
  // channel, in the whole frame or in a rectangle.
  double changedFrom(const Frame& o) const { return changedIn(o, 0, 0, w, h); }
  double changedIn(const Frame& o, int x0, int y0, int x1, int y1) const {
    if (!ok() || !o.ok() || o.w != w || o.h != h) return 1;
    size_t changed = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all) {
        const unsigned char *a = at(x, y), *b = o.at(x, y);
        changed += std::abs(a[0] - b[0]) > 30 || std::abs(a[1] - b[1]) > 30 || std::abs(a[2] - b[2]) > 30;
      }
    return all ? double(changed) / double(all) : 1;
  }
  // Pixels in the rectangle within `tolerance` of the colour 0xRRGGBB in every channel.
  size_t countNear(uint32_t colour, int tolerance, int x0, int y0, int x1, int y1) const {
    const int c[3] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = at(x, y);
        n += std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance && std::abs(p[2] - c[2]) <= tolerance;
      }
    return n;
  }
};

class Program {
 public:
  // The program runs on the game folder `gameDir` (given through PX_GAME_DIR),
  // or, when that is empty, on its own folder, from the working folder
  // `workDir` (the game folder when empty), with the arguments `args`; `env`
  // is set last, over the driver's own settings (say, another audio driver).
  // The journal goes to `journal` in the temporary folder (a later run may keep the earlier one's).
  Program(const fs::path& binary, const fs::path& gameDir, const fs::path& tmp, const std::string& display,
          const std::vector<std::string>& args = {}, const fs::path& workDir = {},
          const std::vector<std::pair<std::string, std::string>>& env = {},
          const std::string& journal = "program.log")
      : display_(display), tmp_(tmp) {
    fs::create_directories(tmp / "data");
    fs::create_directories(tmp / "config");
    audio_ = tmp / "audio.wav";
    // 16-bit samples at a lower rate keep the file small on a shared disk.
    std::ofstream(tmp / "config/alsoft.conf") << "[general]\nsample-type = int16\nfrequency = 22050\n\n[wave]\nfile = "
                                              << audio_.string() << "\n";
    log_ = tmp / journal;
    pid_ = fork();
    if (pid_ == 0) {
      if (display.empty()) {  // no display at all
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(v);
      } else {
        setenv("DISPLAY", display.c_str(), 1);
      }
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      setenv("PX_HEADLESS", "1", 1);  // an error box would wait for a click forever
      setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
      setenv("ALSOFT_DRIVERS", "wave", 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      setenv("PX_MEMORY_JOURNAL", "1", 1);  // the journal's lines for each screen shown
      if (gameDir.empty()) unsetenv("PX_GAME_DIR");
      else setenv("PX_GAME_DIR", gameDir.c_str(), 1);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      if (chdir((workDir.empty() ? gameDir : workDir).c_str()) != 0) _exit(126);
      FILE* out = freopen(log_.c_str(), "w", stdout);
      if (!out) _exit(126);
      dup2(fileno(stdout), 2);
      std::vector<char*> argv{const_cast<char*>(binary.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The window's id and position, once it shows; false when the program
  // ended first or no window came.
  bool findWindow() {
    const auto until = patienceEnds();
    while (Clock::now() < until && running()) {
      std::string id = run("xdotool search --name 'Bravioland' 2>/dev/null | head -n1");
      if (!id.empty() && id.back() == '\n') id.pop_back();
      if (!id.empty()) {
        std::string geo = run("xdotool getwindowgeometry --shell " + id);
        std::istringstream in(geo);
        for (std::string line; std::getline(in, line);) {
          if (line.rfind("X=", 0) == 0) x_ = std::stoi(line.substr(2));
          if (line.rfind("Y=", 0) == 0) y_ = std::stoi(line.substr(2));
          if (line.rfind("WIDTH=", 0) == 0) width_ = std::stoi(line.substr(6));
          if (line.rfind("HEIGHT=", 0) == 0) height_ = std::stoi(line.substr(7));
        }
        window_ = id;
        pxtest::xdo("mousemove 5 5");
        pxtest::xdo("windowfocus " + id);
        return true;
      }
      lookAgainAfter(0.2);
    }
    return false;
  }
  // A key held for a tenth of a second, so that a frame sees it go down.
  void key(const std::string& name) {
    pxtest::xdo("windowfocus " + window_);
    pxtest::xdo("keydown " + name);
    hold(0.1);
    pxtest::xdo("keyup " + name);
    hold(0.05);
  }
  // A left click at a point of the window, the pointer moved there first;
  // the button held long enough for a busy program's frames to see it go
  // down and then up (a tap within one frame counts too: ProgramQuickClicks).
  void click(int x, int y) {
    pxtest::xdo("mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y));
    hold(0.15);
    pxtest::xdo("mousedown 1");
    hold(0.25);
    pxtest::xdo("mouseup 1");
    hold(0.1);
  }
  // The pointer moved to a point of the window (or beyond its edges).
  void moveTo(int x, int y) {
    pxtest::xdo("mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y));
    hold(0.1);
  }
  // A mouse button (the left one unless told) pressed, or released, where
  // the pointer is; held a moment, so that a frame sees it before the
  // pointer moves on.
  void buttonDown(int button = 1) {
    pxtest::xdo("mousedown " + std::to_string(button));
    hold(0.1);
  }
  void buttonUp(int button = 1) {
    pxtest::xdo("mouseup " + std::to_string(button));
    hold(0.1);
  }
  // The wheel turned `clicks` steps towards the user, where the pointer is;
  // the steps apart, so that each comes in a frame of its own.
  void wheel(int clicks) {
    for (int i = 0; i < clicks; ++i) {
      pxtest::xdo("click 5");
      hold(0.1);
    }
  }
  // The left button pressed at one point of the window, the pointer moved in
  // steps to another and released there.
  void drag(int x0, int y0, int x1, int y1, int steps = 6) {
    moveTo(x0, y0);
    buttonDown();
    for (int i = 1; i <= steps; ++i) moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    buttonUp();
  }
  // Text typed into the window, a character every `delay` milliseconds.
  void type(const std::string& text, int delay = 40) {
    pxtest::xdo("windowfocus " + window_);
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    pxtest::xdo("type --delay " + std::to_string(delay) + " " + quoted + "'");
    hold(0.2);
  }
  Frame grab(const std::string& keep = "") {
    Frame f;
    const fs::path raw = tmp_ / "frame.rgb";
    const std::string input = display_ + "+" + std::to_string(x_) + "," + std::to_string(y_);
    run("ffmpeg -loglevel error -y -f x11grab -video_size 1280x720 -i " + input +
        " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + raw.string() + " 2>&1");
    std::ifstream in(raw, std::ios::binary);
    f.rgb.assign(std::istreambuf_iterator<char>(in), {});
    f.w = 1280;
    f.h = 720;
    if (!keep.empty()) keepAsPng(raw, f, keep);
    return f;
  }
  // A small copy of a frame (half the window's size, 256 colours) kept at `path`.
  void keep(const Frame& f, const std::string& path) const {
    const fs::path raw = tmp_ / "kept.rgb";
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(f.rgb.data()), std::streamsize(f.rgb.size()));
    keepAsPng(raw, f, path);
    fs::remove(raw);
  }
  // Frames for `seconds` at `fps` from one capture, at half size unless
  // `full`; read from ffmpeg's output as it comes, so no big file is left.
  std::vector<Frame> capture(double seconds, int fps, bool full = false) {
    std::vector<Frame> frames;
    stream(seconds, fps, full, [&](Frame& f) {
      frames.push_back(std::move(f));
      return false;
    });
    return frames;
  }
  // Frames from one capture at `fps`, handed to `seen` as they come until it
  // returns true; whether it did before the limit passed. One capture keeps
  // frames a fraction of a second apart, where one grab after another is
  // spaced by the grabber's start, a second or more on a loaded machine.
  template <class Seen>
  bool watch(int fps, bool full, Seen seen) {
    return stream(kPatience, fps, full, [&](Frame& f) { return seen(f); });
  }
  // The journal so far: what the program wrote on its standard output and error.
  std::string log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }
  size_t logCount(const std::string& text) const {
    const std::string all = log();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
    return n;
  }
  // Waits for the journal to hold `text` `times` times; true when it does.
  bool waitForLog(const std::string& text, size_t times = 1) { return !waitForAny({text}, times).empty(); }
  // Waits for one of the texts to be in the journal `times` times; the one
  // found, or empty when none is (the program ended, or the limit passed).
  std::string waitForAny(const std::vector<std::string>& texts, size_t times = 1) {
    const auto until = patienceEnds();
    for (;;) {
      for (const std::string& t : texts)
        if (logCount(t) >= times) return t;
      if (Clock::now() >= until || !running()) return {};
      lookAgainAfter(0.2);
    }
  }
  const std::string& window() const { return window_; }
  // The window's size when it was found.
  int width() const { return width_; }
  int height() const { return height_; }
  // The sound output so far: the mixer writes a wave file whose sizes it
  // fills in only when it closes, so the samples are read as far as they go.
  struct Samples {
    int channels = 0, rate = 0, bits = 0;
    bool isFloat = false;
    std::vector<char> bytes;  // the sample data
    double seconds() const { return rate && channels && bits ? double(bytes.size()) / (rate * channels * bits / 8) : 0; }
    // Root mean square of the samples from second `from` up to second `to`, full scale 1.
    double rms(double from, double to) const {
      const size_t step = size_t(bits / 8), frame = step * size_t(channels);
      if (!frame || (bits != 16 && bits != 32) || to <= from) return 0;
      const size_t end = std::min(bytes.size(), size_t(to * rate) * frame);
      double sum = 0;
      size_t n = 0;
      for (size_t at = size_t(from * rate) * frame; at + step <= end; at += step, ++n) {
        double v;
        if (isFloat && bits == 32) {
          float f;
          std::memcpy(&f, &bytes[at], 4);
          v = f;
        } else if (bits == 16) {
          int16_t i;
          std::memcpy(&i, &bytes[at], 2);
          v = i / 32768.0;
        } else {
          int32_t i;
          std::memcpy(&i, &bytes[at], 4);
          v = i / 2147483648.0;
        }
        sum += v * v;
      }
      return n ? std::sqrt(sum / double(n)) : 0;
    }
  };
  Samples audio() const {
    Samples out;
    std::ifstream in(audio_, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
    auto u16 = [&](size_t at) { return at + 2 <= file.size() ? uint16_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8) : 0; };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    for (size_t at = 12; at + 8 <= file.size();) {
      const std::string id(&file[at], 4);
      const uint32_t size = u32(at + 4);
      if (id == "fmt ") {
        const uint16_t tag = u16(at + 8);
        out.channels = u16(at + 10);
        out.rate = int(u32(at + 12));
        out.bits = u16(at + 22);
        // Plain float, or the extensible form whose sub-format starts with the tag.
        out.isFloat = tag == 3 || (tag == 0xFFFE && u16(at + 32) == 3);
      } else if (id == "data") {
        out.bytes.assign(file.begin() + long(at + 8), file.end());
        break;
      }
      at += 8 + size + (size & 1);
    }
    return out;
  }
  // The exit code, once the program has ended within `seconds`; -1 when it
  // is still running then or was ended by a signal. Asked again after the
  // end, it gives the same code.
  int waitExit(double seconds = kPatience) {
    const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (running()) {
      if (Clock::now() >= until) return -1;
      lookAgainAfter(0.1);
    }
    return exitCode_;
  }
  pid_t pid() const { return pid_; }
  bool running() {
    int status = 0;
    if (exited_) return false;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return !exited_;
  }

 private:
  // Runs one capture of `seconds` at `fps` and hands each frame to `each`
  // until it returns true (then the capture ends at its next write).
  template <class Each>
  bool stream(double seconds, int fps, bool full, Each each) {
    const std::string input = display_ + "+" + std::to_string(x_) + "," + std::to_string(y_);
    const int w = full ? 1280 : 640, h = full ? 720 : 360;
    const std::string cmd = "ffmpeg -loglevel error -y -f x11grab -framerate " + std::to_string(fps) +
                            " -video_size 1280x720 -i " + input + " -t " + std::to_string(seconds) + " -vf scale=" +
                            std::to_string(w) + ":" + std::to_string(h) + " -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    // The capture's end of the pipe may be closed first: a write there must fail, not end the test.
    signal(SIGPIPE, SIG_IGN);
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return false;
    const size_t size = size_t(w) * size_t(h) * 3;
    bool done = false;
    while (!done) {
      Frame f;
      f.w = w;
      f.h = h;
      f.rgb.resize(size);
      if (std::fread(f.rgb.data(), 1, size, pipe) != size) break;
      done = each(f);
    }
    pclose(pipe);
    return done;
  }
  static void keepAsPng(const fs::path& raw, const Frame& f, const std::string& keep) {
    fs::create_directories(fs::path(keep).parent_path());
    run("ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb24 -video_size " + std::to_string(f.w) + "x" +
        std::to_string(f.h) + " -i " + raw.string() +
        " -vf 'scale=640:360,split[a][b];[a]palettegen[p];[b][p]paletteuse' -frames:v 1 " + keep + " 2>&1");
  }
  std::string display_, window_;
  fs::path tmp_, audio_, log_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
};

// Taps the four arrows (or the keys given), all together, over and over
// through one xdotool process fed on its standard input, until it goes; all
// keys up at the end. The window gets the focus back on every tap: a window
// that lost it pauses the song.
class Drummer {
 public:
  explicit Drummer(std::string window, std::string keys = "Left Down Up Right")
      : down_("keydown " + keys), up_("keyup " + keys), focus_("windowfocus " + window) {}
  bool start() {
    // xdotool ends when the window is gone (the program ended): writing to
    // it then must fail, not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    pipe_ = popen("xdotool - >/dev/null 2>&1", "w");
    if (!pipe_) return false;
    thread_ = std::thread([this] {
      while (!stop_) {
        send(focus_);
        send(down_);
        hold(0.13);
        send(up_);
        hold(0.07);
      }
    });
    return true;
  }
  ~Drummer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (pipe_) pclose(pipe_);
  }

 private:
  void send(const std::string& line) {
    std::fputs(line.c_str(), pipe_);
    std::fputc('\n', pipe_);
    std::fflush(pipe_);
  }
  const std::string down_, up_, focus_;
  FILE* pipe_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Waits for a frame that meets the test; the last frame grabbed (the one
// that met it, or the last before the program ended or the limit passed).
// A shorter limit is only for a step that sends its input again when no
// frame shows it (a click lost in a busy frame), never for a state to come.
template <class Test>
Frame waitFor(Program& p, Test test, double seconds = kPatience) {
  const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  Frame f;
  do {
    f = p.grab();
    if (f.ok() && test(f)) return f;
    lookAgainAfter(0.15);
  } while (Clock::now() < until && p.running());
  return f;
}

// Waits for a frame that meets the test and holds still: the frame grabbed
// after it meets it too and differs from it in at most `share` of its pixels
// (a fade or a wipe is over); that later frame. A screen at rest changes in
// a few hundredths of its pixels between two grabs (the title's dancer, the
// selected menu row), a wipe or a fade in most of them.
template <class Test>
Frame waitForStill(Program& p, Test test, double share = 0.1) {
  Frame before;
  bool met = false;  // whether the frame grabbed last (`before`) met the test
  double moved = 1;
  const Frame last = waitFor(p, [&](const Frame& f) {
    const bool was = met;
    met = test(f);
    moved = f.changedFrom(before);
    before = f;
    return was && met && moved <= share;
  });
  if (!(met && moved <= share))  // a step that waited out the limit says what it missed
    std::fprintf(stderr, "no still frame: test %s, %.3f of the pixels moved between the last two grabs (%.3f allowed)\n",
                 met ? "met" : "not met", moved, share);
  return last;
}

// Waits for the rectangle from (x0, y0) up to (x1, y1) to hold still: a
// frame that meets the test, alike in the rectangle (at most `share` of its
// pixels changed) to the frame grabbed before it (a text typed out, a list
// scrolled to its place); that frame.
template <class Test>
Frame waitForStillIn(Program& p, int x0, int y0, int x1, int y1, Test test, double share = 0.002) {
  Frame last = p.grab();
  return waitFor(p, [&](const Frame& f) {
    const bool still = f.changedIn(last, x0, y0, x1, y1) <= share;
    last = f;
    return still && test(f);
  });
}

// Whether `done` holds, once it does (or the limit passed).
template <class Done>
bool waitUntil(Done done) {
  for (const auto until = patienceEnds(); Clock::now() < until; lookAgainAfter(0.2))
    if (done()) return true;
  return done();
}

// The text of a file once it holds what `test` wants (or the limit passed).
// A shorter limit is only for a step that sends its input again.
template <class Test>
std::string waitForFile(const fs::path& file, Test test, double seconds = kPatience) {
  const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  std::string text = readFile(file);
  while (!test(text) && Clock::now() < until) {
    lookAgainAfter(0.3);
    text = readFile(file);
  }
  return text;
}

// The text of a file once it is `expected` (or what it holds when the limit
// passed): a file written in steps is read when it is whole.
inline std::string waitForText(const fs::path& file, const std::string& expected) {
  return waitForFile(file, [&](const std::string& t) { return t == expected; });
}

// A song's score in the save store `store` (the game's bravio.sol), or -1 when it has none.
inline long savedScore(const fs::path& store, const std::string& song) {
  std::smatch m;
  const std::string text = readFile(store);
  return std::regex_search(text, m, std::regex("songScores.*" + song + "i([0-9]+)")) ? std::stol(m[1]) : -1L;
}

// Presses `key` to leave the screen of frame `from` and waits for the new
// screen at rest: shown (the journal says so), well apart from it, not the
// black between two screens, and still (the way in is over, so it takes
// keys); its frame (a small copy kept at `keep` when given). The journal
// comes first: on a busy machine a frame may stay on screen for longer than
// two grabs, and the old screen's way out then looks still too.
inline Frame pressForNewScreen(Program& p, const std::string& key, const Frame& from, const std::string& keep = "") {
  const size_t shown = p.logCount(kStateShown);
  p.key(key);
  p.waitForLog(kStateShown, shown + 1);
  const Frame to = waitForStill(p, [&](const Frame& f) { return f.changedFrom(from) > 0.3 && f.darkShare() < 0.95; });
  if (!keep.empty()) p.keep(to, keep);
  return to;
}

// From the start of the program to the title screen, settled; its frame.
// With `skipIntro` a key cuts the intro short.
inline Frame toTitle(Program& p, bool warning, bool skipIntro = false) {
  if (warning) {
    // The warning's text slides in; a key before it stands is not taken.
    const Frame shown =
        waitForStill(p, [](const Frame& f) { return f.darkShare() > 0.85 && f.whiteShare() > 0.005; }, 0.002);
    p.key("Return");
    waitFor(p, [&](const Frame& f) { return f.changedFrom(shown) > 0.002; });  // on its way out
  }
  // The intro's dark cover, then the title it lifts to (a window not drawn
  // yet may be light too), once its flash has faded.
  waitFor(p, [](const Frame& f) { return f.darkShare() > 0.8; });
  if (skipIntro) {
    // The intro takes keys once it has begun: its first words on the cover.
    waitFor(p, [](const Frame& f) { return f.darkShare() > 0.8 && f.whiteShare() > 0.002; });
    p.key("Return");
  }
  return waitForStill(p, [](const Frame& f) { return f.darkShare() < 0.5; });
}

// From the start of the program to the main menu; the main menu's frame.
inline Frame toMainMenu(Program& p, bool warning, bool skipIntro = false) {
  return pressForNewScreen(p, "Return", toTitle(p, warning, skipIntro));
}

// The story menu: the black bar on top (between the week score, right of the
// frame counter, and the week's title), the week's band with its characters
// below it, and the black lower part with the week titles and the tracks.
inline bool storyMenu(const Frame& f) {
  return f.darkShareIn(560, 10, 860, 50) > 0.95 && f.darkShareIn(0, 100, 1280, 400) < 0.3 &&
         f.darkShareIn(0, 470, 1280, 720) > 0.6;
}

// What a frame that is not the story menu shows in its three parts (for a failure's message).
inline std::string storyMenuParts(const Frame& f) {
  char out[160];
  std::snprintf(out, sizeof out, "dark shares: top bar %.3f (over 0.95), band %.3f (under 0.3), lower part %.3f (over 0.6)",
                f.darkShareIn(560, 10, 860, 50), f.darkShareIn(0, 100, 1280, 400), f.darkShareIn(0, 470, 1280, 720));
  return out;
}

// A key that moves the story menu's selection; the menu's frame once the
// week list below has moved on from `from` and stands still (it takes keys).
inline Frame storyMenuMoved(Program& p, const std::string& key, const Frame& from) {
  p.key(key);
  return waitForStill(p, [&](const Frame& f) { return storyMenu(f) && f.changedIn(from, 0, 470, 1280, 720) > 0.02; });
}

// What one run of the program needs: the binary, a game folder of its own in
// a temporary folder, and a private display. The game folder links the
// generated assets and copies the mods (the mods menu writes its list there,
// and a script reached through a link is refused).
struct Launch {
  fs::path binary, tmp, game, shots;
  std::string display;
  std::string whyNot;  // why the run cannot go; empty when it can
};

inline Launch prepare(const std::string& name) {
  Launch l;
  const fs::path built = PX_GAME_DIR;
  l.binary = built / "gloomtale";
  l.shots = built.parent_path() / "screens";
  if (!fs::exists(l.binary) || !fs::exists(built / "assets/shared/images/menuBG.png")) {
    l.whyNot = "no program or game folder";
    return l;
  }
  if (run("command -v ffmpeg").empty()) {
    l.whyNot = "needs ffmpeg";
    return l;
  }
  l.display = pxtest::PrivateDisplay::name();
  if (l.display.empty()) {
    l.whyNot = "needs Xvfb and xdotool";
    return l;
  }
  setenv("DISPLAY", l.display.c_str(), 1);  // for xdotool too
  l.tmp = fs::temp_directory_path() / ("gloomtale-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(l.tmp);
  l.game = l.tmp / "game";
  fs::create_directories(l.game / "mods");
  for (const fs::directory_entry& e : fs::directory_iterator(built)) {
    const std::string entry = e.path().filename().string();
    if (entry != "mods" && entry != "modsList.txt") fs::create_directory_symlink(e.path(), l.game / entry);
  }
  if (fs::is_directory(built / "mods"))
    for (const fs::directory_entry& e : fs::directory_iterator(built / "mods"))
      if (e.is_directory()) fs::copy(e.path(), l.game / "mods" / e.path().filename(), fs::copy_options::recursive);
  return l;
}

// From the title screen: press-start, free play, and its first song entered
// through the loading screen; false when no play state came.
inline bool titleToFirstFreeplaySong(Program& p) {
  const Frame title = waitForStill(p, [](const Frame& f) { return f.darkShare() < 0.5; });
  const Frame menu = pressForNewScreen(p, "Return", title);  // press-start
  p.key("Down");  // free play
  pressForNewScreen(p, "Return", menu);
  const size_t built = p.logCount(kPlayStateBuilt);
  p.key("Return");
  return p.waitForLog(kPlayStateBuilt, built + 1);
}

// The song on screen with the arrows drummed (its first frame with the
// receptors kept at `keep`), moving on, and over (back in free play); that
// first frame through `first`.
inline ::testing::AssertionResult drumSongToItsEnd(Program& p, const std::string& keep, Frame* first = nullptr) {
  Drummer drummer(p.window());
  if (!drummer.start()) return ::testing::AssertionFailure() << "no xdotool pipe";
  // The play state on screen: its grey receptors along the top.
  Frame a = waitFor(p, [](const Frame& f) { return f.countNear(0x8C8C8C, 12, 0, 10, 1280, 160) > 1000; });
  if (!keep.empty()) p.keep(a, keep);
  if (first) *first = a;
  if (!(waitFor(p, [&](const Frame& f) { return f.changedFrom(a) > 0.001; }).changedFrom(a) > 0.001))
    return ::testing::AssertionFailure() << "the song stood still";
  if (!p.waitForLog(kSongOverToFreeplay)) return ::testing::AssertionFailure() << "the song never ended\n" << p.log();
  return ::testing::AssertionSuccess();
}

// From free play back through the main menu and the title to the program's end.
inline void freeplayToTheEnd(Program& p) {
  // Free play, the main menu, the title: each Escape goes one screen back and
  // the title's ends the program. A screen still fading in on a loaded
  // machine lets an Escape pass unheard, so another follows until it ends.
  for (const auto until = patienceEnds(); p.running() && Clock::now() < until;) {
    p.key("Escape");
    p.waitExit(2.5);
  }
}

// Clears the run's temporary folder up as the test ends, however it ends:
// all of it after a pass; after a failure only the big sound and capture
// files, keeping the journal, the save store and the frames to look at.
class Leftovers {
 public:
  explicit Leftovers(fs::path tmp) : tmp_(std::move(tmp)) {}
  Leftovers(const Leftovers&) = delete;
  Leftovers& operator=(const Leftovers&) = delete;
  ~Leftovers() {
    std::error_code ec;
    if (tmp_.empty()) return;
    if (!::testing::Test::HasFailure()) {
      fs::remove_all(tmp_, ec);
      return;
    }
    for (const char* big : {"audio.wav", "frame.rgb"}) fs::remove(tmp_ / big, ec);
  }

 private:
  fs::path tmp_;
};

}  // namespace pxprogram
