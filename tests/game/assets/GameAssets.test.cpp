// The game's generated default assets (tools/assets, made into PX_GAME_DIR):
// every file the main road reads is there and reads the way the game reads
// it. Atlases go through the engine's Sparrow reader and animation
// controller, data files through the runtime's JSON reader, fonts through
// the renderer's font reader and sounds through the audio layer's decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "keel/audio/AudioBuffer.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "prism/display/BitmapData.h"
#include "prism/text/Font.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "source/backend/Rating.h"
#include "source/states/SongFlow.h"

namespace fs = std::filesystem;
using pixie::PxAtlasFrames;

namespace {

// Both paths are built when the test binary starts, in this order, since kShared is made from
// kGame. PX_GAME_DIR is fixed at compile time and must be a string literal.
const std::string kGame = PX_GAME_DIR;
const std::string kShared = kGame + "/assets/shared/";

// The three tables share one lane index: entry 0 is purple, left and LEFT, entry 3 is red, right
// and RIGHT. Reordering one alone would pair a lane's colour with another lane's direction.
const char* kLanes[] = {"purple", "blue", "green", "red"};
const char* kWords[] = {"left", "down", "up", "right"};
const char* kDirs[] = {"LEFT", "DOWN", "UP", "RIGHT"};

// Reads bytes as they are, with no newline translation. A file that cannot be opened gives an
// empty string and no failure here, so a caller that cares has to notice the empty text itself.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A parse failure is recorded and the test goes on with whatever the value then holds. An ASSERT
// could not stand here, because gtest allows it only in functions returning void.
rt::Value readJson(const std::string& path) {
  rt::Value v;
  std::string err;
  EXPECT_TRUE(rt::Json::tryParse(readText(path), v, &err)) << path << ": " << err;
  return v;
}

// A value that is not a record counts as lacking the key, so a file of the wrong shape fails as a
// missing field.
bool has(const rt::Value& v, const char* key) { return v.isRecord() && v.asRecord()->has(key); }

// A missing or wrongly typed list becomes an empty one, so a loop over it simply runs zero times.
// Where entries are required, the test has to check the count separately. The vector is a copy,
// which a range-for keeps alive for the whole loop.
std::vector<rt::Value> items(const rt::Value& v) { return v.isArray() ? v.asArray()->items : std::vector<rt::Value>{}; }

// Blank lines are dropped, so the counts made from this are counts of lines with text. The split
// is at the newline alone; a carriage return would stay at the end of its line.
std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(readText(path));
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

// An atlas read by the engine, with a sprite whose animation controller
// looks frames up by prefix as the game's sprites do.
struct Atlas {
  // Null frames mean that the image or its XML did not load. The sprite is then null too, so a
  // test has to assert on frames before it calls count or stems.
  rt::Ref<PxAtlasFrames> frames;
  rt::Ref<pixie::PxSprite> sprite;

