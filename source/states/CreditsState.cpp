/*
 * Gathers credits rows into one table, draws them as a scrolling menu and moves a selection
 * through it. create() first reads the mod list, then appends the rows of each enabled mod and the
 * built-in ones to creditsStuff, and last makes one text per row. A row's index in creditsStuff is
 * therefore also its index in grpOptions, and changeSelection() relies on that match to place and
 * fade the texts. update() turns keys into changeSelection() calls and glides the entries
 * sideways, while changeSelection() refreshes the description, its box and the background colour.
 */
#include "source/states/CreditsState.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/objects/Alphabet.h"
#include "source/objects/AttachedSprite.h"
#include "source/states/MainMenuState.h"
#include "source/backend/MenuTween.h"

namespace game {

using pixie::PxG;

// While this is empty, update() hands the address to PxG::openURL instead.
std::function<void(const std::string&)> CreditsState::urlOpener;

namespace {

// Doubles as the mark for "no usable icon": create() starts from it and comes back to it whenever
// a lookup fails.
const std::string kMissingIcon = "credits/missing_icon";

void playSound(const char* name, double volume = 1) {
  if (PxG::sound) PxG::sound->play(rt::Value(Paths::sound(name)), volume);
}

// Gives at least one piece, even for an empty text, so callers may read the first without a check.
// Separators side by side give empty pieces: "a::::b" becomes "a", "", "b". The separator must not
// be empty, since find() would then match at the same place forever.
std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + sep.size())
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

// An icon key names a picture inside the credits image folder: no way up or out.
bool confinedKey(const std::string& key) {
  // A backslash can separate folders and a colon can name a drive, depending on the platform, and
  // a zero character would end the path early in a C interface, so a key with any of them is
  // refused whole.
  if (key.empty() || key.front() == '/' || key.find('\\') != std::string::npos || key.find(':') != std::string::npos ||
      key.find('\0') != std::string::npos)
    return false;
  // Parts are compared whole: "a/../b" is refused, while "a..b" is an ordinary name and passes.
  for (const std::string& part : split(key, "/"))
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

CreditsState::CreditsState() {}

// Walks the text line by line and splits each line into fields at "::". "a\nb" gives the rows "a"
// and "b" and then the closing blank row; an empty text still gives one blank row before the
// closing one.
std::vector<std::vector<std::string>> CreditsState::parseCredits(const std::string& text, const std::string& folder,
                                                                 bool* cut) {
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  for (bool last = false; !last;) {
    // Tested before a line is read, so a text of exactly kMostLines lines without a final line
    // feed ends through `last` and never gets here.
    if (rows.size() == kMostLines) {
      // Only the blank row of a final line feed left: nothing is missed.
      if (cut && start < text.size()) *cut = true;
      break;
    }
    size_t end = text.find('\n', start);
    last = end == std::string::npos;
    if (last) end = text.size();
    // Each backslash-n a line break, in one pass: replacing them one at a
    // time moved the rest of the line for each.
    std::string line;
    line.reserve(end - start);
    for (size_t i = start; i < end; ++i) {
      if (text[i] == '\\' && i + 1 < end && text[i + 1] == 'n') {
        line += '\n';
        ++i;
      } else {
        line += text[i];
      }
    }
    // After the last line this points past the text, which does no harm because the loop ends
    // before using it.
    start = end + 1;
    std::vector<std::string> fields = split(line, "::");
    // Puts the mod folder at index 5, where create() looks for it. A line that already has a sixth
    // field keeps its own there, and the folder lands behind it at index 6. Shorter lines get no
    // folder.
    if (fields.size() >= 5) fields.push_back(folder);
    rows.push_back(std::move(fields));
  }
  // The spacer that keeps the next mod's credits, or the built-in ones, apart from this file's.
  rows.push_back({""});
  return rows;
}

// These entries have five fields and so no mod folder. The one with an empty icon field shows the
// missing icon, and its empty link leaves Accept without effect.
std::vector<std::vector<std::string>> CreditsState::builtInCredits() {
  return {
      {"Bravioland: Gloomtale"},
      {"The Lantern Crew", "lead", "Design, direction and the late-night playtests", "https://example.org/lantern-crew", "FFD35C"},
      {"Morrow Street Studio", "art", "Characters, stages and menu art", "https://example.org/morrow-street", "FF8FB8"},
      {""},
      {"Music"},
      {"Dusk Choir", "music", "Songs, voices and menu themes", "https://example.org/dusk-choir", "7DF0C8"},
      {"Guest Singers", "", "Extra voices for the evening songs", "", "C0C0C0"},
      {""},
      {"Engine and Tools"},
      {"Pixie Team", "code", "The 2D engine under every screen", "https://example.org/pixie", "8FB8FF"},
      {"Prism Team", "code", "Windows, drawing and sound", "https://example.org/prism", "8FB8FF"},
      {"TideScript Team", "code", "The mod scripting language", "https://example.org/tidescript", "6FA0FF"},
      {"Lua Bridge", "code", "Lua scripts for mods", "https://example.org/lua-bridge", "6FA0FF"},
      {"Chart Tools", "code", "The chart and event tools", "https://example.org/charts", "5F90F0"},
      {"Asset Forge", "art", "Every picture, sound and song generated from code", "https://example.org/forge", "FFB35C"},
      {"Input Crew", "tests", "Keys, pads and rebinding", "https://example.org/input", "C49BFF"},
      {"Test Bench", "tests", "The tests that keep it all standing", "https://example.org/tests", "C49BFF"},
      {"Font Keepers", "thanks", "Free fonts, with their licences", "https://example.org/fonts", "FFB35C"},
      {"Translators", "thanks", "Words for everyone", "https://example.org/words", "FFB35C"},
      {""},
      {"Special Thanks"},
      {"The Modders", "thanks", "Every mod that makes the town bigger", "https://example.org/mods", "FFB35C"},
      {"The Players", "lead", "Thank you for playing!", "https://example.org/players", "FFD35C"},
      {"Night Shift", "music", "For keeping the lanterns lit", "https://example.org/night-shift", "7DF0C8"},
      {"You", "tests", "Yes, you, reading the credits", "https://example.org/you", "C49BFF"},
  };
}

// Appends one mod's rows to creditsStuff; an empty folder name stands for the file directly under
// "mods/". It needs listedMods_ filled beforehand, and create() calls it before making the texts,
// which are built once from the finished table.
void CreditsState::pushModCreditsToList(const std::string& folder) {
  // The listed mods are plain folder names; any other name could climb out of "mods/".
  if (!folder.empty() && !Mods::isPlainFolderName(folder)) return;
  const std::string path = "mods/" + folder + (folder.empty() ? "" : "/") + "data/credits.txt";
  if (!Paths::present(path)) return;
  std::string text;
  // A file that cannot be read costs its own rows alone: the error goes to the log and the
  // remaining mods are still listed.
  try {
    text = Paths::readLocation(path);
  } catch (const std::exception& e) {
    RT_TRACE(path + ": " + e.what());
    return;
  }
  // A name is drawn letter by letter and a description laid out whole: a line
  // of megabytes held the screen for a minute and took gigabytes, so what
  // the screen cannot show is left off, and said once for the file.
  auto shown = [&path](std::string& text, size_t most, const char* what) {
    bool cut = false;
    text = CoolUtil::shownPart(text, most, &cut);
    if (cut) Paths::warnOnce(std::string("A ") + what + " in " + path + " is cut to its first " + std::to_string(most) +
                             " characters");
  };
  bool longer = false;
  std::vector<std::vector<std::string>> rows = parseCredits(text, folder, &longer);
  if (longer)
    Paths::warnOnce(path + " gives its first " + std::to_string(kMostLines) + " lines: the rest is left off");
  // Index 5 may hold text from the file itself, and create() makes it the current mod directory,
  // so it is checked here before the row joins the table.
  for (auto& row : rows) {
    // A line's own folder field must name a listed mod; otherwise its file's mod stands.
    if (row.size() > 5 && std::find(listedMods_.begin(), listedMods_.end(), row[5]) == listedMods_.end()) row[5] = folder;
    shown(row[0], kLongestName, "name");
    if (row.size() > 2) shown(row[2], kLongestDescription, "description");
    creditsStuff.push_back(std::move(row));
  }
}

// Also true for an index outside the table, so callers need no range check of their own. Two
// fields are enough for an entry: "Ann::ann" can be selected, with an empty description.
bool CreditsState::unselectableCheck(int32_t index) const {
  return index < 0 || size_t(index) >= creditsStuff.size() || creditsStuff[size_t(index)].size() <= 1;
}

// Empty for a missing row or field, so that short rows can be read like full ones: for "Ann::ann"
// the link at index 3 is "".
std::string CreditsState::field(int32_t row, size_t index) const {
  if (row < 0 || size_t(row) >= creditsStuff.size()) return {};
  const auto& r = creditsStuff[size_t(row)];
  return index < r.size() ? r[index] : std::string();
}

void CreditsState::create() {
  DiscordClient::changePresence(std::string("In the Menus"), std::nullopt);
  persistentUpdate = true;
  bg = rt::make<pixie::PxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  add(bg);
  bg->screenCenter();
  grpOptions = rt::make<pixie::PxTypedGroup>();
  add(grpOptions);

  // "all" has to be read before "enabled": pushModCreditsToList() replaces a line's folder when
  // listedMods_ does not hold it.
  rt::Ref<rt::Record> list = Mods::parseList();
  rt::Value all = list->get("all");
  if (all.isArray())
    for (const rt::Value& v : all.asArray()->items) listedMods_.push_back(v.toString());
  rt::Value enabled = list->get("enabled");
  // The loop walks a copy, so a change to the list's own array during the file reads cannot upset
  // it.
  if (enabled.isArray())
    for (const rt::Value& v : std::vector<rt::Value>(enabled.asArray()->items)) pushModCreditsToList(v.toString());
  for (auto& row : builtInCredits()) creditsStuff.push_back(std::move(row));

  for (int32_t i = 0; i < int32_t(creditsStuff.size()); ++i) {
    const bool selectable = !unselectableCheck(i);
    auto text = rt::make<Alphabet>(PxG::width / 2.0, 300, field(i, 0), !selectable);
    text->isMenuItem = true;
    // The row number serves for the first placement. The changeSelection() call near the end of
    // create() turns targetY into the distance from the selected row.
    text->targetY = i;
    text->changeX = false;
    text->snapToPosition();
    grpOptions->add(text);
    if (selectable) {
      const std::string mod = field(i, 5);
      // Set so that the icon lookups below run for the row's own mod, and cleared once the sprite
      // exists, so that a following entry without a folder is not looked up there.
      if (creditsStuff[size_t(i)].size() > 5) Mods::currentModDirectory = mod;
      std::string key = kMissingIcon;
      const std::string icon = field(i, 1);
      // For "ann" this tries "credits/ann" and then "credits/ann-pixel". The suffix stays in the
      // key, because the smoothing test further down goes by it.
      if (!icon.empty() && confinedKey(icon)) {
        const std::string k = "credits/" + icon;
        if (Paths::fileExists("images/" + k + ".png", "IMAGE"))
          key = k;
        else if (Paths::fileExists("images/" + k + "-pixel.png", "IMAGE"))
          key = k + "-pixel";
      }
      // A file that is there but no picture shows as a missing one would.
      if (key != kMissingIcon && !Paths::image(key)) key = kMissingIcon;
      auto str = rt::make<AttachedSprite>(key);
      if (key.size() >= 6 && key.compare(key.size() - 6, 6, "-pixel") == 0) str->set_antialiasing(false);
      str->xAdd = text->get_width() + 10;
      str->sprTracker = text;
      iconArray.push_back(str);
      add(str);
      Mods::currentModDirectory.clear();
      // The first entry becomes the selection. Without mod credits that is row 1, since row 0 is a
      // title.
      if (curSelected == -1) curSelected = i;
    } else {
      text->set_alignment(Alignment::CENTERED);
    }
  }

  descBox = rt::make<AttachedSprite>();
  // A single pixel, which changeSelection() stretches to fit behind each description.
  descBox->makeGraphic(1, 1, int32_t(0xFF000000));
  descBox->xAdd = -10;
  descBox->yAdd = -10;
  descBox->alphaMult = 0.6;
  descBox->set_alpha(0.6);
  add(descBox);

  // This height is provisional: changeSelection() sets y anew from the height of the text it
  // shows.
  descText = rt::make<pixie::PxText>(50, PxG::height + offsetThing - 25, 1180, std::string(), 32);
  descText->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"));
  descText->scrollFactor->set(0, 0);
  descBox->sprTracker = descText;
  add(descText);

  if (curSelected < 0) curSelected = 0;
  // The background starts in the first entry's colour without a fade. intendedColor is read back
  // from the sprite, so the changeSelection() call below starts a tween only if its own colour
  // differs from that.
  bg->set_color(CoolUtil::colorFromString(field(curSelected, 4)));
  intendedColor = bg->color;
  // Must come after the texts, descText and descBox are made, as it uses them all. With no change
  // given it keeps the row and fills in the description.
  changeSelection();
  MusicBeatState::create();
}

void CreditsState::changeSelection(int32_t change) {
  playSound("scrollMenu", 0.4);
  const int32_t n = int32_t(creditsStuff.size());
  if (n == 0) return;
  bool any = false;
  // With titles and spacers alone the loop below would find no row to stop at, so nothing moves
  // then.
  for (int32_t i = 0; i < n && !any; ++i) any = !unselectableCheck(i);
  if (!any) return;
  // Repeats the whole step until it meets an entry, and passing either end lands on the opposite
  // end, not on a remainder. In the built-in table of 25 rows, +3 from row 23 gives 26, which
  // becomes 0; rows 0 and 3 cannot be selected, so it stops at 6.
  do {
    curSelected += change;
    if (curSelected < 0) curSelected = n - 1;
    if (curSelected >= n) curSelected = 0;
    // A step of 0 would stay on a title forever, so the search goes downwards from there.
    if (change == 0 && unselectableCheck(curSelected)) change = 1;
  } while (unselectableCheck(curSelected));

  const int32_t newColor = CoolUtil::colorFromString(field(curSelected, 4));
  // Compared with the colour being faded to, not the one on screen, so moving between entries of
  // equal colour does not restart a running fade.
  if (newColor != intendedColor) {
    if (colorTween) colorTween->cancel();
    intendedColor = newColor;
    // The tween may outlive this state. The callback holds a weak pointer, which neither keeps the
    // state alive nor locks once self_ is gone with it.
    std::weak_ptr<CreditsState*> cell = self_;
    auto opts = rt::make<rt::Record>();
    opts->set("onComplete", rt::Value(rt::fn([cell](rt::Args) -> rt::Value {
                if (auto self = cell.lock(); self && *self) (*self)->colorTween = nullptr;
                return {};
              })));
    colorTween = pixie::PxTween::color(bg, 1, bg->color, intendedColor, rt::Value(opts));
  }
  for (size_t k = 0; k < grpOptions->members.size(); ++k) {
    auto* item = dynamic_cast<Alphabet*>(grpOptions->members[k].get());
    if (!item) continue;
    // The signed distance from the selection: with row 6 selected, row 5 gets -1 and row 8 gets 2.
    // Titles get it too but keep their opacity.
    item->targetY = int32_t(k) - curSelected;
    if (!unselectableCheck(int32_t(k))) item->set_alpha(item->targetY == 0 ? 1 : 0.6);
  }
  // The text goes in first because its height decides the position. With offsetThing at -75 and a
  // height of 40, y starts 175 above the screen's bottom and slides down to 100 above it.
  descText->set_text(field(curSelected, 2));
  descText->y = PxG::height - descText->get_height() + offsetThing - 60;
  // A slide still running would pull y towards the previous entry's place.
  if (moveTween) moveTween->cancel();
  moveTween = MenuTween::to(rt::Value(descText), {{"y", descText->y + 75}}, 0.25, &pixie::PxEase::sineOut);
  descBox->setGraphicSize(std::floor(descText->get_width() + 20), std::floor(descText->get_height() + 25));
  descBox->updateHitbox();
}

void CreditsState::update(double elapsed) {
  // Brings quiet music back by 0.5 a second, so from silence it takes about 1.4 seconds to reach
  // 0.7.
  if (PxG::sound && PxG::sound->music && PxG::sound->music->get_volume() < 0.7)
    PxG::sound->music->set_volume(PxG::sound->music->get_volume() + 0.5 * elapsed);
  rt::Ref<Controls> c = get_controls();
  if (!quitting && c) {
    if (creditsStuff.size() > 1) {
      const int32_t step = PxG::keys->pressed->check(pixie::PxKey::SHIFT) ? 3 : 1;
      if (c->get_UI_UP_P()) {
        changeSelection(-step);
        holdTime = 0;
      }
      if (c->get_UI_DOWN_P()) {
        changeSelection(step);
        holdTime = 0;
      }
      if (c->get_UI_DOWN() || c->get_UI_UP()) {
        // Counts tenths of a second past the first half second, so a held key repeats ten times a
        // second. From 0.58 to 0.62 the count goes from 0 to 1, which is one step. A slow frame
        // may cross several tenths and moves by all of them in one call.
        const int32_t before = int32_t(std::floor((holdTime - 0.5) * 10));
        holdTime += elapsed;
        const int32_t after = int32_t(std::floor((holdTime - 0.5) * 10));
        if (holdTime > 0.5 && after - before > 0) changeSelection((after - before) * (c->get_UI_UP() ? -step : step));
      }
    }
    if (c->get_ACCEPT()) {
      const std::string link = field(curSelected, 3);
      // Shorter links, the empty one included, are passed over without a log message.
      if (link.size() > 4) {
        // Only an http or https address opens, handed over without a shell.
        if (std::optional<std::string> url = CoolUtil::siteToOpen(link)) {
          if (urlOpener) urlOpener(*url);
          else PxG::openURL(*url, "_blank");
        } else {
          RT_TRACE("Credits: not opened, only http and https addresses open: " + link);
        }
      }
    }
    if (c->get_BACK()) {
      if (colorTween) colorTween->cancel();
      playSound("cancelMenu");
      MusicBeatState::switchState(rt::make<MainMenuState>());
      // Keys are ignored from the next frame on, while the texts keep gliding until the switch
      // happens.
      quitting = true;
    }
  }
  // The share of the distance left after this frame, about 0.82 at 60 frames a second. Being
  // exponential, two half-length frames leave the same share as one full frame, so the glide does
  // not depend on the frame rate.
  const double f = std::exp(-elapsed * 12);
  // A credits menu a script made but never opened has no list.
  if (grpOptions) {
    for (const auto& m : grpOptions->members) {
      auto* item = dynamic_cast<Alphabet*>(m.get());
      if (!item || item->bold) continue;
      if (item->targetY == 0) {
        // screenCenter() is used here just to measure: it overwrites x, so the old place is kept
        // and the glide starts from there.
        const double last = item->x;
        item->screenCenter(pixie::PxAxes::X);
        const double to = item->x - 70;
        item->set_x(to + (last - to) * f);
      } else {
        // Entries step left with their distance: one row away aims at 160, three rows away at 80.
        const double to = 200 - 40 * std::abs(item->targetY);
        item->set_x(to + (item->x - to) * f);
      }
    }
  }

  MusicBeatState::update(elapsed);
}

// Gives scripts these members by name. The 0 for changeSelection repeats the header's default,
// because a member function pointer carries no default arguments.
RT_REFLECT(CreditsState, "states.CreditsState") {
  c.field("curSelected", &CreditsState::curSelected)
      .field("grpOptions", &CreditsState::grpOptions)
      .field("bg", &CreditsState::bg)
      .field("descText", &CreditsState::descText)
      .field("iconArray", &CreditsState::iconArray)
      .field("creditsStuff", &CreditsState::creditsStuff)
      .field("intendedColor", &CreditsState::intendedColor)
      .field("colorTween", &CreditsState::colorTween)
      .field("descBox", &CreditsState::descBox)
      .field("offsetThing", &CreditsState::offsetThing)
      .field("quitting", &CreditsState::quitting)
      .field("holdTime", &CreditsState::holdTime)
      .field("moveTween", &CreditsState::moveTween)
      .method("create", &CreditsState::create)
      .method("update", &CreditsState::update)
      .method("changeSelection", &CreditsState::changeSelection, {rt::Value(0)})
      .method("pushModCreditsToList", &CreditsState::pushModCreditsToList)
      .method("unselectableCheck", &CreditsState::unselectableCheck)
      .constructor<>();
}

}  // namespace game
