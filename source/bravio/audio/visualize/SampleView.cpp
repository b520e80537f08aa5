/*
 * Builds windows on shared sample storage, from raw bytes, from a stream or from another view, and
 * clamps the requested range when cutting from bytes or a view.
 */
#include "source/bravio/audio/visualize/SampleView.h"

#include <algorithm>
#include <limits>

#include "runtime/ClassBuilder.h"

namespace game {

SampleView::SampleView(rt::Ref<rt::Bytes> b, int64_t offset, int64_t length) : bytes(std::move(b)) {
  // Held inside the storage, whatever the caller asked.
  const int64_t size = bytes ? int64_t(bytes->size()) : 0;
  byteOffset = std::clamp<int64_t>(offset, 0, size);
  // The offset is clamped first, so the room left is never negative: of 100 bytes, offset 90 and
  // length 40 leave 10.
  byteLength = std::clamp<int64_t>(length, 0, size - byteOffset);
}

rt::Ref<SampleView> SampleView::of(rt::Ref<rt::Bytes> b) {
  const int64_t size = b ? int64_t(b->size()) : 0;
  return rt::make<SampleView>(std::move(b), 0, size);
}

rt::Ref<SampleView> SampleView::ofStream(rt::Ref<StreamSamples> samples) {
  auto v = rt::make<SampleView>();
  // Two bytes a value, as if decoded; counted before the reference is moved away.
  v->byteLength = samples ? samples->get_valueCount() * 2 : 0;
  v->stream = std::move(samples);
  return v;
}

int32_t SampleView::valueCount() const {
  // Halved and capped as a double, so a long stream cannot overflow the 32-bit count.
  return int32_t(std::min<double>(double(byteLength) * 0.5, double(std::numeric_limits<int32_t>::max())));
}

rt::Ref<SampleView> SampleView::subview(int64_t first, int64_t count) const {
  auto v = rt::make<SampleView>();
  v->viewPart(*this, first, count);
  return v;
}

void SampleView::viewPart(const SampleView& of, int64_t first, int64_t count) {
  const int64_t values = of.byteLength / 2;
  first = std::clamp<int64_t>(first, 0, values);
  count = std::clamp<int64_t>(count, 0, values - first);
  // Worked out before any field is written, since the source may be this very view.
  const int64_t offset = of.byteOffset + first * 2;
  if (bytes.get() != of.bytes.get()) bytes = of.bytes;
  if (stream.get() != of.stream.get()) stream = of.stream;
  byteOffset = offset;
  byteLength = count * 2;
}

}  // namespace game

using game::SampleView;

RT_REFLECT(SampleView, "bravio.audio.visualize.SampleView") {
  c.field("bytes", &SampleView::bytes)
      .readonlyField("stream", &SampleView::stream)
      .field("byteOffset", &SampleView::byteOffset)
      .readonly("byteLength", &SampleView::get_byteLength)
      .method("value", &SampleView::value)
      .method("subview", &SampleView::subview);
}
