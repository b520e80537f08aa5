// AudioReader: a pull decoder of OGG Vorbis or RIFF WAVE (8/16-bit PCM)
// sound data, read a block at a time from a file or a byte block.
//
// It is what lets a long sound play without being decoded whole: a streamed
// voice keeps one reader and asks it for the next block as the device plays
// the last ones. It touches no reference-counted values, so it may be opened
// and read on a worker thread. Samples come out interleaved, signed 16-bit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace keel {

class PX_KEEL_API AudioReader {
 public:
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  // Null with the reason in err when the data is not a playable sound.
  static std::unique_ptr<AudioReader> openFile(const std::string& path, std::string& err);
  // Reads `size` bytes at `bytes`, which must outlive the reader unless
  // `keep` holds them.
  static std::unique_ptr<AudioReader> openMemory(const uint8_t* bytes, size_t size, std::string& err,
                                                 std::shared_ptr<const void> keep = nullptr);

  int32_t sampleRate() const { return rate_; }
  int32_t channels() const { return channels_; }
  // Frames in the whole sound; -1 when the data does not say.
  int64_t frames() const { return frames_; }
  // Tags the data carried (Vorbis comments), names in upper case.
  const std::vector<std::pair<std::string, std::string>>& comments() const { return comments_; }

  // Decodes up to `maxFrames` frames into `out`; the frames given, 0 at the
  // end. Damaged data ends the sound there, with the reason in error().
  size_t read(int16_t* out, size_t maxFrames);
  // Moves to a frame (clamped to the sound); false when the data cannot seek.
  bool seek(int64_t frame);
  bool ended() const { return ended_; }
  const std::string& error() const { return error_; }

 private:
  AudioReader() = default;
  // Opens by the first bytes: "OggS" or a RIFF WAVE header.
  bool openByKind(const uint8_t* head, size_t size, std::string& err);
  bool openVorbis(std::string& err);
  // Whether every byte of the data belongs to a sound page, each in its place.
  bool vorbisPagesInOrder();
  // Opens the Vorbis data again from its first byte.
  bool restartVorbis();
  bool openWave(std::string& err);
  size_t readRaw(void* out, size_t bytes);
  bool seekRaw(int64_t pos);

  // The bytes: a file, or a block in memory.
  std::FILE* file_ = nullptr;
  const uint8_t* mem_ = nullptr;
  size_t memSize_ = 0, memPos_ = 0;
  std::shared_ptr<const void> keep_;
  int64_t fileSize_ = 0;

  void* vorbis_ = nullptr;  // OggVorbis_File when the data is Vorbis
  int64_t vorbisFrame_ = 0;  // the frame read() gives next
  int vorbisInOrder_ = -1;   // vorbisPagesInOrder(), found at the first seek
  // WAVE: where the samples start, how many bytes of them, their width.
  int64_t waveAt_ = 0, waveBytes_ = 0, wavePos_ = 0;
  int waveBits_ = 16;

  int32_t rate_ = 0, channels_ = 0;
  int64_t frames_ = -1;
  bool ended_ = false;
  std::string error_;
  std::vector<std::pair<std::string, std::string>> comments_;
  std::vector<uint8_t> scratch_;

  friend struct AudioReaderIo;
};

}  // namespace keel
