/*
 * Shows achievements as a scrolling grid of icons above a fixed text panel, with a prompt that
 * locks an entry again. create() turns the stored entries into records, sorts them and makes one
 * icon per record in the same order, so `curSelected` indexes both lists. update() moves that
 * index, and _changeSelection() sets the texts, the bar, the camera target and the icon brightness
 * from it. The prompt finds the gallery through the current state and edits the selected record,
 * icon and texts in place before it saves.
 */
#include "source/states/AchievementsMenuState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxSave.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/sys/Log.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/ScriptMessages.h"
#include "source/objects/AlphaCharacter.h"
#include "source/objects/Alphabet.h"
#include "source/objects/Bar.h"
#include "source/states/MainMenuState.h"
#include "source/backend/MenuTween.h"

namespace game {

using pixie::PxG;
using pixie::PxSprite;
using pixie::PxText;

namespace {

void playSound(const char* name) {
  if (PxG::sound) PxG::sound->play(rt::Value(Paths::sound(name)));
}

// Compares by text, so list entries of another type are matched by their string form. A null list
// counts as empty.
bool contains(const rt::Array* list, const std::string& id) {
  if (!list) return false;
  for (const rt::Value& v : list->items)
    if (v.toString() == id) return true;
  return false;
}

// A missing field or one of another type reads as 0, which the callers take as "not given": no
// `maxScore` means no progress, and no `ID` sorts as 0.
double numberField(const rt::Value& record, const char* field) {
  rt::Value v = record.get(field);
  return v.isNumber() ? v.toFloat() : 0;
}

// The text box leaves 50 pixels free on each side and centres its text. The scroll factor of 0
// keeps it in place while the camera follows the grid.
rt::Ref<PxText> panelText(double y, int32_t size, bool outline) {
  auto t = rt::make<PxText>(50, y, PxG::width - 100, std::string(), size);
  if (outline)
    t->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), std::string("center"),
                 pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  else
    t->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), std::string("center"));
  t->scrollFactor->set(0, 0);
  return t;
}

}  // namespace

// The list exists from construction, so update() can count it and create() can fill it without a
// null check.
AchievementsMenuState::AchievementsMenuState() : options(rt::make<rt::Array>()) {}

