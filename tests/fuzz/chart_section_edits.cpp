// The chart editor's section edits over any chart (copy, paste, clear, swap,
// copy from another section, duet, mirror, the saved texts) end and keep the
// chart writable; and the waveform's reduction of any bytes as samples, with
// any rate, channel count, time range and row count, reads only inside them.
// fuzz-libs: game
#include <cmath>
#include <cstring>

#include "FuzzSupport.h"
#include "runtime/Array.h"
#include "runtime/json/Json.h"
#include "source/states/editors/ChartSaving.h"
#include "source/states/editors/ChartSectionTab.h"
#include "source/states/editors/ChartWaveform.h"

namespace {

void waveform(const uint8_t* data, size_t size) {
  if (size < 12) return;
  int16_t rate, channels, rows;
  int16_t from, length;
  std::memcpy(&rate, data, 2);
  std::memcpy(&channels, data + 2, 2);
  std::memcpy(&rows, data + 4, 2);
  std::memcpy(&from, data + 6, 2);
  std::memcpy(&length, data + 8, 2);
  // The samples are a copy of their own, so that a read past them is seen.
  std::vector<uint8_t> samples(data + 12, data + size);
  const game::ChartWaveform::Pcm pcm{samples.data(), samples.size(), rate, int32_t(channels % 9)};
  const game::WavData d = game::ChartWaveform::waveformData(pcm, from, double(from) + length, 1, nullptr, rows);
  fuzz::require(d.size() == 2 && d[0].size() == 2 && d[1].size() == 2, "waveform data of another shape");
  if (rows > 0) fuzz::require(d[0][0].size() <= size_t(rows) + 1, "more rows than asked for");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  waveform(data, size);
  rt::Value chart;
  if (!fuzz::attempt([&] { chart = rt::Json::parse(fuzz::text(data, size)); })) return 0;
  if (!chart.isRecord()) return 0;
  const rt::Value notes = chart.get("notes");
  const int32_t count = notes.isArray() ? int32_t(std::min<size_t>(notes.length(), 50)) : 0;
  for (int32_t sec = -1; sec <= count; ++sec) {
    rt::Ref<rt::Array> copied = game::ChartSectionTab::copy(chart, sec);
    game::ChartSectionTab::paste(chart, sec, copied.get(), 100, true, true);
    game::ChartSectionTab::swap(chart, sec);
    game::ChartSectionTab::mirror(chart, sec);
    game::ChartSectionTab::duet(chart, sec);
    for (int32_t n : {-2, 1, 3}) game::ChartSectionTab::copyLast(chart, sec, n, 0);
    game::ChartSectionTab::clear(chart, sec, sec % 2 == 0, true);
  }
  game::ChartSaving::sortEvents(chart);
  fuzz::attempt([&] { (void)game::ChartSaving::levelText(chart); });
  fuzz::attempt([&] { (void)game::ChartSaving::eventsText(chart); });
  fuzz::attempt([&] { (void)game::ChartSaving::autosaveChart(fuzz::text(data, size)); });
  return 0;
}
