// What a caller's video options come to: libVLC option text the kit makes
// itself from a repeat count, and nothing of any other option (which would
// have libVLC write the video's bytes anywhere or fetch unasked).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Array.h"
#include "source/vidkit/PxVideo.h"

namespace {

using game::PxVideo;
using rt::Value;

TEST(VideoOptions, OnlyARepeatCountReachesLibVlcAsTheKitsOwnText) {
  struct Case {
    Value options;
    std::vector<std::string> made;
  } cases[] = {
      {Value(), {}},
      {Value("input-repeat=65545"), {":input-repeat=65545"}},
      {rt::list({Value(":input-repeat=3")}), {":input-repeat=3"}},
      {rt::list({Value(":demux=dump"), Value(":demuxdump-file=/home/player/.bashrc"), Value("input-repeat=2")}),
       {":input-repeat=2"}},
      {rt::list({Value(":sout=#file{dst=/tmp/out.ts}"), Value(":input-slave=http://evil.example/a")}), {}},
      {rt::list({Value("input-repeat=2 :demux=dump"), Value("input-repeat=-1"), Value("input-repeat="),
                 Value("input-repeat=1234567"), Value(":input-repeat=7\n:demux=dump"), Value(7)}),
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PxVideo::mediaOptions(c.options), c.made) << c.options.toString();
}

}  // namespace
