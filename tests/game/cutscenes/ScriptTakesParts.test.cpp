// The dialogue boxes, the portrait, the cutscene runner, the built-in stages,
// the menus' letter text and the music player as a mod's script reaches them
// by name: it may make them and let any part they hold go (their fields are
// writable), then call on them. Each of these ended the game (a null part
// read); the script now goes on past them.
#include <string>

#include "tests/game/hostile/HostileSong.h"

namespace {

class ScriptTakesParts : public hostiletest::HostileSong {
 protected:
  void SetUp() override {
    HostileSong::SetUp();
    if (IsSkipped()) return;
    // Each script builds a stage or a box: heavy work, not endless, which
    // on a busy machine would pass the mod's time share long before a limit.
    tidekit::VUzirud::runSeconds = 60;
    rt::FrameShare::seconds = 1;
  }
};

TEST_F(ScriptTakesParts, BoxesPortraitRunnerAndStagesGoOnWithoutWhatWasLetGo) {
  struct Case {
    const char* name;
    const char* call;
  };
  const std::string pixelBox = "Type.createInstance(Type.resolveClass('cutscenes.DialogueBox'), [false, [':dad:hi', ':bf:ho']])";
  const std::string kelvoBox =
      "Type.createInstance(Type.resolveClass('cutscenes.DialogueBoxKelvo'), [{dialogue: [{text: 'a'}]}, null])";
  const std::string runner = "Type.createInstance(Type.resolveClass('cutscenes.CutsceneHandler'), [])";
  auto stage = [](const std::string& name) {
    return "var s = Type.createInstance(Type.resolveClass('states.stages." + name + "'), []); ";
  };
  const std::string each[][2] = {
      {"bubble", "var d = " + pixelBox + "; d.box = null; d.update(0.016); d.update(0.016);"},
      {"left", "var d = " + pixelBox + "; d.portraitLeft = null; d.update(0.016); d.startDialogue();"},
      {"right", "var d = " + pixelBox + "; d.portraitRight = null; d.dialogueList.shift(); d.startDialogue();"},
      {"typed", "var d = " + pixelBox + "; d.swagDialogue = null; d.update(0.016); d.startDialogue();"},
      {"shadow", "var d = " + pixelBox + "; d.dropText = null; d.update(0.016);"},
      {"hand", "var d = " + pixelBox + "; d.handSelect = null; d.startDialogue();"},
      {"portraits", "var k = " + kelvoBox + "; k.arrayCharacters = null; k.spawnCharacters(); k.startNextDialog();"},
      {"expressions",
       "var c = Type.createInstance(Type.resolveClass('cutscenes.DialogueCharacter'), [0, 0, 'bf']);"
       " c.dialogueAnimations = null; c.playAnim('talk', false);"},
      {"steps", "var h = " + runner + "; h.timedEvents = null; h.timer(1, function() {}); h.update(0.016);"},
      {"owned", "var h = " + runner + "; h.objects = null; h.push(null); h.objects = null; h.update(0.016); h.update(0.016);"},
      {"house", stage("Eerie") + "s.halloweenBG = null; s.lightningStrikeShit();"},
      {"crowd", stage("Plaza") + "s.bottomBoppers = null; s.santa = null; s.beatHit(); s.eventCalled('Hey!', '', '', null, 1, 0);"},
      {"car", stage("Coupe") + "s.fastCar = null; s.fastCarDrive(); s.resetFastCar(); s.createPost();"},
      {"pole", stage("Coupe") + "s.killHenchmen(); s.coupeMetalPole = null; s.update(0.016); s.bgCoupe = null;"
               " s.dancersParenting(); s.resetCoupeKill(); s.killHenchmen();"},
      {"train", stage("Harbor") + "s.harborTrain = null; s.harborWindow = null; s.beatHit(); s.update(0.016);"
                " s.eventPushed({event: 'Harbor Glow'}); s.harborStreet = null; s.eventCalled('Harbor Glow', '1', '', 1, null, 0);"},
      {"rover", stage("Rover") + "s.foregroundSprites = null; s.beatHit(); s.strainIntro();"},
      {"soldiers", "PlayState.instance.gf.curCharacter = 'vex-speaker'; " + stage("Rover") +
                       "s.trooperRun = null; s.createPost();"},
      {"player",
       "var m = Type.createInstance(Type.resolveClass('objects.MusicPlayer'), [null]);"
       " for (f in ['songBG', 'playbackBG', 'songTxt', 'timeTxt', 'playbackTxt', 'progressBar'])"
       " try { Reflect.setProperty(m, f, null); } catch (e:Dynamic) {}"
       " m.playingMusic = true; m.switchPlayMusic(); m.updatePlaybackTxt(); m.update(0.016);"},
      {"glide",
       "var a = Type.createInstance(Type.resolveClass('objects.Alphabet'), [0, 0, 'ab', true]); a.isMenuItem = true;"
       " try { a.distancePerItem = null; } catch (e:Dynamic) {} try { a.startPosition = null; } catch (e:Dynamic) {}"
       " a.update(0.016); a.snapToPosition();"},
  };
  for (const auto& c : each)
    put("mods/lanternlab/scripts/" + c[0] + ".tide",
        "function onCreatePost() { try { " + c[1] + " } catch (e:Dynamic) {} trace('" + c[0] + ": past'); }");
  startSparkTest();
  frames(3);
  for (const auto& c : each) EXPECT_TRUE(saidLine(c[0] + ": past")) << c[0] << "\n" << said();
  songGoesOn("after the parts let go");
}

}  // namespace
