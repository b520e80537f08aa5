// The audio visualiser's reading of a decoded sound: any bytes as 16-bit
// PCM, levels read at any index (inside, before and far past the data), a
// window cut anywhere, and block spectra of samples made from the data.
#include <cmath>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "source/bravio/audio/visualize/VisShit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  int32_t head[3] = {0, 0, 0};
  if (size) std::memcpy(head, data, std::min(size, sizeof head));
  auto bytes = rt::make<rt::Bytes>(size ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>());
  auto view = game::SampleView::of(bytes);
  fuzz::require(view->byteLength == int64_t(size), "the view is not the whole of the bytes");
  for (int64_t index : {int64_t(head[0]), int64_t(head[0]) - 2, view->byteLength / 2 - 1, view->byteLength / 2 + 300}) {
    const game::VisShit::Levels l = game::VisShit::levelsAt(view.get(), index);
    fuzz::require(std::fabs(l.left) <= 1.0001 && std::fabs(l.right) <= 1.0001, "a level out of range");
  }
  auto part = view->subview(head[1], head[2]);
  fuzz::require(part->byteOffset >= 0 && part->byteOffset + part->byteLength <= int64_t(size), "a window outside the bytes");
  game::VisShit::levelsAt(part.get(), head[2]);

  std::vector<double> samples;
  for (int64_t i = 0; i < std::min<int64_t>(view->byteLength / 2, 3000); ++i)
    samples.push_back(game::VisShit::levelsAt(view.get(), i).balanced);
  game::VisShit vis;
  const auto rows = vis.funnyFFT(samples);
  fuzz::require(rows.size() == (samples.size() + 511) / 512, "a block count other than one per 512 samples");
  for (const auto& row : rows) fuzz::require(row.size() == 513, "a row of other than 513 powers");
  return 0;
}
