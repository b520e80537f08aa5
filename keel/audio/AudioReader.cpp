/*
 * Turns OGG Vorbis or WAVE bytes into 16-bit frames, with one pair of raw read and seek routines
 * hiding whether the bytes lie in a file or in memory. Opening looks at the first 12 bytes and
 * hands over to the Vorbis or the WAVE parser, which fills in rate, channel count and length
 * before any frame is read. From then on a non-null `vorbis_` decides which branch `read` and
 * `seek` take. Both share `ended_` and `error_`: once `ended_` is set `read` gives 0, until a seek
 * clears it. libvorbisfile pulls its bytes through the same raw routines, so code that moves the
 * position behind its back has to put it back.
 */
#include "keel/audio/AudioReader.h"

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "runtime/fs/File.h"

namespace keel {

// The byte source as libvorbisfile's callbacks see it.
struct AudioReaderIo {
  static size_t read(void* ptr, size_t size, size_t nmemb, void* src) {
    // Guards the division below; like fread, the result counts whole items, not bytes.
    if (!size) return 0;
    return static_cast<AudioReader*>(src)->readRaw(ptr, size * nmemb) / size;
  }
  static int seek(void* src, ogg_int64_t off, int whence) {
    auto* r = static_cast<AudioReader*>(src);
    int64_t size = r->file_ ? r->fileSize_ : int64_t(r->memSize_);
    int64_t here = r->file_ ? int64_t(std::ftell(r->file_)) : int64_t(r->memPos_);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? here : size;
    return r->seekRaw(base + off) ? 0 : -1;
  }
  static long tell(void* src) {
    auto* r = static_cast<AudioReader*>(src);
    return r->file_ ? std::ftell(r->file_) : long(r->memPos_);
  }
  // With no close callback, `ov_clear` leaves the file open. `restartVorbis` depends on that to
  // read the same file again, and the destructor closes it.
  static constexpr ov_callbacks callbacks{read, seek, nullptr, tell};
};

namespace {

// The top byte is widened before its shift, since a value of 128 or more would reach the sign bit
// of an int. Bytes 44 AC 00 00 give 44100.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

OggVorbis_File* vf(void* p) { return static_cast<OggVorbis_File*>(p); }

}  // namespace

AudioReader::~AudioReader() {
  if (vorbis_) {
    ov_clear(vf(vorbis_));
    delete vf(vorbis_);
  }
  if (file_) std::fclose(file_);
}

size_t AudioReader::readRaw(void* out, size_t bytes) {
  if (file_) return std::fread(out, 1, bytes, file_);
  // `memPos_` never passes `memSize_`, so the subtraction cannot wrap; at the end it gives 0.
  size_t n = std::min(bytes, memSize_ - memPos_);
  if (n) std::memcpy(out, mem_ + memPos_, n);
  memPos_ += n;
  return n;
}

bool AudioReader::seekRaw(int64_t pos) {
  int64_t size = file_ ? fileSize_ : int64_t(memSize_);
  // The position just past the last byte is allowed, because libvorbisfile seeks to the end to
  // learn the size.
  if (pos < 0 || pos > size) return false;
  if (file_) return std::fseek(file_, long(pos), SEEK_SET) == 0;
  memPos_ = size_t(pos);
  return true;
}

std::unique_ptr<AudioReader> AudioReader::openFile(const std::string& path, std::string& err) {
  std::unique_ptr<AudioReader> r(new AudioReader());
  std::string why;
  const int fd = rt::File::openRegular(path, &why);
  r->file_ = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!r->file_) {
    // A successful `fdopen` takes the descriptor over and `fclose` ends it; after a failed one it
    // still has to be closed here.
    if (fd >= 0) ::close(fd);
    err = "cannot open " + path + (why.empty() ? std::string() : ": " + why);
    return nullptr;
  }
  if (std::fseek(r->file_, 0, SEEK_END) == 0) r->fileSize_ = std::ftell(r->file_);
  std::fseek(r->file_, 0, SEEK_SET);
  uint8_t head[12] = {};
  size_t got = r->readRaw(head, sizeof head);
  // Both parsers expect an untouched source: libvorbisfile starts reading at the current position,
  // so the header bytes must be given back first.
  r->seekRaw(0);
  if (!r->openByKind(head, got, err)) {
    err = path + ": " + err;
    return nullptr;
  }
  return r;
}

