// The real program binary on a private X display, driven with real key
// events: the flashing-lights warning, the title intro beat by beat,
// press-start, the main menu, story mode (a difficulty change), free play (a
// difficulty change, the preview heard, a song played to its end), the way back, and
// the attract video when the title music ends a loop; the score in the save
// store, and a second start that finds the warning answered. Frames are grabbed
// from the display; small copies (half size, 256 colours) land in
// <build>/screens/ for the docs.
// Every wait is bounded by wall-clock time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/PrivateDisplay.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000))); }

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
  // Share of pixels that differ from another frame by more than 30 in a channel.
  double changedFrom(const Frame& o) const {
    if (!ok() || !o.ok() || o.rgb.size() != rgb.size()) return 1;
    size_t changed = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      changed += std::abs(rgb[i] - o.rgb[i]) > 30 || std::abs(rgb[i + 1] - o.rgb[i + 1]) > 30 ||
                 std::abs(rgb[i + 2] - o.rgb[i + 2]) > 30;
    return double(changed) / double(rgb.size() / 3);
  }
};

class Program {
 public:
  Program(const fs::path& binary, const fs::path& gameDir, const fs::path& tmp, const std::string& display)
      : display_(display), tmp_(tmp) {
    fs::create_directories(tmp / "data");
    fs::create_directories(tmp / "config");
    audio_ = tmp / "audio.wav";
    std::ofstream(tmp / "config/alsoft.conf") << "[wave]\nfile = " << audio_.string() << "\n";
    log_ = tmp / "program.log";
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
      setenv("ALSOFT_DRIVERS", "wave", 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      if (chdir(gameDir.c_str()) != 0) _exit(126);
      FILE* out = freopen(log_.c_str(), "w", stdout);
      if (!out) _exit(126);
      dup2(fileno(stdout), 2);
      execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The window's id and position, waiting for it at most `seconds`.
  bool findWindow(double seconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (Clock::now() < until) {
      std::string id = run("xdotool search --name 'Bravioland' 2>/dev/null | head -n1");
      if (!id.empty() && id.back() == '\n') id.pop_back();
      if (!id.empty()) {
        std::string geo = run("xdotool getwindowgeometry --shell " + id);
        std::istringstream in(geo);
        for (std::string line; std::getline(in, line);) {
          if (line.rfind("X=", 0) == 0) x_ = std::stoi(line.substr(2));
          if (line.rfind("Y=", 0) == 0) y_ = std::stoi(line.substr(2));
        }
        window_ = id;
        pxtest::xdo("mousemove 5 5");
        pxtest::xdo("windowfocus " + id);
        return true;
      }
      pause(0.2);
    }
    return false;
  }
  // A key held for a tenth of a second, so that a frame sees it go down.
  void key(const std::string& name) {
    pxtest::xdo("windowfocus " + window_);
    pxtest::xdo("keydown " + name);
    pause(0.1);
    pxtest::xdo("keyup " + name);
    pause(0.05);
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
    if (!keep.empty()) {
      fs::create_directories(fs::path(keep).parent_path());
      run("ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb24 -video_size 1280x720 -i " + raw.string() +
          " -vf 'scale=640:360,split[a][b];[a]palettegen[p];[b][p]paletteuse' -frames:v 1 " + keep + " 2>&1");
    }
    return f;
  }
  // Frames for `seconds` at `fps` from one capture, at half size.
  std::vector<Frame> capture(double seconds, int fps) {
    const fs::path raw = tmp_ / "capture.rgb";
    const std::string input = display_ + "+" + std::to_string(x_) + "," + std::to_string(y_);
    run("ffmpeg -loglevel error -y -f x11grab -framerate " + std::to_string(fps) + " -video_size 1280x720 -i " + input +
        " -t " + std::to_string(seconds) + " -vf scale=640:360 -f rawvideo -pix_fmt rgb24 " + raw.string() + " 2>&1");
    std::ifstream in(raw, std::ios::binary);
    const std::vector<unsigned char> all((std::istreambuf_iterator<char>(in)), {});
    std::vector<Frame> frames;
    const size_t size = 640 * 360 * 3;
    for (size_t at = 0; at + size <= all.size(); at += size) {
      Frame f;
      f.w = 640;
      f.h = 360;
      f.rgb.assign(all.begin() + long(at), all.begin() + long(at + size));
      frames.push_back(std::move(f));
    }
    return frames;
  }
  std::string log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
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
  // Waits at most `seconds` for the program to end; its exit code, or -1.
  int waitExit(double seconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      pause(0.1);
    }
    return -1;
  }
  bool running() {
    int status = 0;
    if (exited_) return false;
    if (waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
    return !exited_;
  }

 private:
  std::string display_, window_;
  fs::path tmp_, audio_, log_;
  int x_ = 0, y_ = 0;
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Taps the four arrows, all together, over and over through one xdotool
// process fed on its standard input, until it goes; all keys up at the end.
class Drummer {
 public:
  bool start() {
    pipe_ = popen("xdotool - >/dev/null 2>&1", "w");
    if (!pipe_) return false;
    thread_ = std::thread([this] {
      while (!stop_) {
        send("keydown Left Down Up Right");
        pause(0.13);
        send("keyup Left Down Up Right");
        pause(0.07);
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
  void send(const char* line) {
    std::fputs(line, pipe_);
    std::fputc('\n', pipe_);
    std::fflush(pipe_);
  }
  FILE* pipe_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Waits at most `seconds` for a frame that meets the test; the last frame grabbed.
template <class Test>
Frame waitFor(Program& p, double seconds, Test test) {
  const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  Frame f;
  do {
    f = p.grab();
    if (f.ok() && test(f)) return f;
    pause(0.15);
  } while (Clock::now() < until);
  return f;
}

// The story menu: the black bar on top, the week's band with its characters
// below it, and the black lower part with the week titles and the tracks.
bool storyMenu(const Frame& f) {
  return f.darkShareIn(350, 10, 850, 50) > 0.95 && f.darkShareIn(0, 100, 1280, 400) < 0.3 &&
         f.darkShareIn(0, 470, 1280, 720) > 0.6;
}

}  // namespace

TEST(ProgramRun, FromTheWarningThroughTheMenusToASongAndTheAttractVideo) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitized binary keeps too poor a pace on a shared machine for a song
  // played by real keys to be survived in time; the optimised pass runs the
  // program as players do.
  GTEST_SKIP() << "the whole program run is checked in the optimised build";
#endif
  const fs::path gameDir = PX_GAME_DIR;
  const fs::path binary = gameDir.parent_path() / "gloomtale";
  if (!fs::exists(binary) || !fs::exists(gameDir / "assets/shared/images/menuBG.png")) GTEST_SKIP() << "no program or game folder";
  if (run("command -v ffmpeg").empty()) GTEST_SKIP() << "needs ffmpeg";
  const std::string& display = pxtest::PrivateDisplay::name();
  if (display.empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
  setenv("DISPLAY", display.c_str(), 1);  // for xdotool too
  const fs::path tmp = fs::temp_directory_path() / ("gloomtale-run-" + std::to_string(getpid()));
  fs::remove_all(tmp);
  const fs::path shots = gameDir.parent_path() / "screens";
  {
    Program program(binary, gameDir, tmp, display);
    ASSERT_TRUE(program.findWindow(40)) << program.log();

    // A fresh save store: the warning first, white text on black.
    Frame warning = waitFor(program, 20, [](const Frame& f) { return f.darkShare() > 0.85 && f.whiteShare() > 0.005; });
    pause(1.2);  // the text has slid in
    warning = program.grab((shots / "warning.png").string());
    EXPECT_GT(warning.darkShare(), 0.85);
    EXPECT_GT(warning.whiteShare(), 0.01);
    program.key("Return");  // flashing lights off

    // The intro: black with lines of letters, a new picture beat by beat.
    Frame cover = waitFor(program, 10, [](const Frame& f) { return f.darkShare() > 0.8 && f.whiteShare() > 0.002; });
    ASSERT_GT(cover.darkShare(), 0.8) << "no intro cover";
    // One capture of eight seconds at four frames a second: evenly spaced
    // frames however busy the machine is, where one grab after another
    // would space them by the grabber's own start-up.
    int changes = 0;
    Frame last;
    for (const Frame& f : program.capture(8, 4)) {
      if (f.darkShare() < 0.5) break;  // the cover is gone
      if (last.ok() && f.changedFrom(last) > 0.0005) ++changes;
      last = f;
    }
    EXPECT_GE(changes, 5) << "the intro lines did not change beat by beat";
    // Beat 17 lifts the cover: the title with its background, logo and dancer.
    Frame title = waitFor(program, 6, [](const Frame& f) { return f.darkShare() < 0.5; });
    pause(1.2);  // after the white flash
    title = program.grab((shots / "title.png").string());
    EXPECT_LT(title.darkShare(), 0.5);
    EXPECT_LT(title.whiteShare(), 0.5);

    program.key("Return");  // press-start
    pause(2.5);
    Frame menu = waitFor(program, 5, [&](const Frame& f) { return f.changedFrom(title) > 0.3; });
    pause(0.8);
    menu = program.grab((shots / "mainmenu.png").string());
    EXPECT_GT(menu.changedFrom(title), 0.3);

    program.key("Return");  // story mode, the first item
    Frame story = waitFor(program, 10, storyMenu);
    ASSERT_TRUE(storyMenu(story)) << "no story menu";
    pause(0.8);
    program.key("Right");  // another difficulty
    pause(0.5);
    Frame storyHarder = program.grab((shots / "story.png").string());
    EXPECT_GT(storyHarder.changedFrom(story), 0.0005) << "the difficulty did not change";
    program.key("Escape");
    Frame backInMenu = waitFor(program, 5, [](const Frame& f) { return !storyMenu(f) && f.darkShare() < 0.7; });
    pause(1);

    program.key("Down");  // free play
    pause(0.3);
    program.key("Return");
    pause(2.5);
    Frame freeplay = waitFor(program, 5, [&](const Frame& f) { return f.changedFrom(backInMenu) > 0.3; });
    pause(1.5);
    Frame normal = program.grab();
    program.key("Right");  // another difficulty
    pause(0.5);
    freeplay = program.grab((shots / "freeplay.png").string());
    EXPECT_GT(freeplay.changedFrom(normal), 0.0005) << "the difficulty did not change";
    // The preview is what plays: sound while it runs, silence while it is
    // paused (it took the menu music's place), sound again once resumed. The
    // mixer writes what plays when it writes, but may fall behind on a busy
    // machine and catch up in one go: each check reads what was written over
    // a stretch of wall-clock time, well after the key.
    auto loudness = [&](double seconds) {
      const double from = program.audio().seconds();
      pause(seconds);
      const Program::Samples sound = program.audio();
      EXPECT_GT(sound.seconds(), from + 0.2) << "no sound written";
      return sound.rms(from, sound.seconds());
    };
    program.key("space");
    pause(2.5);
    Frame previewing = program.grab();
    EXPECT_GT(previewing.changedFrom(freeplay), 0.001) << "the music player did not show";
    EXPECT_GT(loudness(1), 0.01) << "the preview is silent";
    program.key("space");
    pause(0.5);
    EXPECT_LT(loudness(1.5), 0.002) << "something else plays beside the preview";
    program.key("space");
    pause(0.5);
    EXPECT_GT(loudness(1), 0.01) << "the preview did not resume";
    program.key("Escape");  // stops the preview
    pause(1);
    // The song: the loading screen, the play state with its countdown and
    // music, played to its end; then free play again.
    program.key("Return");
    const auto chosen = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < chosen && program.log().find("CURRENT WEEK") == std::string::npos) pause(0.2);
    EXPECT_NE(program.log().find("Setting asset folder to shared"), std::string::npos) << program.log();
    ASSERT_NE(program.log().find("CURRENT WEEK"), std::string::npos) << "no song chosen\n" << program.log();
    pause(1.5);  // past the loading screen, before the first note of the player
    {
      // The arrows tapped over and over, held most of each cycle: each note
      // meets a fresh press inside its hit window and each hold stays down.
      // The arrows also move through free play, so the tapping stops well
      // before the music can end (it runs more than 38 seconds after the
      // loading screen and the countdown); the last notes may pass.
      Drummer drummer;
      ASSERT_TRUE(drummer.start()) << "no xdotool pipe";
      const double heardFrom = program.audio().seconds();
      pause(8);
      Frame playing = program.grab((shots / "song.png").string());
      EXPECT_GT(playing.changedFrom(freeplay), 0.3) << "no play state on screen";
      pause(21);
      // The mixer may lag on a busy machine: all that it wrote meanwhile.
      const Program::Samples sound = program.audio();
      EXPECT_GT(sound.rms(heardFrom, sound.seconds()), 0.01) << "the song is silent";
    }
    const auto songEnd = Clock::now() + std::chrono::seconds(75);
    while (Clock::now() < songEnd && program.log().find("WENT BACK TO FREEPLAY") == std::string::npos &&
           program.log().find("Game over") == std::string::npos)
      pause(0.3);
    const std::string played = program.log();
    EXPECT_EQ(played.find("Not in this build yet"), std::string::npos) << "the song opened the stand-in screen";
    EXPECT_EQ(played.find("Game over"), std::string::npos) << "the player died in the song";
    ASSERT_NE(played.find("WENT BACK TO FREEPLAY"), std::string::npos) << "the song never ended\n" << played;
    // The same song and difficulty as when it was chosen, once the fade is over.
    Frame freeplayAgain = waitFor(program, 15, [&](const Frame& f) { return f.changedFrom(freeplay) < 0.1; });
    EXPECT_LT(freeplayAgain.changedFrom(freeplay), 0.1) << "not back in free play where the song was chosen";
    if (freeplayAgain.changedFrom(freeplay) >= 0.1) program.grab((shots / "freeplay-after.png").string());
    program.key("Escape");  // free play to the main menu
    pause(2.5);
    program.key("Escape");  // main menu to the title
    pause(2.5);
    EXPECT_TRUE(program.running());

    // Left alone on the title, the music ends its loop and the attract reel plays, then the title again.
    const auto attractBy = Clock::now() + std::chrono::seconds(50);
    while (Clock::now() < attractBy && program.log().find("Loading native video") == std::string::npos) pause(0.5);
    ASSERT_NE(program.log().find("Loading native video"), std::string::npos) << "no attract video";
    pause(1.5);
    Frame reel = program.grab((shots / "attract.png").string());
    pause(7);
    Frame titleAgain = program.grab();
    EXPECT_GT(titleAgain.changedFrom(reel), 0.1) << "the title did not come back";
    EXPECT_LT(titleAgain.darkShare(), 0.6);

    program.key("Escape");  // ends the program
    EXPECT_EQ(program.waitExit(10), 0) << program.log();
  }
  // The song's score is in the save store, under the song and difficulty played.
  const fs::path store = tmp / "data/Vesk/GLMX/bravio.sol";
  auto savedScore = [&] {
    std::smatch m;
    const std::string text = readFile(store);
    return std::regex_search(text, m, std::regex("songScores.*dusklight-hardi([0-9]+)")) ? std::stol(m[1]) : -1L;
  };
  const long score = savedScore();
  EXPECT_GT(score, 0) << "no score saved in " << store;
  {
    // A second start on the same save store: the warning was answered, so
    // with no key pressed the intro runs and lifts its cover on the title
    // (the warning would wait on its dark screen for a key).
    Program again(binary, gameDir, tmp, display);
    ASSERT_TRUE(again.findWindow(40)) << again.log();
    Frame title = waitFor(again, 30, [](const Frame& f) { return f.ok() && f.darkShare() < 0.5; });
    EXPECT_LT(title.darkShare(), 0.5) << "the second start did not reach the title by itself";
    pause(1);
    again.key("Escape");  // ends the program
    EXPECT_EQ(again.waitExit(10), 0) << again.log();
  }
  EXPECT_EQ(savedScore(), score) << "the second start lost the score";
  fs::remove_all(tmp);
}