  // The key is a path below images without its extension; the picture and its frame list share it.
  explicit Atlas(const std::string& key) {
    auto bmp = prism::BitmapData::fromFile(kShared + "images/" + key + ".png");
    if (!bmp) return;
    frames = PxAtlasFrames::fromSparrow(bmp, readText(kShared + "images/" + key + ".xml"));
    if (!frames) return;
    sprite = rt::make<pixie::PxSprite>();
    sprite->set_frames(frames);
  }
  // Asks the animation controller itself, so the number is what a sprite would get when it adds an
  // animation by this prefix.
  int count(const std::string& prefix) const {
    std::vector<rt::Ref<pixie::PxFrame>> found;
    sprite->animation->findByPrefix(found, prefix);
    return int(found.size());
  }
  // The frame names that start with a prefix, less their four-digit index:
  // one animation's frames share one stem.
  std::set<std::string> stems(const std::string& prefix) const {
    std::set<std::string> out;
    // With the prefix "purple0", the frame "purple00000" loses its last four characters and leaves
    // the stem "purple0". The bare prefix "purple" would also collect "purple hold piece" and
    // "purple hold end", giving three stems where one is wanted.
    for (auto& f : frames->frames) {
      const std::string& n = *f->name;
      if (n.compare(0, prefix.size(), prefix) == 0) out.insert(n.substr(0, n.size() - 4));
    }
    return out;
  }
};

// Every prefix finds frames, and only the frames of its own animation: no
// prefix is the start of another animation's frame names.
void expectAnimations(const std::string& key, const std::vector<std::pair<std::string, int>>& wanted) {
  // The trace puts the atlas key on the failures below.
  SCOPED_TRACE(key);
  Atlas a(key);
  // This leaves the helper alone: a caller that checks several atlases goes on to its next one.
  ASSERT_TRUE(a.frames) << key;
  for (auto& [prefix, minFrames] : wanted) {
    // The number is a lower bound, so an atlas may gain frames without a change here.
    EXPECT_GE(a.count(prefix), minFrames) << '"' << prefix << '"';
    // Zero stems fail as well as two, so a prefix that matches nothing is reported by both checks.
    EXPECT_EQ(a.stems(prefix).size(), 1u) << '"' << prefix << "\" matches frames of another animation";
  }
}

// Decoded sound as mono floats.
struct Sound {
  // A rate of 0 marks a sound that did not decode; its length and its loudness then both come out
  // as 0.
  int rate = 0;
  std::vector<float> mono;
  double seconds() const { return rate ? double(mono.size()) / rate : 0; }
  // Root mean square loudness of the samples from one time up to, not including, another, in
  // seconds. At a rate of 48000, 1.0 to 1.5 reads samples 48000 to 71999. Negative times are
  // raised to 0 before the cast, because a negative double has no defined size_t value, and the
  // end is cut to the data. An empty window gives 0 rather than a division by zero.
  double rms(double from, double to) const {
    size_t a = size_t(std::max(0.0, from) * rate), b = std::min(mono.size(), size_t(std::max(0.0, to) * rate));
    double s = 0;
    for (size_t i = a; i < b; ++i) s += double(mono[i]) * mono[i];
    return b > a ? std::sqrt(s / double(b - a)) : 0;
  }
};

Sound decode(const std::string& path) {
  Sound s;
  keel::DecodedAudio d;
  std::string err;
  // A failure is recorded without leaving the function, and the early return below then hands back
  // an empty Sound.
  EXPECT_TRUE(keel::AudioBuffer::decodeFile(path, d, err)) << path << ": " << err;
  // Keeps the divisions by the channel count below from dividing by zero.
  if (d.channels <= 0) return s;
  s.rate = d.sampleRate;
  // Bytes to frames: two bytes a sample, then one sample per channel. Eight bytes of stereo are
  // four samples and so two frames; a broken last frame is dropped by the integer division.
  size_t frames = d.pcm.size() / 2 / size_t(d.channels);
  s.mono.resize(frames);
  const int16_t* p = reinterpret_cast<const int16_t*>(d.pcm.data());
  for (size_t i = 0; i < frames; ++i) {
    float acc = 0;
    // Channels are averaged, not summed, so mono stays within -1 to 1. A stereo frame of 16384 and
    // 0 gives 0.5 + 0, halved to 0.25.
    for (int c = 0; c < d.channels; ++c) acc += p[i * size_t(d.channels) + size_t(c)] / 32768.0f;
    s.mono[i] = acc / float(d.channels);
  }
  return s;
}

// These are folder names, used both below data for the charts and below assets/songs for the
// audio. The order matters: the audio length test gives the first entry a shorter limit than the
// others.
const char* kSongs[] = {"dusklight", "wick-and-wisp", "last-lantern"};

}  // namespace

TEST(GameAssets, MainRoadFilesExist) {
  std::vector<std::string> files = {
      // title, menus, story menu
      "images/gfDanceTitle.json", "images/titleBG.png", "data/introText.txt", "images/lumeport_logo.png", "images/zestra-logo.png",
      "images/menuBG.png", "images/menuDesat.png", "images/menuBGBlue.png", "images/Menu_Tracks.png",
      "images/storymenu/week1.png", "images/menubackgrounds/menu_lanternrow.png", "images/menudifficulties/easy.png",
      "images/menudifficulties/normal.png", "images/menudifficulties/hard.png", "weeks/weekList.txt", "weeks/week1.json",
      "music/menuTheme.ogg", "music/partnersRingtone.ogg", "music/daybreak.ogg", "music/evening-lull.ogg",
      "music/gameOver.ogg", "music/gameOverEnd.ogg", "music/offsetSong.ogg",
      // sounds
      "sounds/scrollMenu.ogg", "sounds/confirmMenu.ogg", "sounds/cancelMenu.ogg", "sounds/intro3.ogg",
      "sounds/intro2.ogg", "sounds/intro1.ogg", "sounds/introGo.ogg", "sounds/hitsound.ogg", "sounds/missnote1.ogg",
      "sounds/missnote2.ogg", "sounds/missnote3.ogg", "sounds/brv_loss_sfx.ogg", "sounds/soundtray/Volup.ogg",
      "sounds/soundtray/Voldown.ogg", "sounds/soundtray/VolMAX.ogg",
      // play field
      "images/healthBar.png", "images/timeBar.png", "images/ready.png", "images/set.png", "images/go.png",
      "images/sick.png", "images/good.png", "images/bad.png", "images/shit.png", "images/combo.png",
      "images/noteSplashes/noteSplashes.txt", "images/icons/icon-face.png", "images/soundtray/volumebox.png",
      "images/unknownMod.png", "images/achievements/lockedachievement.png", "images/credits/missing_icon.png",
      "stages/lanternrow.json", "stages/lanternrow.lua", "stages/lanternrow.tide"};
  // Digits run from 0 to 9, but the volume bars below run from 1 to 10.
  for (int d = 0; d < 10; ++d) files.push_back("images/num" + std::to_string(d) + ".png");
  for (int n = 1; n <= 10; ++n) files.push_back("images/soundtray/bars_" + std::to_string(n) + ".png");
  for (const char* id : {"bravioland_play", "week1_nomiss", "week2_nomiss", "week3_nomiss", "week4_nomiss",
                         "week5_nomiss", "week6_nomiss", "week7_nomiss", "ur_bad", "ur_good", "roadkill_enthusiast",
                         "oversinging", "hype", "two_keys", "toastie", "debugger"})
    files.push_back(std::string("images/achievements/") + id + ".png");
  // Existence is asked first because file_size throws on a missing file. Counting such a file as 0
  // bytes lets one run list all the missing and empty files instead of stopping at the first.
  for (const std::string& f : files) EXPECT_GT(fs::exists(kShared + f) ? fs::file_size(kShared + f) : 0, 0u) << f;
  for (const char* v : {"attractReel.mp4", "lampsLit.mp4"})
    EXPECT_GT(fs::file_size(kGame + "/assets/videos/" + v), 10000u) << v;
}

