// libVLC is opened by the video kit itself: the real library gives every
// function, anything else gives no table and a message naming the fault,
// never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "source/vidkit/VlcLibrary.h"

using game::VlcLibrary;

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("px_vlclib_" + std::to_string(::getpid()));
  Fixture() {
    fs::create_directories(dir);
    std::ofstream(dir / "garbage.so") << "not an ELF file at all";
    std::ofstream(dir / "empty.so");
  }
  ~Fixture() { fs::remove_all(dir); }
};

}  // namespace

TEST(VlcLibrary, TheInstalledLibraryGivesEveryFunction) {
  const VlcLibrary* lib = VlcLibrary::get();
  ASSERT_NE(lib, nullptr) << VlcLibrary::getError();
  EXPECT_EQ(VlcLibrary::getError(), "");
  EXPECT_EQ(VlcLibrary::get(), lib) << "opened once for the process";
#define PX_VLC_PRESENT(name) EXPECT_NE(lib->name, nullptr) << #name;
  PX_VLC_FUNCTIONS(PX_VLC_PRESENT)
#undef PX_VLC_PRESENT
}

TEST(VlcLibrary, AnythingElseGivesNoTableAndSaysWhy) {
  const Fixture f;
  const struct {
    std::string file;
    std::string says;
  } cases[] = {
      {(f.dir / "missing.so").string(), "could not be opened"},
      {(f.dir / "garbage.so").string(), "could not be opened"},
      {(f.dir / "empty.so").string(), "could not be opened"},
      {"libvlc.so.4711", "could not be opened"},
      // A real shared library, but not libVLC: the first function is missing.
      {"libz.so.1", "has no function libvlc_new"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(VlcLibrary::open(c.file, error), nullptr) << c.file;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
  }
}
