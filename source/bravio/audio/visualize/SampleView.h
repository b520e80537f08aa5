// SampleView: a window on decoded PCM bytes (signed 16-bit little-endian,
// channels interleaved) that shares their storage: value i is the 16-bit
// integer at byteOffset + 2i. Values outside the window read as 0, so the
// visualisers may ask past the end of a sound.
//
// A view of a streamed sound has no bytes but the stream's samples: its
// offsets and length count as if the whole sound were decoded, and value i
// is value byteOffset / 2 + i of the stream (see StreamSamples).
#pragma once

#include <cstdint>

#include "runtime/Bytes.h"
#include "source/bravio/audio/visualize/StreamSamples.h"

namespace game {

class PX_GAME_API SampleView : public rt::Object {
  RT_CLASS(SampleView, rt::Object)

 public:
  SampleView() = default;
  SampleView(rt::Ref<rt::Bytes> bytes, int64_t byteOffset, int64_t byteLength);
  // The whole of the bytes.
  static rt::Ref<SampleView> of(rt::Ref<rt::Bytes> bytes);
  // The whole of a streamed sound.
  static rt::Ref<SampleView> ofStream(rt::Ref<StreamSamples> samples);

  rt::Ref<rt::Bytes> bytes;
  rt::Ref<StreamSamples> stream;
  int64_t byteOffset = 0;
  int64_t byteLength = 0;

  int64_t get_byteLength() const { return byteLength; }
  // Values in the view, as a 32-bit count (the visualisers' `numSamples`).
  int32_t valueCount() const;
  // The 16-bit value at a position counted in values; 0 outside the window.
  int32_t value(int64_t index) const {
    if (index < 0 || index >= byteLength / 2) return 0;
    if (stream) return stream->value(byteOffset / 2 + index);
    if (!bytes) return 0;
    // The fields are open to scripts: the bytes themselves bound the read too.
    const int64_t at = byteOffset + index * 2;
    if (at < 0 || at + 2 > int64_t(bytes->size())) return 0;
    const uint8_t* p = bytes->data.data() + at;
    return int32_t(int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8));
  }
  // A window on values first … first + count − 1 of this one, sharing the bytes.
  rt::Ref<SampleView> subview(int64_t first, int64_t count) const;
  // Makes this the window on values first … first + count − 1 of another, in place.
  void viewPart(const SampleView& of, int64_t first, int64_t count);
};

}  // namespace game