// Fifteen significant digits hide binary rounding and `%g` drops trailing zeros: 0.1 + 0.2 prints
// as 0.3 and 100.0 as 100. From 1e15 on the exponent form appears.
std::string AchievementsMenuState::number(double value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

// Builds the record that the sort, the panel and the reset prompt read. The unnamed flag is not
// used; whether the entry is unlocked is looked up here. `name` holds the id and `displayName` the
// visible title, and the two must not be mixed up, since icons and resets go by the id.
rt::Ref<rt::Record> AchievementsMenuState::makeAchievement(const std::string& achievement, const rt::Value& data, bool,
                                                           std::optional<std::string> mod) {
  const bool unlocked = contains(Achievements::achievementsUnlocked.get(), achievement);
  double maxScore = numberField(data, "maxScore");
  if (maxScore > 0 && maxScore < 1) {
    // The score service refuses such an achievement a score (asking would
    // throw): it is listed without progress.
    RT_TRACE("Achievement " + achievement + ": a \"maxScore\" below 1 keeps no score; listed without progress");
    maxScore = 0;
  }
  auto r = rt::make<rt::Record>();
  r->set("name", rt::Value(achievement));
  // A mod's entry without a name is called what its popup called it.
  const rt::Value title = data.get("name");
  // The texts are laid out whole at each selection: a mod's text of
  // megabytes held the gallery for seconds, so what the panel cannot show is
  // left off, and said.
  auto shown = [&achievement](const rt::Value& text, size_t most, const char* what) {
    bool cut = false;
    std::string out = CoolUtil::shownPart(text.isNull() ? std::string() : text.toString(), most, &cut);
    if (cut)
      RT_TRACE("The " + std::string(what) + " of achievement " + achievement + " is cut to its first " +
               std::to_string(most) + " characters");
    return out;
  };
  r->set("displayName", rt::Value(!unlocked        ? std::string("???")
                                  : title.isNull() ? std::string("Unknown")
                                                   : shown(title, kLongestName, "name")));
  r->set("description", rt::Value(shown(data.get("description"), kLongestDescription, "description")));
  // A score that cannot be read shows as no progress.
  double score = 0;
  // The score is asked for only when there is a maximum to measure it against.
  if (maxScore > 0) {
    score = Achievements::getScore(achievement);
    if (!std::isfinite(score) || score < 0) score = 0;
  }
  r->set("curProgress", rt::Value(score));
  r->set("maxProgress", rt::Value(maxScore > 0 ? maxScore : 0.0));
  r->set("decProgress", rt::Value(maxScore > 0 ? int32_t(numberField(data, "maxDecimals")) : 0));
  r->set("unlocked", rt::Value(unlocked));
  r->set("ID", rt::Value(numberField(data, "ID")));
  r->set("mod", mod ? rt::Value(*mod) : rt::Value());
  return r;
}

// Compares instead of subtracting, so IDs that differ by a fraction, such as 1.2 and 1.5, still
// come out in order.
int32_t AchievementsMenuState::sortByID(const rt::Value& a, const rt::Value& b) {
  const double x = numberField(a, "ID"), y = numberField(b, "ID");
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Returns a borrowed pointer into the list, or null when the list is empty or the index lies
// outside it, so callers check before use.
rt::Record* AchievementsMenuState::selected() const {
  if (!options || curSelected < 0 || size_t(curSelected) >= options->items.size()) return nullptr;
  return options->items[size_t(curSelected)].asRecord();
}

void AchievementsMenuState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  DiscordClient::changePresence(std::string("Achievements Menu"), std::nullopt);

  if (Achievements::achievements)
    for (const std::string& id : Achievements::achievements->keys()) {
      rt::Value data = Achievements::achievements->get(id);
      if (!data.isRecord()) continue;  // a broken entry is left out
      const bool unlocked = contains(Achievements::achievementsUnlocked.get(), id);
      rt::Value hidden = data.get("hidden");
      // A hidden entry is left out until it is unlocked. One that is reset while the gallery is
      // open stays listed, because the list is built only here.
      if (hidden.isBool() && hidden.asBool() && !unlocked) continue;
      rt::Value mod = data.get("mod");
      options->push(rt::Value(makeAchievement(id, data, unlocked,
                                              mod.isNull() ? std::nullopt : std::optional<std::string>(mod.toString()))));
    }

  camFollow = rt::make<pixie::PxObject>(0, 0, 1, 1);
  add(camFollow);

  auto menuBG = rt::make<PxSprite>();
  menuBG->loadGraphic(rt::Value(Paths::image("menuBGBlue")));
  menuBG->set_antialiasing(ClientPrefs::data->antialiasing);
  menuBG->setGraphicSize(std::floor(menuBG->width * 1.1));
  menuBG->updateHitbox();
  menuBG->screenCenter();
  menuBG->scrollFactor->set(0, 0);
  add(menuBG);

  grpOptions = rt::make<pixie::PxTypedSpriteGroup>();
  // The group keeps its horizontal place and scrolls only up and down.
  grpOptions->scrollFactor->x = 0;

  // Sorting has to come before the icons are made, since an icon finds its record by position. The
  // stable sort keeps entries with equal IDs in the order they were read.
  std::stable_sort(options->items.begin(), options->items.end(),
                   [](const rt::Value& a, const rt::Value& b) { return sortByID(a, b) < 0; });

  for (const rt::Value& entry : options->items) {
    bool antialias = ClientPrefs::data->antialiasing;
    rt::Ref<pixie::PxGraphic> graphic;
    const std::string name = entry.get("name").toString();
    if (entry.get("unlocked").toBool()) {
      rt::Value mod = entry.get("mod");
      // This is shared state, set anew for each unlocked icon ahead of the image lookups and put
      // back by loadTopMod after the loop.
      Mods::currentModDirectory = mod.isNull() ? std::string() : mod.toString();
      // The id names the icon: one plain name, so the key stays in the image folders.
      const bool plain = Mods::isPlainFolderName(name);
      const std::string key = "achievements/" + name;
      // A `-pixel` picture wins over the plain one and is drawn without smoothing, whatever the
      // preference says.
      if (plain && Paths::fileExists("images/" + key + "-pixel.png", "IMAGE")) {
        graphic = Paths::image(key + "-pixel");
        antialias = false;
      } else if (plain) {
        graphic = Paths::image(key);
      }
      // Covers both an id that cannot serve as a file name and a picture that was not found.
      if (!graphic) graphic = Paths::image("unknownMod");
    } else {
      graphic = Paths::image("achievements/lockedachievement");
    }
    // The group's size before the add is the index of the new icon, and so also that of its
    // record.
    const int32_t n = int32_t(grpOptions->get_members().size());
    const int32_t row = n / MAX_PER_ROW, column = n % MAX_PER_ROW;
    auto spr = rt::make<PxSprite>(0, row * 180);
    spr->loadGraphic(rt::Value(graphic));
    spr->scrollFactor->x = 0;
    spr->screenCenter(pixie::PxAxes::X);
    // After centring, adding half the width moves the left edge to the middle of the screen, and
    // the column is counted from there. On a screen 1280 wide with 4 icons a row, the columns
    // would start at 295, 475, 655 and 835. Dividing by 2.0 keeps the half step for an odd row
    // length.
    spr->x += spr->width / 2 + 180 * (column - MAX_PER_ROW / 2.0) + 15;
    // _changeSelection compares this with `curSelected` to find the icon to brighten.
    spr->ID = n;
    spr->set_antialiasing(antialias);
    grpOptions->add(spr);
  }
  Mods::loadTopMod();

  auto box = rt::make<PxSprite>(0, -30);
  box->makeGraphic(1, 1, int32_t(0xFF000000));
  // Needs the filled group for its size, and is added before it so as to lie behind the icons. The
  // extra 60 with the start at -30 leaves a margin of 30 above and below the rows.
  box->scale->set(grpOptions->get_width() + 60, grpOptions->get_height() + 60);
  box->updateHitbox();
  box->set_alpha(0.6);
  box->scrollFactor->x = 0;
  box->screenCenter(pixie::PxAxes::X);
  add(box);
  add(grpOptions);

  auto panel = rt::make<PxSprite>(0, 570);
  panel->makeGraphic(1, 1, int32_t(0xFF000000));
  panel->scale->set(PxG::width, PxG::height - 570);
  panel->updateHitbox();
  panel->set_alpha(0.6);
  panel->scrollFactor->set(0, 0);
  add(panel);

  nameText = panelText(panel->y + 10, 32, false);
  descText = panelText(nameText->y + 38, 24, false);
  progressBar = rt::make<Bar>(0, descText->y + 52);
  progressBar->screenCenter(pixie::PxAxes::X);
  progressBar->scrollFactor->set(0, 0);
  // With this off, tweenBar calls updateBar itself at each step.
  progressBar->enabled = false;
  progressTxt = panelText(progressBar->y - 6, 32, true);
  progressTxt->set_borderSize(2);
  add(progressBar);
  add(progressTxt);
  add(descText);
  add(nameText);

  // Called only when the grid, the bar and all four panel pieces exist, because it checks
  // `nameText` alone and then uses the others. It also plays the scroll sound as the menu opens.
  _changeSelection();
  MusicBeatState::create();
  if (PxG::camera) {
    PxG::camera->follow(camFollow, nullptr, 9);
    // The view starts a whole screen height above the origin, so the camera travels down to the
    // grid on opening.
    PxG::camera->scroll->y = -PxG::height;
  }
}

// Moves the bar to `to`, a percentage from 0 to 100, in half a second. The running tween is
// cancelled first, as two would write `percent` in turn. The callback holds its own reference to
// the bar, which keeps the bar alive as long as the tween may call it, and it runs at completion
// too so that the final value is drawn.
void AchievementsMenuState::tweenBar(double to) {
  if (barTween) barTween->cancel();
  rt::Ref<Bar> bar = progressBar;
  auto redraw = rt::fn([bar](rt::Args) -> rt::Value {
    bar->updateBar();
    return {};
  });
  auto opts = rt::make<rt::Record>();
  opts->set("ease", rt::Value(pixie::PxEase::func(&pixie::PxEase::quadOut)));
  opts->set("onUpdate", rt::Value(redraw));
  opts->set("onComplete", rt::Value(redraw));
  barTween = pixie::PxTween::tween(rt::Value(progressBar), rt::Value(rt::record({{"percent", rt::Value(to)}})), 0.5,
                                   rt::Value(opts));
}

void AchievementsMenuState::_changeSelection() {
  if (!nameText) return;  // a menu a script made but never opened: nothing of it is built
  playSound("scrollMenu");
  rt::Record* e = selected();
  if (!e) {
    // Nothing listed: an empty panel.
    nameText->set_text("");
    descText->set_text("");
    progressBar->set_visible(false);
    progressTxt->set_visible(false);
    return;
  }
  const rt::Value entry{rt::Ref<rt::Record>(e)};
  const double maxProgress = numberField(entry, "maxProgress");
  const bool hasProgress = maxProgress > 0;
  nameText->set_text(e->get("displayName").toString());
  descText->set_text(e->get("description").toString());
  progressBar->set_visible(hasProgress);
  progressTxt->set_visible(hasProgress);
  // Needed for entries without progress as well: a tween left over from the last entry would go on
  // changing the percentage set to 0 below.
  if (barTween) barTween->cancel();
  if (hasProgress) {
    const double cur = numberField(entry, "curProgress");
    const int32_t dec = int32_t(numberField(entry, "decProgress"));
    progressTxt->set_text(number(CoolUtil::floorDecimal(cur, dec)) + " / " + number(CoolUtil::floorDecimal(maxProgress, dec)));
    // The bar takes the full ratio, not the figures shown in the text: 25 of 200 moves it to 12.5.
    tweenBar(cur / maxProgress * 100);
  } else {
    progressBar->set_percent(0);
  }

  const int32_t count = int32_t(grpOptions->get_members().size());
  // Whole division gives the index of the last row when that row is partly filled: 10 icons at 4 a
  // row give 2, for rows 0, 1 and 2.
  const int32_t maxRows = count / MAX_PER_ROW;
  if (maxRows > 0) {
    // The target moves down in proportion to the selected row. With a screen 720 high, a group 510
    // high and row 1 of 2, half of 510 - 360 - 50 is 50, so the target is 360 + 50 - 100 = 310.
    // The lower limit of 0 keeps a short group from moving it the wrong way.
    camFollow->setPosition(0, PxG::height / 2.0 + (double(curSelected / MAX_PER_ROW) / maxRows) *
                                                       std::max(0.0, grpOptions->get_height() - PxG::height / 2.0 - 50) -
                                  100);
  } else if (auto* icon = dynamic_cast<PxSprite*>(grpOptions->get_members()[size_t(curSelected)].get())) {
    camFollow->setPosition(0, icon->y + icon->get_height() / 2 - 100);
  }
  for (const auto& m : grpOptions->get_members())
    if (auto* icon = dynamic_cast<PxSprite*>(m.get())) icon->set_alpha(icon->ID == curSelected ? 1 : 0.6);
}

void AchievementsMenuState::update(double elapsed) {
  rt::Ref<Controls> c = get_controls();
  const int32_t length = int32_t(options->items.size());
  // Once the way back has begun, movement and reset are shut out while the base update goes on.
  if (!goingBack && c) {
    if (length > 1) {
      const int32_t add = c->get_UI_LEFT_P() ? -1 : (c->get_UI_RIGHT_P() ? 1 : 0);
      if (add != 0) {
        const int32_t oldRow = curSelected / MAX_PER_ROW;
        // The last row may be shorter, and wrapping has to use its real length.
        const int32_t rowSize = std::min(MAX_PER_ROW, length - oldRow * MAX_PER_ROW);
        curSelected += add;
        // The row is worked out so that leaving either end of the list counts as a change of row.
        // Index -1 needs its own case, since -1 divided by the row length truncates to 0. With 10
        // entries at 4 a row, going right from 9 gives 10, which is still row 2 by division; the
        // added 1 makes it 3, and taking off the row size of 2 lands on 8.
        int32_t curRow = (curSelected < 0 ? -1 : curSelected / MAX_PER_ROW) + (curSelected >= length ? 1 : 0);
        if (curRow < oldRow) curSelected += rowSize;
        else if (curRow > oldRow) curSelected -= rowSize;
        _changeSelection();
      }
    }
    if (length > MAX_PER_ROW) {
      const int32_t add = c->get_UI_UP_P() ? -1 : (c->get_UI_DOWN_P() ? 1 : 0);
      if (add != 0) {
        const int32_t column = curSelected - (curSelected / MAX_PER_ROW) * MAX_PER_ROW;
        curSelected += add * MAX_PER_ROW;
        if (curSelected < 0) {
          // Going up from the top row adds the size of the full grid, empty places included. With
          // 10 entries at 4 a row, 1 becomes -3 and then 9; 3 becomes -1 and then 11, which is an
          // empty place, so one row is taken off to reach 7.
          curSelected += int32_t(std::ceil(double(length) / MAX_PER_ROW)) * MAX_PER_ROW;
          if (curSelected >= length) curSelected -= MAX_PER_ROW;
        }
        // Going down past the end returns to the top row in the same column: from 7 to 11, and so
        // to 3.
        if (curSelected >= length) curSelected = column;
        _changeSelection();
      }
    }
    // The prompt opens only when there is something to clear, an unlocked entry or some progress.
    if (c->get_RESET())
      if (rt::Record* e = selected(); e && (e->get("unlocked").toBool() || e->get("curProgress").toFloat() > 0))
        openSubState(rt::make<ResetAchievementSubstate>());
  }
  if (c && c->get_BACK()) {
    playSound("cancelMenu");
    MusicBeatState::switchState(rt::make<MainMenuState>());
    goingBack = true;
  }
  MusicBeatState::update(elapsed);
}

// ---------------------------------------------------------------- the reset prompt

ResetAchievementSubstate::ResetAchievementSubstate() {
  // Added first so that it lies behind the texts, and starts invisible for the fade to 0.6.
  auto dim = rt::make<PxSprite>();
  dim->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000));
  dim->set_alpha(0);
  dim->scrollFactor->set(0, 0);
  add(dim);
  MenuTween::to(rt::Value(dim), {{"alpha", 0.6}}, 0.4, &pixie::PxEase::quartInOut);

  auto title = rt::make<Alphabet>(0, 180, "Reset Achievement:", true);
  title->screenCenter(pixie::PxAxes::X);
  title->scrollFactor->set(0, 0);
  add(title);

  // The gallery is looked up as the current state. If another state is running, or nothing is
  // selected, the prompt shows an empty name and resetEntry later does nothing.
  auto* g = dynamic_cast<AchievementsMenuState*>(PxG::get_state().get());
  rt::Record* e = g ? g->selected() : nullptr;
  auto name = rt::make<PxText>(50, title->y + 90, PxG::width - 100,
                               e ? e->get("displayName").toString() : std::string(), 40);
  name->setFormat(Paths::font("arcade.ttf"), 40, int32_t(0xFFFFFFFF), std::string("center"),
                  pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  name->set_borderSize(2);
  name->scrollFactor->set(0, 0);
  add(name);

  yesText = rt::make<Alphabet>(0, name->y + 120, "Yes", true);
  yesText->screenCenter(pixie::PxAxes::X);
  // The two words stand 200 pixels to either side of their centred places.
  yesText->set_x(yesText->x - 200);
  yesText->scrollFactor->set(0, 0);
  for (const auto& letter : yesText->letters)
    if (letter) letter->set_color(int32_t(0xFFFF0000));
  add(yesText);
  noText = rt::make<Alphabet>(0, name->y + 120, "No", true);
  noText->screenCenter(pixie::PxAxes::X);
  noText->set_x(noText->x + 200);
  noText->scrollFactor->set(0, 0);
  add(noText);
  // Marks the starting choice, so both words must have been made.
  updateOptions();
}