std::unique_ptr<AudioReader> AudioReader::openMemory(const uint8_t* bytes, size_t size, std::string& err,
                                                     std::shared_ptr<const void> keep) {
  std::unique_ptr<AudioReader> r(new AudioReader());
  r->mem_ = bytes;
  // A null block counts as empty, which `openByKind` then refuses.
  r->memSize_ = bytes ? size : 0;
  r->keep_ = std::move(keep);
  return r->openByKind(bytes, r->memSize_, err) ? std::move(r) : nullptr;
}

bool AudioReader::openByKind(const uint8_t* head, size_t size, std::string& err) {
  if (!head || size < 12) {
    err = "the sound data is empty or too short";
    return false;
  }
  if (std::memcmp(head, "OggS", 4) == 0) return openVorbis(err);
  if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) return openWave(err);
  err = "unknown sound format (OGG Vorbis and WAVE are supported)";
  return false;
}

bool AudioReader::openVorbis(std::string& err) {
  auto* f = new OggVorbis_File;
  if (ov_open_callbacks(this, f, nullptr, 0, AudioReaderIo::callbacks) != 0) {
    delete f;
    err = "not a readable OGG Vorbis stream";
    return false;
  }
  // Stored only after a successful open, so the destructor never clears a deleted handle. The
  // refusals further down leave the freeing to it.
  vorbis_ = f;
  vorbis_info* info = ov_info(f, -1);
  rate_ = int32_t(info->rate);
  channels_ = info->channels;
  if (vorbis_comment* vc = ov_comment(f, -1)) {
    for (int i = 0; i < vc->comments; ++i) {
      std::string c(vc->user_comments[i], size_t(vc->comment_lengths[i]));
      size_t eq = c.find('=');
      // Entries without '=' are dropped, and only the first '=' splits: "title=a=b" becomes TITLE
      // with the text "a=b".
      if (eq == std::string::npos) continue;
      std::string key = c.substr(0, eq);
      for (char& ch : key) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      comments_.emplace_back(std::move(key), c.substr(eq + 1));
    }
  }
  ogg_int64_t total = ov_pcm_total(f, -1);
  frames_ = total >= 0 ? int64_t(total) : -1;
  // Later code relies on this range; the throwaway buffer in `seek`, for one, has room for two
  // channels.
  if (channels_ < 1 || channels_ > 2) {
    err = "only mono and stereo sounds can be played";
    return false;
  }
  if (rate_ <= 0) {
    err = "not a readable OGG Vorbis stream";
    return false;
  }
  return true;
}

bool AudioReader::restartVorbis() {
  // A failed open leaves the handle cleared, which reads as damaged and seeks nowhere.
  OggVorbis_File* f = vf(vorbis_);
  // The handle is cleared but not deleted, so `vorbis_` stays valid for the reopening and for the
  // destructor.
  ov_clear(f);
  vorbisFrame_ = 0;
  ended_ = false;
  if (seekRaw(0) && ov_open_callbacks(this, f, nullptr, 0, AudioReaderIo::callbacks) == 0) return true;
  error_ = "the OGG Vorbis stream is damaged";
  ended_ = true;
  return false;
}

