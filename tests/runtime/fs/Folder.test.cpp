// Opens beneath a folder's descriptor, by the kernel and by the walk that
// stands in where the kernel lacks openat2: links of every kind that lead out
// (absolute, relative, a dangling last part, a middle part), "..", and hard
// links, tried with every act; links that stay beneath are followed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/Folder.h"

namespace {

namespace fs = std::filesystem;
using rt::Folder;

// Each TEST_P here runs once per resolver against the same expected results, so the kernel's way
// and the walk must agree down to the wording of a refusal. The resolver is a static shared by the
// whole process, which is why the fixture saves it and puts it back.
class FolderTest : public ::testing::TestWithParam<Folder::Resolver> {
 protected:
  void SetUp() override {
    was = Folder::resolver;
    Folder::resolver = GetParam();
    // The process id keeps test processes that run side by side out of each other's folders, and
    // the removal clears what an earlier run may have left.
    base = fs::temp_directory_path() / ("px_folder_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root/sub");
    fs::create_directories(base / "outside");
    // The temporary folder may itself be reached through a link. Resolving base, which works only
    // once it exists, gives the absolute links below a real path as their target.
    base = fs::canonical(base);
    put(base / "outside/secret.txt", "secret");
    put(base / "root/file.txt", "mine");
    put(base / "root/sub/inner.txt", "inner");
    const fs::path r = base / "root";
    fs::create_symlink(base / "outside/secret.txt", r / "abs-link");
    fs::create_symlink("../outside/secret.txt", r / "rel-out");
    // The target does not exist. A creating open that followed this link would make planted.txt
    // outside, which outsideUntouched looks for.
    fs::create_symlink(base / "outside/planted.txt", r / "dangling-abs");
    fs::create_symlink("../outside/planted.txt", r / "dangling-rel");
    // Starts inside and then climbs: sub, back to root, up to base, and into outside. Looking only
    // at the start of the target would miss it.
    fs::create_symlink("sub/../../outside/secret.txt", r / "climbing-link");
    fs::create_directory_symlink(base / "outside", r / "mid");
    fs::create_directory_symlink("../outside", r / "mid-rel");
    fs::create_symlink("sub/inner.txt", r / "inside-link");
    fs::create_directory_symlink("sub", r / "inside-dir");
    fs::create_symlink("missing-inside", r / "dangling-inside");
    // A hard link is no link to follow: it is the same file under a second name, so its path stays
    // beneath the root. A write through it would still change secret.txt, so it has to be refused
    // by the file's count of names.
    fs::create_hard_link(base / "outside/secret.txt", r / "hard");
    root = Folder::open((base / "root").string(), false);
    ASSERT_TRUE(root);
  }
  void TearDown() override {
    Folder::resolver = was;
    fs::remove_all(base);
  }
  static void put(const fs::path& p, const std::string& text) { rt::File::saveContent(p.string(), text); }
  static std::string text(const fs::path& p) { return rt::File::getContent(p.string()); }
  // The outside folder as the test made it.
  void outsideUntouched(const std::string& what) {
    EXPECT_EQ(text(base / "outside/secret.txt"), "secret") << what;
    EXPECT_FALSE(fs::exists(base / "outside/planted.txt")) << what;
    // Exactly one entry may be there, so a file made under any other name is caught too.
    EXPECT_EQ(std::distance(fs::directory_iterator(base / "outside"), fs::directory_iterator()), 1) << what;
  }
  // The text of `below` opened with `flags` and read, or why it failed.
  std::string openRead(const std::string& below) {
    std::string why;
    // A negative descriptor means refusal, with the reason left in why. The prefix keeps a reason
    // apart from a file's own text, and an opened descriptor is the caller's to close.
    const int fd = root->openRegular(below, O_RDONLY, &why);
    if (fd < 0) return "refused: " + why;
    std::string out;
    rt::File::readFrom(fd, out);
    ::close(fd);
    return out;
  }
  std::string openWrite(const std::string& below, int flags) {
    std::string why;
    // O_CREAT is added each time, so a dangling link is really put to the test: without it the
    // open would fail merely because the target is missing.
    const int fd = root->openRegular(below, O_WRONLY | O_CREAT | flags, &why);
    if (fd < 0) return "refused: " + why;
    const bool wrote = ::write(fd, "x", 1) == 1;
    ::close(fd);
    return wrote ? "written" : "not written";
  }