// Shows the choice by brightness and size: the chosen word is full, the other dimmed and at three
// quarters. The scroll sound belongs to it, so opening the prompt is heard as well.
void ResetAchievementSubstate::updateOptions() {
  Alphabet* chosen = onYes ? yesText.get() : noText.get();
  Alphabet* other = onYes ? noText.get() : yesText.get();
  chosen->set_alpha(1);
  chosen->setScale(1, 1);
  other->set_alpha(0.6);
  other->setScale(0.75, 0.75);
  playSound("scrollMenu");
}

void ResetAchievementSubstate::update(double elapsed) {
  rt::Ref<Controls> c = get_controls();
  // Tested first and followed by a return, so BACK wins over an ACCEPT in the same frame and
  // nothing is reset.
  if (c && c->get_BACK()) {
    close();
    playSound("cancelMenu");
    return;
  }
  MusicBeatSubstate::update(elapsed);
  if (!c) return;
  // With two choices, left and right both simply flip the answer.
  if (c->get_UI_LEFT_P() || c->get_UI_RIGHT_P()) {
    onYes = !onYes;
    updateOptions();
  }
  // Comes after the flip, so a direction and ACCEPT in one frame confirm the new choice. The reset
  // runs before the prompt closes.
  if (c->get_ACCEPT()) {
    if (onYes) resetEntry();
    close();
  }
}

