// A game folder of the tests' own: a fresh temporary working folder holding
// the files a test writes, with the asset and mod statics at their start-up
// values; the previous working folder comes back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keel/assets/Assets.h"
#include "runtime/fs/File.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"

class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    outside = std::filesystem::temp_directory_path() /
              ("px_paths_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(outside);
    root = outside / "game";
    std::filesystem::create_directories(root);
    std::filesystem::current_path(root);
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
  }
  void TearDown() override {
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(outside);
  }
  // Writes a file (making its folders) relative to the game folder.
  static void put(const std::string& path, const std::string& text = "x") {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    rt::File::saveContent(path, text);
  }
  // A silent RIFF WAVE file of `samples` at 8 kHz (the audio layer reads it whatever it is called).
  static void wav(const std::string& path, uint32_t samples = 64) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const uint32_t rate = 8000, dataBytes = samples * 2;
    std::string b = "RIFF";
    auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&b](uint16_t v) { b += char(v & 0xFF); b += char(v >> 8); };
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(dataBytes);
    b += std::string(dataBytes, '\0');
    rt::File::saveContent(path, b);
  }
  static void folder(const std::string& path) { std::filesystem::create_directories(path); }
  static std::string read(const std::string& path) { return rt::File::getContent(path); }
  static void globals(const std::vector<std::string>& names) {
    game::Mods::globalMods = rt::make<rt::Array>();
    for (const std::string& n : names) game::Mods::globalMods->push(rt::Value(n));
  }

  std::filesystem::path previous, outside, root;
};