// Walks the whole data page by page without decoding it, then returns the source to where the
// decoder left it. The cost grows with the size of the data, which is why `seek` keeps the answer.
bool AudioReader::vorbisPagesInOrder() {
  const long here = AudioReaderIo::tell(this);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // Each logical stream's pages: numbered one after another, their sample
  // positions never going back, nothing after the last.
  struct Run {
    long serial, next;
    ogg_int64_t granule;
    bool ended;
  };
  std::vector<Run> runs;
  bool inOrder = seekRaw(0), more = true;
  while (inOrder) {
    ogg_page page;
    // Negative means bytes were skipped, 0 that more data is needed, and positive is the size of a
    // whole page.
    const long got = ogg_sync_pageseek(&sync, &page);
    if (got < 0) {
      inOrder = false;  // bytes that are no page, or a page that fails its checksum
    } else if (got == 0) {
      if (!more) break;
      constexpr long kChunk = 1 << 16;
      char* to = ogg_sync_buffer(&sync, kChunk);
      const size_t n = to ? readRaw(to, size_t(kChunk)) : 0;
      ogg_sync_wrote(&sync, long(n));
      more = n > 0;
    } else {
      const long serial = long(ogg_page_serialno(&page)), no = ogg_page_pageno(&page);
      const ogg_int64_t granule = ogg_page_granulepos(&page);
      auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.serial == serial; });
      if (run == runs.end()) {
        // A stream not met before must open with its first-page flag; the cap of 64 also keeps the
        // linear search short.
        inOrder = ogg_page_bos(&page) && runs.size() < 64;
        runs.push_back({serial, no + 1, granule, ogg_page_eos(&page) != 0});
      } else {
        // A position of -1 marks a page on which no packet ends, so it is not compared and the
        // last known one is kept. Positions 0, 4096, -1, 8192 pass; 8192 followed by 4096 does
        // not.
        inOrder = !run->ended && no == run->next && (granule < 0 || run->granule < 0 || granule >= run->granule);
        *run = {serial, no + 1, granule >= 0 ? granule : run->granule, ogg_page_eos(&page) != 0};
      }
    }
  }
  // A page cut off at the end of the data is damage too.
  if (sync.fill > sync.returned) inOrder = false;
  ogg_sync_clear(&sync);
  seekRaw(here);
  return inOrder;
}

bool AudioReader::openWave(std::string& err) {
  int64_t size = file_ ? fileSize_ : int64_t(memSize_);
  int64_t pos = 12;
  int format = 0;
  bool haveFmt = false;
  uint8_t ck[24];
  while (pos + 8 <= size) {
    if (!seekRaw(pos) || readRaw(ck, 8) < 8) break;
    uint32_t len = le32(ck + 4);
    int64_t body = pos + 8;
    // A chunk may declare more bytes than the data has; only those present are counted.
    int64_t avail = std::min<int64_t>(len, size - body);
    if (std::memcmp(ck, "fmt ", 4) == 0 && avail >= 16) {
      if (readRaw(ck + 8, 16) < 16) break;
      format = le16(ck + 8);
      channels_ = le16(ck + 10);
      rate_ = int32_t(le32(ck + 12));
      waveBits_ = le16(ck + 22);
      haveFmt = true;
    } else if (std::memcmp(ck, "data", 4) == 0) {
      if (!haveFmt || format != 1 || (waveBits_ != 16 && waveBits_ != 8) || channels_ < 1 || rate_ <= 0) {
        err = "only 8 and 16-bit PCM WAVE data can be played";
        return false;
      }
      if (channels_ > 2) {
        err = "only mono and stereo sounds can be played";
        return false;
      }
      int64_t frameBytes = int64_t(channels_) * (waveBits_ / 8);
      waveAt_ = body;
      // Cuts off a partial last frame: 1003 bytes of 16-bit stereo (4 a frame) become 1000 bytes,
      // 250 frames.
      waveBytes_ = avail / frameBytes * frameBytes;
      frames_ = waveBytes_ / frameBytes;
      wavePos_ = 0;
      return seekRaw(waveAt_);
    }
    // Chunks are padded to an even length: one at 12 with 5 bytes has its body at 20 and the next
    // chunk at 26. The 64-bit sum cannot overflow on a huge `len`.
    pos = body + int64_t(len) + (len & 1);
  }
  err = "the WAVE file has no sample data";
  return false;
}