// Clears the stored score and the unlock, then brings the open gallery into line by hand, since
// neither create() nor _changeSelection() runs again for it.
void ResetAchievementSubstate::resetEntry() {
  auto* g = dynamic_cast<AchievementsMenuState*>(PxG::get_state().get());
  rt::Record* e = g ? g->selected() : nullptr;
  if (!e) return;
  const std::string id = e->get("name").toString();
  if (Achievements::variables) Achievements::variables->remove(id);
  if (Achievements::achievementsUnlocked) {
    auto& items = Achievements::achievementsUnlocked->items;
    auto it = std::find_if(items.begin(), items.end(), [&](const rt::Value& v) { return v.toString() == id; });
    if (it != items.end()) items.erase(it);
  }
  // This is the gallery's own record, so the entry still shows as locked when it is left and
  // selected again, and RESET finds nothing more to clear.
  e->set("unlocked", rt::Value(false));
  e->set("curProgress", rt::Value(0.0));
  e->set("displayName", rt::Value("???"));
  g->nameText->set_text("???");
  const double maxProgress = e->get("maxProgress").toFloat();
  if (maxProgress > 0) g->progressTxt->set_text("0 / " + AchievementsMenuState::number(maxProgress));
  const auto& icons = g->grpOptions->get_members();
  if (size_t(g->curSelected) < icons.size())
    if (auto* icon = dynamic_cast<PxSprite*>(icons[size_t(g->curSelected)].get())) {
      icon->loadGraphic(rt::Value(Paths::image("achievements/lockedachievement")));
      // A pixel icon had smoothing turned off; the lock picture follows the preference again.
      icon->set_antialiasing(ClientPrefs::data->antialiasing);
    }
  // The bar is visible only for an entry with progress, and only then is there something to run
  // down to 0.
  if (g->progressBar->visible) g->tweenBar(0);
  // Has to follow the removals above, and the flush below comes after it, so that what gets
  // written is the cleared state.
  Achievements::save();
  // A save that cannot be written is said: the achievement would come back
  // at the next start while the gallery shows it locked.
  if (PxG::save && !PxG::save->flush()) {
    ScriptMessages::showAlert(SAVE_FAILED, "Reset Achievement");
    RT_TRACE(std::string("Reset Achievement - ") + SAVE_FAILED);
  }
  playSound("cancelMenu");
}

