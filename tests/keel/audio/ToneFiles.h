// Synthesised test sounds: sine tones as WAVE bytes, and as OGG Vorbis files
// made by the oggenc program.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace tones {

// Interleaved 16-bit samples of a sine tone (the same on every channel).
inline std::vector<int16_t> sine(int rate, int channels, double seconds, double hz, double amp = 0.5) {
  size_t frames = size_t(std::llround(rate * seconds));
  std::vector<int16_t> s(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i) {
    auto v = int16_t(std::lround(std::sin(2 * M_PI * hz * double(i) / rate) * amp * 32767));
    for (int c = 0; c < channels; ++c) s[i * size_t(channels) + size_t(c)] = v;
  }
  return s;
}

inline void put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
inline void put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}

inline std::vector<uint8_t> wave(const std::vector<int16_t>& samples, int rate, int channels) {
  std::vector<uint8_t> o;
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  o.insert(o.end(), {'R', 'I', 'F', 'F'});
  put32(o, 36 + dataBytes);
  o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(o, 16);
  put16(o, 1);
  put16(o, uint16_t(channels));
  put32(o, uint32_t(rate));
  put32(o, uint32_t(rate * channels * 2));
  put16(o, uint16_t(channels * 2));
  put16(o, 16);
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  put32(o, dataBytes);
  for (int16_t s : samples) put16(o, uint16_t(s));
  return o;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a program (looked up on PATH) with arguments; its exit code, or -1.
inline int run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int st = 0;
  if (waitpid(pid, &st, 0) < 0) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Encodes a tone to OGG Vorbis with oggenc; false when oggenc is missing or fails.
inline bool oggTone(const std::string& path, int rate, int channels, double seconds, double hz, double amp = 0.5,
                    const std::vector<std::string>& extra = {}) {
  std::string wav = path + ".src.wav";
  writeFile(wav, wave(sine(rate, channels, seconds, hz, amp), rate, channels));
  std::vector<std::string> argv = {"oggenc", "-Q", "-q", "4"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.insert(argv.end(), {"-o", path, wav});
  int rc = run(argv);
  unlink(wav.c_str());
  return rc == 0;
}

// A fresh folder under the build's temporary area.
inline std::string tempDir(const std::string& name) {
  std::string d = (std::filesystem::temp_directory_path() / ("px_media_" + name + "_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  // Removed again when the test program ends.
  static std::vector<std::string>* made = [] {
    auto* v = new std::vector<std::string>;
    std::atexit([] {
      for (auto& p : *made) std::filesystem::remove_all(p);
    });
    return v;
  }();
  made->push_back(d);
  return d;
}

}  // namespace tones