TEST(GameAssets, MenuAndTitleAtlasesHaveTheirAnimations) {
  expectAnimations("gfDanceTitle", {{"gfDance", 31}});
  expectAnimations("logoBumpin", {{"logo bumpin", 1}});
  expectAnimations("titleEnter", {{"ENTER IDLE", 1}, {"ENTER PRESSED", 1}, {"ENTER FREEZE", 1}});
  // The button name is part of the frame names too, so renaming a button means renaming its file
  // and the frames inside it.
  for (const char* item : {"story_mode", "freeplay", "mods", "awards", "credits", "donate", "options"})
    expectAnimations(std::string("mainmenu/menu_") + item,
                     {{std::string(item) + " basic", 1}, {std::string(item) + " white", 1}});
  expectAnimations("campaign_menu_UI_assets", {{"lock", 1}, {"arrow left", 1}, {"arrow push left", 1},
                                               {"arrow right", 1}, {"arrow push right", 1}});
  // Two prefixes carry the first digit of the frame index. Plain "checkbox" would also match the
  // "checkbox anim" and "checkbox finish" frames, and "checkbox anim" would also match "checkbox
  // anim reverse".
  expectAnimations("checkboxanim", {{"checkbox0", 1}, {"checkbox anim reverse", 1}, {"checkbox anim0", 1},
                                    {"checkbox finish", 1}});
}

TEST(GameAssets, NoteSkinAndSplashesAreColourMasks) {
  std::vector<std::pair<std::string, int>> skin;
  for (int i = 0; i < 4; ++i) {
    std::string c = kLanes[i], w = kWords[i];
    // Lane 0 asks for "purple0", "purple hold piece", "purple hold end", "left press", "left
    // confirm" and "arrowLEFT". The 0 after the colour keeps the head note apart from the hold
    // frames, which start with the same colour.
    skin.insert(skin.end(), {{c + "0", 1}, {c + " hold piece", 1}, {c + " hold end", 1}, {w + " press", 1},
                             {w + " confirm", 1}, {std::string("arrow") + kDirs[i], 1}});
  }
  expectAnimations("noteSkins/NOTE_assets", skin);
  for (const char* key : {"noteSplashes/noteSplashes", "noteSplashes/noteSplashes-electric"}) {
    std::vector<std::pair<std::string, int>> sets;
    for (int n = 1; n <= 2; ++n)
      for (const char* c : kLanes) sets.push_back({std::string("note splash ") + c + " " + std::to_string(n), 1});
    expectAnimations(key, sets);
    // The splash file: the stem, two frame rates, then one offset pair per animation.
    auto l = lines(kShared + "images/" + key + ".txt");
    // Guards the reads of the first two lines below. Being an ASSERT in the test body, it also
    // skips the colour check further down.
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "note splash");
    int lo = 0, hi = 0;
    EXPECT_EQ(std::sscanf(l[1].c_str(), "%d %d", &lo, &hi), 2);
    EXPECT_LE(lo, hi);
    // Two heading lines, then four lanes times two splash sets, the same eight animations as
    // listed in sets.
    EXPECT_EQ(l.size(), 2u + 8u);
  }
  // Note artwork carries only the three mask colours' mixtures, so the lane
  // palette decides its colours: no pixel of a head note is grey.
  auto bmp = prism::BitmapData::fromFile(kShared + "images/noteSkins/NOTE_assets.png");
  ASSERT_TRUE(bmp);
  Atlas a("noteSkins/NOTE_assets");
  auto head = a.frames->getByName("purple00000");
  ASSERT_TRUE(head);
  int coloured = 0;
  // The frame's rectangle is in the coordinates of the whole sheet, so this walks just the head
  // note's pixels and not its neighbours.
  for (int y = int(head->frame->y); y < int(head->frame->y + head->frame->height); ++y)
    for (int x = int(head->frame->x); x < int(head->frame->x + head->frame->width); ++x) {
      // The pixel comes as alpha, red, green, blue from the top byte down: 0xFFF01020 is opaque
      // with red 240, green 16 and blue 32, and counts as coloured. Pixels that are not fully
      // opaque are left out, as soft edges are.
      uint32_t p = bmp->getPixel32(x, y);
      if ((p >> 24) < 255) continue;
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 200 && g < 60 && b < 60) ++coloured;
    }
  EXPECT_GT(coloured, 500);  // a red body the palette paints
}

