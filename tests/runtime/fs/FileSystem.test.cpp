// Files and folders, path text, and the atomic whole-file write.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Path.h"

using rt::File;
using rt::FileSystem;
using rt::Path;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("px_fs_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::vector<std::string> sortedEntries(const std::string& d) {
    auto v = FileSystem::readDirectory(d);
    std::sort(v.begin(), v.end());
    return v;
  }
  std::string dir;
};

}  // namespace

TEST(Path, Normalisation) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"base/company/file//../../../L", "base/L"},
      {"base\\company\\.\\x", "base/company/x"},
      {"a//b///c", "a/b/c"},
      {"a/b/../c", "a/c"},
      {"../x", "../x"},
      {"a/../../x", "../x"},
      {"/../x", "/x"},
      {"/a/b/", "/a/b/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Path::normalize(c.in), c.out) << c.in;
  EXPECT_EQ(Path::join({"a/", "", "b", "c.png"}), "a/b/c.png");
  EXPECT_EQ(Path::extension("dir.v2/file.tar.gz"), "gz");
  EXPECT_EQ(Path::extension("dir.v2/file"), "");
  EXPECT_EQ(Path::withoutExtension("dir.v2/file"), "dir.v2/file");
  EXPECT_EQ(Path::withoutExtension("a/b.png"), "a/b");
  EXPECT_EQ(Path::directory("a/b/c.png"), "a/b");
  EXPECT_EQ(Path::directory("c.png"), "");
  EXPECT_EQ(Path::withoutDirectory("a\\b\\c.png"), "c.png");
  EXPECT_EQ(Path::addTrailingSlash("a"), "a/");
  EXPECT_EQ(Path::removeTrailingSlashes("a//"), "a");
}

TEST_F(FilesTest, FoldersAndWholeFiles) {
  std::string nested = dir + "/one/two";
  EXPECT_FALSE(FileSystem::exists(nested));
  FileSystem::createDirectory(nested);
  FileSystem::createDirectory(nested);  // again: no error
  EXPECT_TRUE(FileSystem::isDirectory(nested));
  File::saveContent(nested + "/a.txt", "héllo\n");
  File::saveBytes(nested + "/b.bin", {0, 1, 255});
  EXPECT_EQ(File::getContent(nested + "/a.txt"), "héllo\n");
  EXPECT_EQ(File::getBytes(nested + "/b.bin"), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(sortedEntries(nested), (std::vector<std::string>{"a.txt", "b.bin"}));
  EXPECT_FALSE(FileSystem::isDirectory(nested + "/a.txt"));
  EXPECT_THROW(FileSystem::deleteDirectory(nested), rt::Exception);  // not empty
  EXPECT_THROW(File::getContent(nested + "/missing"), rt::Exception);
  EXPECT_THROW(File::getContent(nested), rt::Exception);
  EXPECT_THROW(File::saveContent(dir + "/no/such/folder/x", "x"), rt::Exception);
  FileSystem::deleteFile(nested + "/a.txt");
  FileSystem::deleteFile(nested + "/b.bin");
  EXPECT_THROW(FileSystem::deleteFile(nested + "/b.bin"), rt::Exception);
  FileSystem::deleteDirectory(nested);
  EXPECT_FALSE(FileSystem::exists(nested));
  EXPECT_THROW(FileSystem::readDirectory(nested), rt::Exception);
}

// Whole files of every size read back byte for byte, and so do files whose
// size is not known before they are read.
TEST_F(FilesTest, WholeFilesOfAnySizeReadBack) {
  FileSystem::createDirectory(dir);
  for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(300000)}) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i) text[i] = char(i * 131 % 251);
    File::saveContent(dir + "/f.bin", text);
    EXPECT_EQ(File::getContent(dir + "/f.bin"), text) << size;
  }
  // Its size reads as nothing; its text starts with the process's name.
  EXPECT_TRUE(File::getContent("/proc/self/status").starts_with("Name:"));
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileWhole) {
  FileSystem::createDirectory(dir);
  std::string target = dir + "/save.sol";
  File::saveContent(target, "old content");
  // Let the disk "fill up" after 1 kB: the write fails half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  bool threw = false;
  try {
    File::saveContent(target, std::string(64 * 1024, 'x'));
  } catch (const rt::Exception&) {
    threw = true;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(threw);
  EXPECT_EQ(File::getContent(target), "old content");
  EXPECT_EQ(sortedEntries(dir), (std::vector<std::string>{"save.sol"}));  // no temporary left behind
  // A successful write replaces the content whole and leaves nothing beside it.
  File::saveContent(target, std::string(64 * 1024, 'y'));
  EXPECT_EQ(File::getContent(target), std::string(64 * 1024, 'y'));
  EXPECT_EQ(sortedEntries(dir), (std::vector<std::string>{"save.sol"}));
}

// Saving the same text again keeps the file itself (the atomic write would
// replace it with a new one); any difference, or no file, writes.
TEST_F(FilesTest, UnchangedContentIsNotWrittenAgain) {
  FileSystem::createDirectory(dir);
  const std::string target = dir + "/mods.txt";
  auto inode = [&] {
    struct stat st {};
    return ::stat(target.c_str(), &st) == 0 ? st.st_ino : ::ino_t(0);
  };
  struct Step {
    const char* text;
    bool writes;
  };
  const Step steps[] = {{"a|1\nb|0", true},  // no file yet
                        {"a|1\nb|0", false},
                        {"a|1\nb|1", true},  // same size, another byte
                        {"a|1", true},       // shorter
                        {"", true},
                        {"", false}};
  for (const Step& s : steps) {
    const ::ino_t before = inode();
    EXPECT_EQ(File::saveContentIfChanged(target, s.text), s.writes) << '"' << s.text << '"';
    EXPECT_EQ(File::getContent(target), s.text);
    if (!s.writes) {
      EXPECT_EQ(inode(), before);
    }
  }
  EXPECT_EQ(sortedEntries(dir), (std::vector<std::string>{"mods.txt"}));
  EXPECT_THROW(File::saveContentIfChanged(dir, "x"), rt::Exception);  // a folder is refused as before
}