size_t AudioReader::read(int16_t* out, size_t maxFrames) {
  if (ended_ || maxFrames == 0) return 0;
  size_t done = 0;
  if (vorbis_) {
    int section = 0;
    while (done < maxFrames) {
      size_t want = (maxFrames - done) * size_t(channels_) * 2;
      // One call may give far less than asked, hence the loop. The last arguments ask for 2-byte
      // signed samples.
      long n = ov_read(vf(vorbis_), reinterpret_cast<char*>(out + done * size_t(channels_)), int(std::min<size_t>(want, 1 << 20)),
                       0 /*little endian*/, 2, 1, &section);
      if (n == 0) {
        ended_ = true;
        break;
      }
      if (n == OV_HOLE) continue;  // a gap in the stream: keep what follows
      if (n < 0) {
        error_ = "the OGG Vorbis stream is damaged";
        ended_ = true;
        break;
      }
      vorbis_info* cur = ov_info(vf(vorbis_), section);
      // Checked before `done` grows, so samples laid out for another channel count are never
      // reported, while the frames before them still are.
      if (cur && cur->channels != channels_) {
        error_ = "the stream changes its channel count";
        ended_ = true;
        break;
      }
      done += size_t(n) / (size_t(channels_) * 2);
    }
    vorbisFrame_ += int64_t(done);
    return done;
  }
  int64_t frameBytes = int64_t(channels_) * (waveBits_ / 8);
  int64_t leftFrames = (waveBytes_ - wavePos_) / frameBytes;
  size_t want = size_t(std::min<int64_t>(leftFrames, int64_t(maxFrames)));
  size_t bytes = want * size_t(frameBytes);
  if (waveBits_ == 16) {
    size_t got = readRaw(out, bytes);
    done = got / size_t(frameBytes);
  } else {
    scratch_.resize(bytes);
    size_t got = readRaw(scratch_.data(), bytes);
    done = got / size_t(frameBytes);
    // 8-bit WAVE samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (size_t i = 0; i < done * size_t(channels_); ++i) out[i] = int16_t((int(scratch_[i]) - 128) << 8);
  }
  wavePos_ += int64_t(done) * frameBytes;
  if (done < want) error_ = "the WAVE data ends early";
  // A request that exactly uses up the rest leaves `ended_` false; the next call then gives 0 and
  // sets it.
  if (done < maxFrames) ended_ = true;
  return done;
}

bool AudioReader::seek(int64_t frame) {
  frame = std::max<int64_t>(0, frame);
  // With an unknown length (-1) there is no upper limit to clamp to.
  if (frames_ >= 0) frame = std::min(frame, frames_);
  error_.clear();
  if (vorbis_) {
    // Staying in place costs nothing, and skips the page scan below.
    if (frame == vorbisFrame_ && !ended_) return true;
    if (!ov_seekable(vf(vorbis_))) return false;
    // libvorbisfile's own seek can read memory it has freed when the data is
    // damaged, so it only serves data whose pages are whole and in order.
    if (vorbisInOrder_ < 0) vorbisInOrder_ = vorbisPagesInOrder() ? 1 : 0;
    if (vorbisInOrder_) {
      if (ov_pcm_seek(vf(vorbis_), frame) != 0) return false;
      vorbisFrame_ = frame;
      ended_ = frames_ >= 0 && frame >= frames_;
      return true;
    }
    // Damaged data is decoded up to the frame instead: on from here, or from
    // the start when the frame lies behind (or past where the damage ended it).
    if ((frame < vorbisFrame_ || ended_) && !restartVorbis()) return false;
    // Receives frames that are thrown away. Going from frame 1000 to 10000 takes reads of 4096,
    // 4096 and 808; if the sound ends sooner, the loop stops there with `ended_` set.
    int16_t sink[4096 * 2];
    while (vorbisFrame_ < frame && read(sink, size_t(std::min<int64_t>(4096, frame - vorbisFrame_))) > 0) {
    }
    return true;
  }
  int64_t frameBytes = int64_t(channels_) * (waveBits_ / 8);
  // The clamp above keeps this within `waveBytes_`. With 16-bit stereo samples starting at byte
  // 44, frame 100 lies at 44 + 400 = 444.
  wavePos_ = frame * frameBytes;
  ended_ = wavePos_ >= waveBytes_;
  return seekRaw(waveAt_ + wavePos_);
}

}  // namespace keel