  Folder::Resolver was = Folder::Resolver::Kernel;
  fs::path base;
  Folder::Handle root;
};

constexpr const char* kRefusedOut = "refused: leads out of its folder through a link";
constexpr const char* kRefusedHard = "refused: is a hard link (the file has other names), not written";

TEST_P(FolderTest, EveryOpenBeneathRefusesALinkOut) {
  struct Case {
    const char* below;
    const char* read;    // what reading gives
    const char* write;   // what 'w' (truncating) and 'a' (appending) give
  } cases[] = {
      {"file.txt", "mine", "written"},
      {"sub/inner.txt", "inner", "written"},
      {"inside-link", nullptr, "written"},  // read after the writes: the file it names changed
      {"inside-dir/inner.txt", nullptr, "written"},
      {"abs-link", kRefusedOut, kRefusedOut},
      {"rel-out", kRefusedOut, kRefusedOut},
      {"dangling-abs", kRefusedOut, kRefusedOut},
      {"dangling-rel", kRefusedOut, kRefusedOut},
      {"climbing-link", kRefusedOut, kRefusedOut},
      {"mid/secret.txt", kRefusedOut, kRefusedOut},
      {"mid-rel/secret.txt", kRefusedOut, kRefusedOut},
      {"mid/planted.txt", kRefusedOut, kRefusedOut},
      {"../outside/secret.txt", kRefusedOut, kRefusedOut},
      {"sub/../../outside/secret.txt", kRefusedOut, kRefusedOut},
      {"hard", "secret", kRefusedHard},
  };
  // The rows share one tree and their order matters. Each path is read before it is written, and a
  // row without a read text names a file that earlier rows have already changed.
  for (const Case& c : cases) {
    if (c.read) {
      EXPECT_EQ(openRead(c.below), c.read) << c.below;
    }
    // Truncating leaves "x" and appending makes it "xx". Each later inside row truncates the same
    // file again, so it ends as "xx" however many rows write to it. For the hard link the refusal
    // must come before the truncation, or secret.txt would already be empty.
    EXPECT_EQ(openWrite(c.below, O_TRUNC), c.write) << c.below << " w";
    EXPECT_EQ(openWrite(c.below, O_APPEND), c.write) << c.below << " a";
    outsideUntouched(c.below);
  }
  // Both writes went to the one file the inside links name.
  EXPECT_EQ(text(base / "root/sub/inner.txt"), "xx");
  // An absolute path is never beneath.
  EXPECT_EQ(openRead((base / "outside/secret.txt").string()), kRefusedOut);
  EXPECT_EQ(openRead("missing.txt"), "refused: file not found");
  EXPECT_EQ(openRead("sub"), "refused: is a folder");
}

TEST_P(FolderTest, WholeFileWritesFoldersAndRenamesStayBeneath) {
  // Turns an act into text, "done" or the exception's message, so that successes and refusals fit
  // in one table.
  auto refusal = [](auto&& act) -> std::string {
    try {
      act();
      return "done";
    } catch (const rt::Exception& e) {
      return e.message();
    }
  };
  struct Case {
    const char* below;
    const char* result;  // "done" or a part of the message
  } writes[] = {
      {"made.txt", "done"},
      {"sub/made.txt", "done"},
      {"inside-link", "done"},  // the link's own entry is replaced; what it named is kept
      {"abs-link", "Cannot write \"abs-link\": leads out of its folder through a link"},
      {"dangling-abs", "leads out of its folder through a link"},
      {"dangling-rel", "leads out of its folder through a link"},
      {"mid/planted.txt", "Cannot write \"mid/planted.txt\": leads out of its folder through a link"},
      {"hard", "is a hard link"},
      {"sub", "is a folder"},
  };
  for (const Case& c : writes) {
    const std::string got = refusal([&] { root->writeAtomic(c.below, "new", 3, c.below, true); });
    // A row may give just a part of the message, so the search accepts it anywhere in the text.
    EXPECT_NE(got.find(c.result), std::string::npos) << c.below << ": " << got;
    outsideUntouched(c.below);
  }
  EXPECT_EQ(text(base / "root/made.txt"), "new");
  EXPECT_EQ(text(base / "root/inside-link"), "new");
  EXPECT_EQ(text(base / "root/sub/inner.txt"), "inner");
  // Nothing is left beside the files written: each temporary was renamed or removed.
  for (const auto& e : fs::directory_iterator(base / "root"))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

  Case folders[] = {
      {"new/deeper", "done"},
      {"sub", "done"},  // there already
      {"mid/made", "Cannot create folder \"mid/made\": \"mid\" leads out of its folder through a link"},
      {"dangling-abs/made", "\"dangling-abs\" leads out of its folder through a link"},
      {"dangling-inside/made", "\"dangling-inside\" is a link to a place that does not exist"},
      {"file.txt/made", "\"file.txt\" is not a folder"},
  };
  // An existing folder counts as success. Otherwise the message names the part of the path that
  // stopped the act, such as "mid" in "mid/made", and not just the whole path.
  for (const Case& c : folders) {
    const std::string got = refusal([&] { root->createDirectories(c.below, c.below); });
    EXPECT_NE(got.find(c.result), std::string::npos) << c.below << ": " << got;
    outsideUntouched(c.below);
  }
  EXPECT_TRUE(fs::is_directory(base / "root/new/deeper"));

  // The source is an ordinary file and only the destination leads out, so both ends must be
  // checked. file.txt stays where it was and is moved for real further down.
  EXPECT_EQ(refusal([&] { Folder::rename(*root, "file.txt", *root, "mid/stolen.txt", "file.txt"); }),
            "Cannot rename \"file.txt\": leads out of its folder through a link");
  EXPECT_EQ(refusal([&] { root->removeFile("mid/secret.txt", "mid/secret.txt"); }),
            "Cannot delete file \"mid/secret.txt\": leads out of its folder through a link");
  EXPECT_EQ(refusal([&] { root->list("mid", "mid"); }), "Cannot read folder \"mid\": leads out of its folder through a link");
  // The two questions answer false for a link that leads out, where the acts above throw. A link
  // that stays inside is followed, so inside-dir counts as a folder.
  EXPECT_FALSE(root->exists("abs-link"));
  EXPECT_FALSE(root->isDirectory("mid"));
  EXPECT_TRUE(root->isDirectory("inside-dir"));
  // A link's own entry is deleted, never what it names.
  EXPECT_EQ(refusal([&] { root->removeFile("abs-link", "abs-link"); }), "done");
  EXPECT_EQ(refusal([&] { Folder::rename(*root, "file.txt", *root, "sub/moved.txt", "file.txt"); }), "done");
  EXPECT_EQ(text(base / "root/sub/moved.txt"), "mine");
  outsideUntouched("after the deletes and renames");
}

// The last argument names the two runs, so a failure shows which resolver it came from.
INSTANTIATE_TEST_SUITE_P(Resolvers, FolderTest, ::testing::Values(Folder::Resolver::Kernel, Folder::Resolver::Walk),
                         [](const auto& info) { return info.param == Folder::Resolver::Kernel ? "Kernel" : "Walk"; });

// On a kernel without openat2 (here: a child whose openat2 answers ENOSYS)
// the first open beneath a folder turns to the walk, and refuses as before.
TEST(FolderFallback, AKernelWithoutOpenat2TurnsToTheWalk) {
  const fs::path dir = fs::temp_directory_path() / ("px_folder_nosys_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "root");
  rt::File::saveContent((dir / "root/file.txt").string(), "mine");
  fs::create_symlink("/etc/hostname", dir / "root/abs-link");
  // A seccomp filter cannot be taken off again, so it is installed in a child and the other tests
  // keep their system calls. The child reports through its exit code: 3 for no filter, 4 for a
  // failed open or no switch to the walk, 5 for a link not refused as expected, and 0 for success.
  // It leaves by _exit, so the test framework's own exit work does not run twice.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Loads the system call's number and compares it with openat2. On a match the next instruction
    // answers ENOSYS; otherwise that one is skipped and the call is allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // An unprivileged process may install a filter only after giving up new privileges, so this
    // order is required.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
      ::_exit(3);
    // Set to Kernel explicitly, so that finding Walk after the first open proves the switch was
    // made there.
    Folder::resolver = Folder::Resolver::Kernel;
    Folder::Handle root = Folder::open((dir / "root").string(), false);
    std::string why;
    const int fd = root ? root->openRegular("file.txt", O_RDONLY, &why) : -1;
    // A null root gives -1 above and ends the child here, so root can be used below.
    if (fd < 0 || Folder::resolver != Folder::Resolver::Walk) ::_exit(4);
    ::close(fd);
    // EXDEV is also what openat2 reports for a path that leaves the folder, so callers see the
    // same error from the walk.
    if (root->openRegular("abs-link", O_RDONLY, &why) >= 0 || errno != EXDEV) ::_exit(5);
    ::_exit(0);
  }
  int status = 0;
  // The child still uses the folder, so it must have ended before the folder is removed.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  // Where the system allows no filter the fallback cannot be tried, so the test is skipped rather
  // than failed. The exit code means something only after a normal exit, which is checked first.
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