TEST(GameAssets, LetterAtlasesHoldEveryKeyInEveryStyle) {
  // The 103 keys of the letter table, with the animation names of those that have one.
  const std::vector<std::string> keys = {
      "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
      "v", "w", "x", "y", "z", "á", "é", "í", "ó", "ú", "à", "è", "ì", "ò", "ù", "â", "ê", "î", "ô", "û", "ã",
      "ë", "ï", "õ", "ü", "ä", "ö", "å", "ø", "æ", "ñ", "ç", "š", "ž", "ý", "ÿ", "ß", "0", "1", "2", "3", "4",
      "5", "6", "7", "8", "9", "&", "(", ")", "[", "]", "*", "+", "-", "<", ">", "apostrophe", "quote",
      "exclamation", "question", "period", "start quote", "end quote", "_", "#", "$", "%", ":", ";", "@", "^",
      "comma", "back slash", "forward slash", "|", "~", "inverted exclamation", "inverted question", "{", "}",
      "bullet"};
  // Catches a key lost or doubled while editing the table, which would otherwise just check fewer
  // or repeated names.
  ASSERT_EQ(keys.size(), 103u);
  // Decides which animations a key must have: a letter needs upper and lower case, another key a
  // single normal form. Names such as "comma" are longer than two bytes and so are not letters.
  auto isLetter = [](const std::string& k) {
    // one character of Latin-1 that the letter test counts as a letter
    if (k.size() == 1) return std::isalpha(static_cast<unsigned char>(k[0])) != 0;
    // In UTF-8 the lead byte 0xC3 covers the characters 0xC0 to 0xFF. The keys š and ž start with
    // 0xC5, so they fall outside and are expected to have a normal form, not two cases.
    if (k.size() != 2 || static_cast<unsigned char>(k[0]) != 0xC3) return false;
    // For é, the bytes C3 A9 give 0xC0 + 0x29 = 0xE9. The two codes excluded below are the
    // multiplication and division signs, which sit among the letters.
    int code = 0xC0 + (static_cast<unsigned char>(k[1]) & 0x3F);
    return code != 0xD7 && code != 0xF7;
  };
  // Both skins are held to the same list, so one can replace the other without a letter going
  // missing.
  for (const char* skin : {"alphabet", "alphabet_playstation"}) {
    std::vector<std::pair<std::string, int>> anims;
    for (const std::string& k : keys) {
      anims.push_back({k + " bold", 1});
      if (isLetter(k)) {
        anims.push_back({k + " uppercase", 1});
        anims.push_back({k + " lowercase", 1});
      } else {
        anims.push_back({k + " normal", 1});
      }
    }
    expectAnimations(skin, anims);
  }
}

