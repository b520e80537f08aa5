/*
 * Drives the file dialogs and the launcher with shell scripts that stand in for zenity, kdialog
 * and xdg-open. Each script records its arguments, prints a chosen path and exits with a set code,
 * so a test controls the user's answer and can check the exact command line. Dialog calls return
 * at once with whether a dialog was accepted; the outcome follows as a select, cancel or ioError
 * event while keel::Async::waitIdle runs. The last test forks a real process to see what happens
 * to an open dialog when its program exits.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "keel/assets/Async.h"
#include "keel/audio/ToneFiles.h"
#include "prism/net/DesktopProgram.h"
#include "prism/net/FileReference.h"
#include "prism/net/IOErrorEvent.h"
#include "prism/net/Launcher.h"
#include "tests/support/Patience.h"

namespace {

// Puts stand-ins for the desktop programs on PATH for the length of a test.
class FakeDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tones::tempDir("desktop");
    bin_ = dir_ + "/bin";
    std::filesystem::create_directories(bin_);
    const char* p = std::getenv("PATH");
    // Copied before PATH is replaced, since setenv may invalidate the pointer from getenv. An
    // unset PATH is kept as an empty text.
    oldPath_ = p ? p : "";
    // PATH holds only this folder, so a dialog program installed on the machine cannot be found.
    // The scripts therefore use shell built-ins or full paths such as /bin/sleep.
    setenv("PATH", bin_.c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // A program that records its arguments one a line, prints `out` and exits with `rc`.
  void fake(const std::string& name, const std::string& out, int rc) {
    std::string path = bin_ + "/" + name;
    // The redirect empties the .args file on each run, so it describes the latest call only. The
    // output stands in single quotes within the script, so it must not contain one itself.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir_ << "/" << name
                        << ".args'\nprintf '%s\\n' '" << out << "'\nexit " << rc << "\n";
    chmod(path.c_str(), 0755);
  }
  std::string args(const std::string& name) {
    auto b = tones::readFile(dir_ + "/" + name + ".args");
    return std::string(b.begin(), b.end());
  }

  struct Seen {
    std::vector<std::string> events;
    std::string error;
  };
  void listen(prism::FileReference& f, Seen& s) {
    // The handler keeps t by value, which is enough because it points to a string literal. It
    // keeps the Seen by reference, so that must live as long as events can arrive.
    for (const char* t : {"select", "cancel", "ioError"})
      f.on(t, [&s, t](prism::Event& e) {
        s.events.push_back(t);
        if (auto* io = e.as<prism::IOErrorEvent>()) s.error = io->text;
      });
  }

  std::string dir_, bin_, oldPath_;
};

}  // namespace

TEST_F(FakeDesktop, SaveWritesTheTextWhereTheUserChoseThenSelects) {
  std::string target = dir_ + "/week1.json";
  fake("zenity", target, 0);
  auto f = rt::make<prism::FileReference>();
  Seen seen;
  listen(*f, seen);
  // Only the file-name part of a suggestion is passed on.
  ASSERT_TRUE(f->save(rt::Value("{\n\t\"weekName\": \"ü\"\n}"), "../../elsewhere/week1.json"));
  // The refused call must not disturb the open dialog: the text checked below is still the first
  // one.
  EXPECT_FALSE(f->save(rt::Value("again"), "x.json"));  // one dialog at a time
  EXPECT_TRUE(seen.events.empty());  // the outcome comes later, on the main thread
  ASSERT_TRUE(keel::Async::waitIdle());
  EXPECT_EQ(seen.events, std::vector<std::string>{"select"});
  auto written = tones::readFile(target);
  EXPECT_EQ(std::string(written.begin(), written.end()), "{\n\t\"weekName\": \"ü\"\n}");
  EXPECT_EQ(f->name, "week1.json");
  EXPECT_EQ(f->__path, target);
  std::string a = args("zenity");
  // The line break in the searched text marks the end of an argument, so a longer argument that
  // merely starts the same does not match.
  EXPECT_NE(a.find("--save\n"), std::string::npos);
  EXPECT_NE(a.find("--filename=week1.json\n"), std::string::npos);
}

TEST_F(FakeDesktop, SaveInStartsTheDialogInTheFolderWithTheNameAndRefusesAMissingFolder) {
  const std::string folder = dir_ + "/mods/murk/weeks";
  std::filesystem::create_directories(folder);
  fake("zenity", folder + "/murk-waltz.json", 0);
  auto f = rt::make<prism::FileReference>();
  Seen seen;
  listen(*f, seen);
  // A refused folder is told by the return value alone; the single select checked below shows that
  // no event was sent for it.
  EXPECT_FALSE(f->saveIn(rt::Value("{}"), dir_ + "/no/such/folder", "murk-waltz.json"));
  EXPECT_FALSE(f->saveIn(rt::Value("{}"), "", "murk-waltz.json"));
  // The folder part of the suggested name is dropped, so elsewhere/murk-waltz.json is offered as
  // murk-waltz.json in the given folder.
  ASSERT_TRUE(f->saveIn(rt::Value("{}"), folder, "elsewhere/murk-waltz.json"));
  ASSERT_TRUE(keel::Async::waitIdle());
  EXPECT_EQ(seen.events, std::vector<std::string>{"select"});
  EXPECT_NE(args("zenity").find("--filename=" + folder + "/murk-waltz.json\n"), std::string::npos) << args("zenity");
  EXPECT_TRUE(std::filesystem::exists(folder + "/murk-waltz.json"));
}

TEST_F(FakeDesktop, BrowseInStartsInTheFolderAndChoosePlaceInWritesNothing) {
  const std::string folder = dir_ + "/mods/murk/characters";
  std::filesystem::create_directories(folder);
  auto f = rt::make<prism::FileReference>();
  Seen seen;
  listen(*f, seen);
  fake("zenity", folder + "/lamp.json", 0);
  EXPECT_FALSE(f->browseIn(dir_ + "/no/such/folder"));
  ASSERT_TRUE(f->browseIn(folder));
  ASSERT_TRUE(keel::Async::waitIdle());
  // The slash at the end tells zenity to open the folder; without it the folder would be taken as
  // an item to preselect.
  EXPECT_NE(args("zenity").find("--file-selection\n--filename=" + folder + "/\n"), std::string::npos) << args("zenity");
  // The place chosen is told; the caller writes, or does not.
  ASSERT_TRUE(f->choosePlaceIn(folder, "lamp.json"));
  ASSERT_TRUE(keel::Async::waitIdle());
  EXPECT_EQ(seen.events, (std::vector<std::string>{"select", "select"}));
  EXPECT_EQ(f->__path, folder + "/lamp.json");
  EXPECT_NE(args("zenity").find("--save\n--confirm-overwrite\n--filename=" + folder + "/lamp.json\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/lamp.json"));
}

TEST_F(FakeDesktop, BrowseReportsTheChosenFileAndLoadReadsIt) {
  // Spaces, a semicolon and a command in the name would break it apart if the path were ever
  // passed through a shell unquoted.
  std::string chosen = dir_ + "/my week; rm -rf x.json";
  tones::writeFile(chosen, {'{', '}'});
  // Only kdialog exists on PATH here, so browse has to manage without zenity.
  fake("kdialog", chosen, 0);
  auto f = rt::make<prism::FileReference>();
  Seen seen;
  listen(*f, seen);
  auto filters = rt::make<rt::Array>();
  filters->push(rt::Value(rt::make<prism::FileFilter>("JSON", "json")));
  ASSERT_TRUE(f->browse(filters));
  ASSERT_TRUE(keel::Async::waitIdle());
  EXPECT_EQ(seen.events, std::vector<std::string>{"select"});
  EXPECT_EQ(f->name, "my week; rm -rf x.json");
  EXPECT_EQ(f->type, ".json");
  // With no folder given the dialog starts in \".\", and the extension json becomes the pattern
  // *.json followed by its label.
  EXPECT_NE(args("kdialog").find("--getopenfilename\n.\n*.json|JSON\n"), std::string::npos);
  bool complete = false;
  f->on("complete", [&](prism::Event&) { complete = true; });
  f->load();
  // Checked with no wait in between: unlike the dialogs, load has finished by the time it returns.
  EXPECT_TRUE(complete);
  ASSERT_TRUE(f->data);
  EXPECT_EQ(f->data->size(), 2u);
}

TEST_F(FakeDesktop, CancelFailureAndMissingProgramWriteNothing) {
  struct Case {
    const char* name;
    int rc;          // exit code of the fake dialog, or -1 for no dialog program at all
    const char* out;
    const char* event;
  };
  std::string ghost = dir_ + "/ghost.json";
  std::string unwritable = dir_ + "/no/such/folder/x.json";
  // The first two cases print a usable path and still exit with an error, so code that ignored the
  // exit code would create ghost.json. Code 1 counts as the user cancelling, 5 as a failure.
  const Case cases[] = {{"cancelled", 1, ghost.c_str(), "cancel"},
                        {"dialog failed", 5, ghost.c_str(), "ioError"},
                        {"unwritable place", 0, unwritable.c_str(), "ioError"},
                        {"no dialog program", -1, "", "ioError"}};
  for (const Case& c : cases) {
    // Without this the last case would still find the script left by the case before it.
    std::filesystem::remove(bin_ + "/zenity");
    if (c.rc >= 0) fake("zenity", c.out, c.rc);
    auto f = rt::make<prism::FileReference>();
    Seen seen;
    listen(*f, seen);
    // True even when no dialog program exists; that failure is reported later as an ioError event.
    ASSERT_TRUE(f->save(rt::Value("data"), "ghost.json")) << c.name;
    ASSERT_TRUE(keel::Async::waitIdle()) << c.name;
    EXPECT_EQ(seen.events, std::vector<std::string>{c.event}) << c.name;
    if (std::string(c.event) == "ioError") {
      EXPECT_FALSE(seen.error.empty()) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(ghost)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(unwritable)) << c.name;
  }
}

TEST_F(FakeDesktop, LauncherPassesTheAddressAsOneArgument) {
  fake("xdg-open", "", 0);
  std::string url = "https://example.com/a b?c=$(touch pwned)&d=;ls";
  ASSERT_TRUE(prism::Launcher::openURL(url));
  std::string a;
  // openURL does not wait for the program, so the test looks for its output for up to 200 times 10
  // ms, 2 s. The redirect creates the file before anything is written, hence the test for content
  // and not for existence.
  for (int i = 0; i < 200 && a.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    a = args("xdg-open");
  }
  EXPECT_EQ(a, url + "\n");
  // A text starting with a dash would be read by the opener as an option.
  EXPECT_FALSE(prism::Launcher::openURL("--help"));
  EXPECT_FALSE(prism::Launcher::openURL(""));
  std::filesystem::remove(bin_ + "/xdg-open");
  EXPECT_FALSE(prism::Launcher::openFolder(dir_));  // no opener installed
}

// A dialog still open when the program exits ends with it: left behind, it
// would stand on the screen for a game that is gone and save nothing.
TEST_F(FakeDesktop, AHelperStillRunningEndsWithTheProgram) {
  // Outside the test's folder, which the exiting program takes away with it.
  const std::string pidFile =
      (std::filesystem::temp_directory_path() / ("px_helper_" + std::to_string(getpid()) + ".pid")).string();
  const std::string helper = bin_ + "/zenity";
  // The process id is written to a side file and then renamed, so a reader never finds it half
  // written. exec keeps the same id, so it names the long sleep itself.
  std::ofstream(helper) << "#!/bin/sh\necho $$ > '" << pidFile << ".part' && /bin/mv '" << pidFile << ".part' '" << pidFile
                        << "'\nexec /bin/sleep 900\n";
  chmod(helper.c_str(), 0755);
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    // run blocks while the helper lives, so it gets a thread of its own and the child can exit in
    // the middle of the call.
    std::thread([helper] { prism::DesktopProgram::run({helper}); }).detach();
    for (int i = 0; i < 4000 && !std::filesystem::exists(pidFile); ++i) usleep(5000);
    // Leaves the way an ordinary program does, with exit handlers and static destructors run,
    // which _exit would skip.
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(std::filesystem::exists(pidFile));
  pid_t pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  // Gone, or a zombie waiting for the reaper it was left to.
  auto ended = [pid] {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The state letter follows the command name in brackets, and that name may itself hold a
    // bracket, so the last one counts. In \"123 (sleep) Z\" it is at 10 and the letter at 12.
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
  while (!ended() && std::chrono::steady_clock::now() < until) usleep(10000);
  const bool gone = ended();
  // A helper that survived would otherwise sleep on for up to 900 s after the test.
  if (!gone) kill(pid, SIGKILL);
  std::filesystem::remove(pidFile);
  EXPECT_TRUE(gone) << "the helper outlived the program";
}