RT_REFLECT(AchievementsMenuState, "states.AchievementsMenuState") {
  c.field("curSelected", &AchievementsMenuState::curSelected)
      .field("options", &AchievementsMenuState::options)
      .field("grpOptions", &AchievementsMenuState::grpOptions)
      .field("nameText", &AchievementsMenuState::nameText)
      .field("descText", &AchievementsMenuState::descText)
      .field("progressTxt", &AchievementsMenuState::progressTxt)
      .field("progressBar", &AchievementsMenuState::progressBar)
      .field("camFollow", &AchievementsMenuState::camFollow)
      .field("MAX_PER_ROW", &AchievementsMenuState::MAX_PER_ROW)
      .field("goingBack", &AchievementsMenuState::goingBack)
      .field("barTween", &AchievementsMenuState::barTween)
      .method("update", &AchievementsMenuState::update)
      .method("create", &AchievementsMenuState::create)
      .method("makeAchievement", &AchievementsMenuState::makeAchievement, {rt::Value()})
      .method("_changeSelection", &AchievementsMenuState::_changeSelection)
      .staticMethod("sortByID", &AchievementsMenuState::sortByID)
      .constructor<>();
  // The menu's frame counts and picks from it without a check.
  rt::refuseNullWrites<rt::Ref<rt::Array>>(c.info(), {"options"});
}

RT_REFLECT(ResetAchievementSubstate, "states.ResetAchievementSubstate") {
  c.field("onYes", &ResetAchievementSubstate::onYes)
      .field("yesText", &ResetAchievementSubstate::yesText)
      .field("noText", &ResetAchievementSubstate::noText)
      .method("update", &ResetAchievementSubstate::update)
      .method("updateOptions", &ResetAchievementSubstate::updateOptions)
      .constructor<>();
}

}  // namespace game