TEST(GameAssets, CharactersHaveEveryAnimationThePlayStatePlays) {
  struct Case {
    const char* name;
    std::vector<std::string> anims;
  };
  // The full set for a singing character: idle, hey, and for each of the four directions a hit and
  // a miss, ten in all.
  std::vector<std::string> singer = {"idle", "hey"};
  for (const char* d : kDirs) {
    singer.push_back(std::string("sing") + d);
    singer.push_back(std::string("sing") + d + "miss");
  }
  // The gf entry has two dance halves in place of idle and needs no misses; the two dead
  // characters need just the three steps of the death sequence.
  std::vector<Case> cases = {{"bf", singer},
                             {"bf-pixel", singer},
                             {"morrow", singer},
                             {"mentor", singer},
                             {"corvin", singer},
                             {"rhea", singer},
                             {"hollis", singer},
                             {"juniper", singer},
                             {"harrow", singer},
                             {"gf", {"danceLeft", "danceRight", "singLEFT", "singDOWN", "singUP", "singRIGHT", "cheer"}},
                             {"bf-dead", {"firstDeath", "deathLoop", "deathConfirm"}},
                             {"bf-pixel-dead", {"firstDeath", "deathLoop", "deathConfirm"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Value file = readJson(kShared + "characters/" + c.name + ".json");
    for (const char* key : {"image", "scale", "position", "camera_position", "healthicon", "sing_duration", "flip_x",
                            "healthbar_colors", "animations"})
      EXPECT_TRUE(has(file, key)) << key;
    EXPECT_EQ(items(file.get("healthbar_colors")).size(), 3u);
    // The character file names its atlas by the same key form that Atlas takes, so the check
    // follows the file's own reference.
    Atlas atlas(file.get("image").asString());
    ASSERT_TRUE(atlas.frames);
    std::map<std::string, int> found;
    for (const rt::Value& a : items(file.get("animations"))) {
      std::string prefix = a.get("name").asString();
      // The file's "name" is the frame prefix in the atlas, while "anim" is the name under which
      // the animation is looked up below.
      int n = atlas.count(prefix);
      EXPECT_GT(n, 0) << prefix;
      EXPECT_EQ(atlas.stems(prefix).size(), 1u) << prefix;
      // An index picks one of the frames found for the prefix, so with n = 14 the highest allowed
      // is 13.
      for (const rt::Value& i : items(a.get("indices"))) EXPECT_LT(i.toInt(), n) << prefix;
      // An animation with an index list plays as many frames as the list has, repeats included;
      // without one it plays all the frames of its prefix.
      int frames = items(a.get("indices")).empty() ? n : int(items(a.get("indices")).size());
      found[a.get("anim").asString()] = frames;
      EXPECT_EQ(items(a.get("offsets")).size(), 2u);
    }
    for (const std::string& anim : c.anims) EXPECT_TRUE(found.count(anim)) << anim;
    // The lookup by count comes first because reading the map with brackets would add a missing
    // entry.
    if (found.count("firstDeath")) {
      // At least 13 frames means that frame indices 0 to 12 exist in the played sequence.
      EXPECT_GE(found["firstDeath"], 13);
    }
    // Its health icon: two faces side by side.
    std::string icon = kShared + "images/icons/icon-" + file.get("healthicon").asString() + ".png";
    auto bmp = prism::BitmapData::fromFile(icon);
    ASSERT_TRUE(bmp) << icon;
    // Two square faces: an icon 150 high has to be 300 wide.
    EXPECT_EQ(bmp->get_width(), 2 * bmp->get_height());
  }
}

TEST(GameAssets, WeekStoryMenuAndTitleData) {
  auto weeks = lines(kShared + "weeks/weekList.txt");
  ASSERT_FALSE(weeks.empty());
  // Zero stands for not measured yet; the first week in the list sets it, so the order of
  // weekList.txt decides which title is the limit.
  int32_t firstTitleWidth = 0;
  for (const std::string& w : weeks) {
    SCOPED_TRACE(w);
    rt::Value week = readJson(kShared + "weeks/" + w + ".json");
    for (const char* key : {"songs", "weekCharacters", "weekBackground", "weekBefore", "storyName", "weekName",
                            "freeplayColor", "startUnlocked", "hiddenUntilUnlocked", "hideStoryMode", "hideFreeplay",
                            "difficulties"})
      EXPECT_TRUE(has(week, key)) << key;
    // Every week has songs, and every song its chart.
    EXPECT_FALSE(items(week.get("songs")).empty());
    for (const rt::Value& s : items(week.get("songs"))) {
      // A song entry is itself a list whose first item is the song's name. An empty entry gives an
      // empty folder name, which then fails the chart check.
      std::string folder = items(s).empty() ? "" : items(s)[0].asString();
      // Turns a display name into its folder: "Wick And Wisp" becomes "wick-and-wisp". The cast to
      // unsigned char is needed because tolower is undefined for negative values.
      for (char& ch : folder) ch = ch == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(fs::exists(kShared + "data/" + folder + "/" + folder + ".json")) << folder;
    }
    // The difficulty selector stands just right of the first week's title,
    // so a wider title would run under its arrow.
    auto title = prism::BitmapData::fromFile(kShared + "images/storymenu/" + w + ".png");
    ASSERT_TRUE(title);
    if (firstTitleWidth == 0) firstTitleWidth = title->get_width();
    EXPECT_LE(title->get_width(), firstTitleWidth);
    EXPECT_TRUE(fs::exists(kShared + "images/menubackgrounds/menu_" + week.get("weekBackground").asString() + ".png"));
    for (const rt::Value& who : items(week.get("weekCharacters"))) {
      std::string name = who.asString();
      rt::Value mc = readJson(kShared + "images/menucharacters/" + name + ".json");
      for (const char* key : {"image", "scale", "position", "idle_anim", "confirm_anim", "flipX"})
        EXPECT_TRUE(has(mc, key)) << name << " " << key;
      // The menu character's file may name an image other than its own name, so the atlas is found
      // through that field.
      Atlas a("menucharacters/" + mc.get("image").asString());
      ASSERT_TRUE(a.frames) << name;
      EXPECT_GT(a.count(mc.get("idle_anim").asString()), 0) << name;
      // An empty confirm animation is allowed and means there is nothing to look up; a name that
      // is given has to match frames.
      if (!mc.get("confirm_anim").asString().empty()) {
        EXPECT_GT(a.count(mc.get("confirm_anim").asString()), 0);
      }
    }
  }
  rt::Value title = readJson(kShared + "images/gfDanceTitle.json");
  for (const char* key : {"titlex", "titley", "startx", "starty", "gfx", "gfy", "bpm"}) EXPECT_TRUE(has(title, key));
  EXPECT_GT(title.get("bpm").toFloat(), 0);
  auto intro = lines(kShared + "data/introText.txt");
  ASSERT_GE(intro.size(), 3u);
  // The double dash has to be on every line of the intro text.
  for (const std::string& l : intro) EXPECT_NE(l.find("--"), std::string::npos) << l;
}

TEST(GameAssets, ChartsFollowTheirSongs) {
  // These gather over all songs and difficulties: one chart with a tempo change, one with events
  // and one separate events file are enough, so that each feature has an example somewhere.
  bool tempoChange = false, events = false, eventsFile = false;
  for (const char* song : kSongs) {
    SCOPED_TRACE(song);
    std::string dir = kShared + "data/" + song + "/";
    eventsFile |= fs::exists(dir + "events.json");
    // Decoded once per song, since its three charts are all measured against the same
    // instrumental.
    Sound inst = decode(kGame + "/assets/songs/" + song + "/Inst.ogg");
    // The empty suffix is the chart with the song's bare name, beside its easy and hard versions.
    for (const char* suffix : {"-easy", "", "-hard"}) {
      rt::Value chart = readJson(dir + song + suffix + ".json").get("song");
      for (const char* key : {"song", "notes", "events", "bpm", "needsVoices", "speed", "player1", "player2",
                              "gfVersion", "stage"})
        EXPECT_TRUE(has(chart, key)) << key;
      for (const char* who : {"player1", "player2", "gfVersion"})
        EXPECT_TRUE(fs::exists(kShared + "characters/" + chart.get(who).asString() + ".json")) << who;
      EXPECT_TRUE(fs::exists(kShared + "stages/" + chart.get("stage").asString() + ".json"));
      events |= !items(chart.get("events")).empty();
      size_t count = 0;
      // Starts below zero so that a note at time 0 passes. It lives outside the section loop, so
      // notes have to be in time order across section borders too, not just within one section.
      double last = -1;
      for (const rt::Value& sec : items(chart.get("notes"))) {
        for (const char* key : {"sectionNotes", "sectionBeats", "mustHitSection"}) EXPECT_TRUE(has(sec, key));
        // The field may be absent; its kind is tested before it is read as a bool.
        tempoChange |= sec.get("changeBPM").isBool() && sec.get("changeBPM").asBool();
        for (const rt::Value& n : items(sec.get("sectionNotes"))) {
          ++count;
          // A note is a list with its time in milliseconds first and its lane second. Lanes 0 to 7
          // cover both sides' four.
          double t = n.asArray()->get(0).toFloat();
          int lane = n.asArray()->get(1).toInt();
          EXPECT_GE(lane, 0);
          EXPECT_LE(lane, 7);
          EXPECT_GE(t, last);
          last = t;
        }
      }
      EXPECT_GT(count, 20u) << suffix;
      // The last note's time is turned from milliseconds into seconds to match the decoded length.
      EXPECT_LT(last / 1000.0, inst.seconds()) << "notes past the end of the music";
    }
  }
  EXPECT_TRUE(tempoChange);
  EXPECT_TRUE(events);
  EXPECT_TRUE(eventsFile);
}

// Songs sound like songs: the right length, audible, and each side's voice
// starts a note where the chart has one.
TEST(GameAssets, SongAudioLengthLoudnessAndOnsets) {
  for (const char* song : kSongs) {
    SCOPED_TRACE(song);
    std::string dir = kGame + "/assets/songs/" + song + "/";
    Sound inst = decode(dir + "Inst.ogg");
    Sound player = decode(dir + "Voices-Player.ogg"), opponent = decode(dir + "Voices-Opponent.ogg");
    EXPECT_GE(inst.seconds(), 25);
    // The first song may last up to 42 seconds, the others up to 62.
    EXPECT_LE(inst.seconds(), std::string(song) == kSongs[0] ? 42 : 62);
    // Both voice tracks have to run as long as the instrumental, to within 50 ms.
    EXPECT_NEAR(player.seconds(), inst.seconds(), 0.05);
    EXPECT_NEAR(opponent.seconds(), inst.seconds(), 0.05);
    double loud = inst.rms(0, inst.seconds());
    // The two bounds catch a nearly silent mix and one pressed towards full scale.
    EXPECT_GT(loud, 0.05);
    EXPECT_LT(loud, 0.5);
    EXPECT_GT(player.rms(0, player.seconds()), 0.02);
    EXPECT_GT(opponent.rms(0, opponent.seconds()), 0.02);

    rt::Value chart = readJson(kShared + "data/" + song + "/" + song + "-hard.json").get("song");
    std::vector<std::pair<double, bool>> notes;  // time (s), the player's
    for (const rt::Value& sec : items(chart.get("notes"))) {
      // Lanes 0 to 3 belong to the side the section is for, 4 to 7 to the other. In a must-hit
      // section lane 2 is the player's; in one that is not, lane 2 is the opponent's and lane 5
      // the player's, since false == false.
      bool must = sec.get("mustHitSection").asBool();
      for (const rt::Value& n : items(sec.get("sectionNotes")))
        notes.push_back({n.asArray()->get(0).toFloat() / 1000.0, (n.asArray()->get(1).toInt() < 4) == must});
    }
    for (bool side : {true, false}) {
      const Sound& voice = side ? player : opponent;
      std::vector<double> times;
      for (auto& [t, who] : notes)
        if (who == side) times.push_back(t);
      // Sorting has to come before unique, which removes neighbours alone. Notes struck together
      // become one onset; left in, they would give gaps of zero and windows with no samples.
      std::sort(times.begin(), times.end());
      times.erase(std::unique(times.begin(), times.end()), times.end());
      int checked = 0, rising = 0;
      for (size_t i = 0; i < times.size(); ++i) {
        double t = times[i];
        // Gaps to the neighbouring notes of the same side. The first and last note have none on
        // one side and take 1 second, which gives them the full window there.
        double before = i ? t - times[i - 1] : 1.0, after = i + 1 < times.size() ? times[i + 1] - t : 1.0;
        ++checked;
        // louder just after the note than just before it (windows shrink for fast runs)
        double wb = std::min(0.06, before * 0.35), wa = std::min(0.05, after * 0.5);
        // With notes 0.1 s apart, the window before is 0.035 s and the one after 0.05 s. The
        // earlier window stops 5 ms short of the note so that its attack is not counted as sound
        // before it. When that window is empty, as before a note at time 0, its loudness is 0 and
        // any sound after the note counts as a rise.
        if (voice.rms(t, t + wa) > 1.5 * voice.rms(t - wb, t - 0.005)) ++rising;
      }
      // Without enough onsets the ratio below could pass while proving little.
      ASSERT_GT(checked, 20);
      // Nine in ten suffice, rounded down: of 47 onsets, 423 / 10 = 42 have to rise.
      EXPECT_GE(rising, checked * 9 / 10) << (side ? "player" : "opponent") << ": " << rising << " of " << checked;
    }
  }
}

TEST(GameAssets, SoundsAndMusicAreAudible) {
  struct Case {
    const char* file;
    double minSeconds, maxSeconds;
  } cases[] = {{"sounds/scrollMenu.ogg", 0.05, 1}, {"sounds/confirmMenu.ogg", 0.3, 2}, {"sounds/cancelMenu.ogg", 0.1, 1},
               {"sounds/intro3.ogg", 0.1, 1},      {"sounds/introGo.ogg", 0.3, 2},     {"sounds/hitsound.ogg", 0.02, 1},
               {"sounds/missnote1.ogg", 0.1, 1},   {"sounds/brv_loss_sfx.ogg", 0.8, 4},
               {"sounds/soundtray/VolMAX.ogg", 0.05, 1}, {"music/menuTheme.ogg", 20, 60},
               {"music/gameOver.ogg", 5, 30},      {"music/gameOverEnd.ogg", 1, 6},   {"music/daybreak.ogg", 10, 60},
               {"music/evening-lull.ogg", 10, 60}, {"music/partnersRingtone.ogg", 5, 40}};
  for (const Case& c : cases) {
    Sound s = decode(kShared + c.file);
    // A file that failed to decode has length 0 and so fails here too, under its own name.
    EXPECT_GE(s.seconds(), c.minSeconds) << c.file;
    EXPECT_LE(s.seconds(), c.maxSeconds) << c.file;
    EXPECT_GT(s.rms(0, s.seconds()), 0.01) << c.file;
  }
}

TEST(GameAssets, FontsCarryTheFamilyNamesTheProgramRegisters) {
  // File name and family name often differ: Quantico-Regular.ttf is "Quantico" and pixel.otf is
  // "Retro Pixel 11 Bold". The comparison is exact, since text asks for a font by its family name.
  const std::pair<const char*, const char*> fonts[] = {
      {"5by7.ttf", "5by7"}, {"5by7_b.ttf", "5by7 Bold"}, {"DS-DIGI.TTF", "DS-Digital"},
      {"DS-DIGIB.TTF", "DS-Digital Bold"}, {"DS-DIGII.TTF", "DS-Digital Italic"},
      {"DS-DIGIT.TTF", "DS-Digital Bold Italic"}, {"Inconsolata-Black.ttf", "Inconsolata Black"},
      {"Inconsolata-Bold.ttf", "Inconsolata Bold"}, {"Inconsolata-ExtraBold.ttf", "Inconsolata ExtraBold"},
      {"Inconsolata-ExtraLight.ttf", "Inconsolata ExtraLight"}, {"Inconsolata-Medium.ttf", "Inconsolata Medium"},
      {"Inconsolata-Regular.ttf", "Inconsolata Regular"}, {"Inconsolata-SemiBold.ttf", "Inconsolata SemiBold"},
      {"pixel.otf", "Retro Pixel 11 Bold"}, {"Quantico-Bold.ttf", "Quantico-Bold"},
      {"Quantico-BoldItalic.ttf", "Quantico-BoldItalic"}, {"Quantico-Italic.ttf", "Quantico-Italic"},
      {"Quantico-Regular.ttf", "Quantico"}, {"arcade.ttf", "Arcade Mono"}};
  for (auto& [file, family] : fonts) {
    auto f = prism::Font::fromFile(kGame + "/assets/fonts/" + file);
    ASSERT_TRUE(f) << file;
    EXPECT_EQ(f->fontName, family);
  }
  // each font ships with its package's licence
  int licences = 0;
  for (auto& e : fs::directory_iterator(kGame + "/assets/fonts"))
    licences += e.path().filename().string().rfind("LICENSE-", 0) == 0;
  EXPECT_GE(licences, 5);
}

TEST(GameAssets, StageAndDemoMod) {
  rt::Value stage = readJson(kShared + "stages/lanternrow.json");
  // The keys have to match the stage file's spelling exactly, odd names included.
  for (const char* key : {"directory", "defaultZoom", "isPixelStage", "stageUI", "daruverod", "partner", "opponent",
                          "hide_partner", "camera_speed"})
    EXPECT_TRUE(has(stage, key)) << key;
  // The stage script names only images that exist.
  for (const char* script : {"stages/lanternrow.lua", "stages/lanternrow.tide"}) {
    // The script is searched as plain text and not run, so this shows that an image is named in
    // it, not that it is drawn.
    std::string text = readText(kShared + script);
    for (const char* img : {"lanternrow/sky", "lanternrow/houses", "lanternrow/street", "lanternrow/lanterns"}) {
      EXPECT_NE(text.find(img), std::string::npos) << script << " " << img;
      EXPECT_TRUE(fs::exists(kShared + "images/" + img + ".png"));
    }
  }
  expectAnimations("lanternrow/lanterns", {{"lanterns sway", 2}});

  const std::string mod = kGame + "/mods/lanternlab/";
  rt::Value pack = readJson(mod + "pack.json");
  for (const char* key : {"name", "description", "color", "runsGlobally"}) EXPECT_TRUE(has(pack, key)) << key;
  auto icon = prism::BitmapData::fromFile(mod + "pack.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_height(), 150);
  // The icon is a strip of 150-pixel squares: 450 wide passes as three, 400 does not.
  EXPECT_EQ(icon->get_width() % 150, 0);
  for (const char* f : {"songs/spark-test/Inst.ogg", "songs/spark-test/Voices-Player.ogg", "data/spark-test/script.lua",
                        "data/spark-test/script.tide", "data/spark-test/spark-test.json", "weeks/labweek.json",
                        "data/credits.txt", "images/labSign.png", "images/labLantern.png"})
    EXPECT_TRUE(fs::exists(mod + f)) << f;
  // Every credits line of a mod has its five fields.
  for (const std::string& l : lines(mod + "data/credits.txt")) {
    // Fields are one more than the separators, so "a::b::c::d::e" has four separators and five
    // fields. The search resumes two characters on, past the separator just found. A line without
    // separators has one field and is accepted; two to four fields fail.
    size_t fields = 1;
    for (size_t p = l.find("::"); p != std::string::npos; p = l.find("::", p + 2)) ++fields;
    EXPECT_TRUE(fields == 1 || fields >= 5) << l;
  }
}

// The courtyards are pixel stages, and a pixel stage finds the whole pixel
// HUD: the count-in's words and sounds, the judgements, the combo label and
// its digits, as the play field names them.
TEST(GameAssets, PixelStagesFindTheirPixelHud) {
  std::set<std::string> pixel;
  for (const auto& e : fs::directory_iterator(kShared + "stages")) {
    if (e.path().extension() != ".json") continue;
    const rt::Value stage = readJson(e.path().string());
    // Either mark makes a stage a pixel stage, so a stage file that sets just one of them is still
    // found.
    if (stage.get("isPixelStage").toBool() || stage.get("stageUI") == rt::Value("pixel"))
      pixel.insert(e.path().stem().string());
  }
  // The match is exact: a new pixel stage has to be added here. Being a set, it does not depend on
  // the order in which the folder is listed.
  EXPECT_EQ(pixel, (std::set<std::string>{"academy", "academyEvil"}));
  std::vector<std::string> files;
  // The names of the count-in images, the tick sounds and the judgements come from the game's own
  // tables, so a change there is checked against the files without an edit here.
  for (const std::string& key : game::SongFlow::countdownImages("pixel")) files.push_back("images/" + key + ".png");
  for (int32_t n = 0; n < 4; ++n) files.push_back(std::string("sounds/") + game::SongFlow::tick(n).sound + "-pixel.ogg");
  const rt::Ref<rt::Array> ratings = game::Rating::loadDefault();
  for (size_t i = 0; i < ratings->size(); ++i)
    files.push_back("images/pixelUI/" + ratings->get(i).objectAs<game::Rating>()->image + "-pixel.png");
  files.push_back("images/pixelUI/combo-pixel.png");
  for (int d = 0; d < 10; ++d) files.push_back("images/pixelUI/num" + std::to_string(d) + "-pixel.png");
  for (const std::string& f : files) {
    EXPECT_TRUE(fs::exists(kShared + f)) << f;
    // Sounds are checked for existence alone; pictures are opened as well to measure them.
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0) {
      // drawn small: the play field blows pixel art up six times
      auto img = prism::BitmapData::fromFile(kShared + f);
      ASSERT_TRUE(img) << f;
      // At six times its size, the tallest allowed picture of 59 pixels covers 354 on screen.
      EXPECT_LT(img->get_height(), 60) << f;
    }
  }
}

TEST(GameAssets, LibraryManifestsListTheirFiles) {
  // Paths in the manifest are relative to the game folder, not to the shared assets.
  rt::Value songs = readJson(kGame + "/manifest/songs.json");
  size_t listed = 0;
  for (const rt::Value& a : items(songs.get("assets"))) {
    ++listed;
    EXPECT_TRUE(fs::exists(kGame + "/" + a.get("path").asString())) << a.get("path").asString();
  }
  EXPECT_EQ(listed, 56u);  // fourteen songs: the instrumental, both singers' tracks and the two together
}

// The Lua scripts the assets ship compile: a broken example would teach modders nothing.
TEST(GameAssets, LuaScriptsCompile) {
  // One script is from the base game's stage and one from the demo mod.
  for (const std::string& path : {kShared + "stages/lanternrow.lua", kGame + "/mods/lanternlab/data/spark-test/script.lua"}) {
    std::string text = readText(path);
    // An empty chunk is valid Lua, so a missing file, which reads as empty text, would otherwise
    // pass.
    ASSERT_FALSE(text.empty()) << path;
    // A new state for each script, with no libraries opened: loading compiles the text without
    // running it, so the functions it calls need not exist.
    lua_State* L = luaL_newstate();
    int rc = luaL_loadbuffer(L, text.data(), text.size(), path.c_str());
    // The error message lives on the Lua stack, so it has to be read before the state is closed.
    EXPECT_EQ(rc, 0) << path << ": " << (rc ? lua_tostring(L, -1) : "");
    lua_close(L);
  }
}
