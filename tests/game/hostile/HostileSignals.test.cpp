// A mod's scripts at the visualiser's transforms and signal helpers by name,
// in the ways a modder's code goes wrong with them: a direct transform or a
// moving sum of a long list (each term counted in the game's own loop,
// where no script step is), an offset view written at a key far past its
// list. Each is answered in the script while the song goes on.
#include <string>

#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {

using HostileSignals = hostiletest::HostileSong;

}  // namespace

TEST_F(HostileSignals, LongTransformsSumsAndFarKeysAnswerTheScriptAndTheSongGoesOn) {
  struct Case {
    const char* name;
    const char* body;  // of onCreatePost
    const char* told;
  };
  const Case cases[] = {
      // Ten billion terms: minutes of the song held.
      {"direct.tide",
       "  var x = []; x[99999] = {real: 1, imag: 0};\n"
       "  FFT.dft(x);\n",
       "direct.tide:5: FFT.dft: the script's time ran out in a transform of 100000 values"},
      // Forty-five billion additions.
      {"smooth.tide",
       "  var y = []; y[299999] = 1;\n"
       "  Signal.smooth(y, 2147483647);\n",
       "smooth.tide:5: Signal.smooth: the script's time ran out in the sums of 300000 values over 2147483647"},
      // The list grew to the key at once, past the mod's room.
      {"far.tide",
       "  var view = Type.resolveClass('bravio.audio.visualize.dsp._OffsetArray.OffsetArray_Impl_');\n"
       "  var v = view._new([], 0);\n"
       "  try { view.set(v, 20000000, 1); } catch (e:Dynamic) { trace('far: ' + e); }\n"
       "  trace('far length: ' + view.get_length(v));\n",
       "far: OffsetArray.set at storage index 20000000 would take"},
  };
  const std::string imports =
      "import bravio.audio.visualize.dsp.FFT;\nimport bravio.audio.visualize.dsp.Signal;\n";
  for (const Case& c : cases)
    put(std::string("mods/lanternlab/scripts/") + c.name, imports + "function onCreatePost() {\n" + c.body + "}\n");
  rt::ModBudget::memoryLimit = size_t(64) << 20;
  // Each call ends at its own time limit; the two back to back are no hog of the frame.
  tidekit::VUzirud::runSeconds = 1;
  rt::FrameShare::seconds = 2;
  startSparkTest();
  frames(20);
  for (const Case& c : cases) EXPECT_TRUE(saidLine(c.told)) << c.name << "\n" << said();
  EXPECT_TRUE(saidLine("far length: 0")) << said();
  songGoesOn("after the transforms");
}
