/*
 * Builds the character editor's stage, character and HUD, and keeps the character object, its
 * animation list and the widgets in step. `create` sets the scene up in dependency order; from
 * then on `update` passes the keys to `controls`, while `getEvent` routes text and stepper changes
 * to the character's fields. The list `anims` is the character's own array, shared and not copied,
 * so edits made through it belong to the character. Loading goes through `addCharacter`, which
 * rebuilds the list and clears the edited mark; the edits set that mark through `markDirty`, and
 * leaving asks through `confirmDiscard`.
 */
#include "source/states/editors/CharacterEditorState.h"

#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "prism/media/Sound.h"
#include "pxanimate/animate/PxAnim.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Path.h"
#include "runtime/text/StringTools.h"
#include "runtime/ds/Map.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/objects/BGSprite.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/states/MenuTargets.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/CharacterFile.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorKit.h"

namespace game {

using pixie::PxG;

namespace {

constexpr int32_t kWhite = int32_t(0xFFFFFFFF), kBlack = int32_t(0xFF000000), kLime = int32_t(0xFF00FF00);

rt::Ref<rt::Array> onHud(const rt::Ref<pixie::PxCamera>& cam) { return EditorKit::onCamera(cam); }

// Entries of the file's number lists, read as the play state reads them.
constexpr double (*entry)(const rt::Value&, size_t) = &CharacterFile::entry;

// A list that holds at least `n` entries (a missing one reads 0), made when absent.
rt::Array& atLeast(rt::Value& list, size_t n) {
  // `list` is the character's own field, so a missing list is replaced in place and a short one is
  // padded: [5] with n = 2 becomes [5, 0]. Callers can then write by index.
  if (!list.isArray()) list = rt::Value(rt::make<rt::Array>());
  rt::Array& a = *list.asArray();
  while (a.size() < n) a.push(rt::Value(0));
  return a;
}

void outlined(pixie::PxText& t, const char* align) {
  t.setFormat(std::nullopt, 16, kWhite, std::string(align), pixie::PxTextBorderStyle::OUTLINE_FAST, kBlack);
  t.borderSize = 1;
  // Zero scroll factor keeps the text still while the editor camera pans.
  t.scrollFactor->set(0, 0);
}

}  // namespace

namespace {
// A character whose file cannot be read, or whose image is missing, shows
// nothing: the status line says why (the file and the reader's words, which
// come first, as a missing image follows from them), or which image was
// looked for, and where.
void tellMissingImage(EditorStatusLine* status, const Character& c) {
  // The first character is loaded before the status line is made, so null is expected here;
  // `create` calls this again once the line exists.
  if (!status) return;
  if (!c.fileError.empty()) {
    status->show(c.fileError, true);
    return;
  }
  // An atlas character is found by its folder's Animation.json, so the check for one .png does not
  // apply to it.
  if (c.isAnimateAtlas) return;
  const std::string key = "images/" + c.imageFile + ".png";
  if (!Paths::fileExists(key, "IMAGE")) status->show(Paths::notFoundText(key) + ": the character has no image", true);
}
}  // namespace

CharacterEditorState::CharacterEditorState(std::optional<std::string> name, bool goToPlayState)
    : dadPosition(pixie::PxPoint::get()),
      bfPosition(pixie::PxPoint::get()),
      _char(name.value_or(Character::DEFAULT_CHARACTER)),
      _goToPlayState(goToPlayState) {}

bool CharacterEditorState::predictCharacterIsNotPlayer(const std::string& name) {
  return CharacterFile::predictCharacterIsNotPlayer(name);
}

void CharacterEditorState::create() {
  // With the GPU cache on, stored assets are dropped before anything loads, and unused ones at the
  // end of `create`, when the new screen holds what it needs.
  if (ClientPrefs::data->cacheOnGPU) Paths::clearStoredMemory();
  if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
  camEditor = initKelvoCamera();
  camHUD = rt::make<pixie::PxCamera>();
  // Clears the background's alpha, so the HUD camera does not cover the stage beneath it.
  camHUD->bgColor &= 0x00FFFFFF;
  // Not a default camera: whatever belongs on the HUD is given `camHUD` by its own `set_cameras`
  // call.
  PxG::cameras->add(camHUD, false);

  // Has to come first: it also sets `dadPosition` and `bfPosition`, which the silhouettes and the
  // character are placed by.
  loadBG();

  // Made before `addCharacter`, which fills it through `reloadAnimList`, but added to the state
  // further down.
  animsTxtGroup = rt::make<pixie::PxTypedGroup>();
  silhouettes = rt::make<pixie::PxSpriteGroup>();
  add(silhouettes);
  auto dad = rt::make<pixie::PxSprite>(dadPosition->x, dadPosition->y);
  dad->loadGraphic(rt::Value(Paths::image("editors/silhouetteDad")));
  dad->offset->set(-4, 1);
  auto bf = rt::make<pixie::PxSprite>(bfPosition->x, bfPosition->y + 350);
  bf->loadGraphic(rt::Value(Paths::image("editors/silhouetteBF")));
  bf->offset->set(-6, 2);
  for (const auto& sil : {dad, bf}) {
    sil->set_antialiasing(ClientPrefs::data->antialiasing);
    sil->set_active(false);
    silhouettes->add(sil);
  }
  silhouettes->set_alpha(0.25);

  // Added ahead of the character so that it draws behind it, and hidden until a ghost is made.
  ghosts.ghost = rt::make<pixie::PxSprite>();
  ghosts.ghost->set_visible(false);
  ghosts.ghost->set_alpha(ghostAlpha);
  add(ghosts.ghost);

  // Comes before the health bar and icon: the icon takes its name from the character.
  // `addCharacter` therefore skips the health bar this time, and `updateHealthBar` is called near
  // the end of `create`.
  addCharacter();

  cameraFollowPointer = rt::make<pixie::PxSprite>();
  cameraFollowPointer->loadGraphic(
      rt::Value(pixie::PxGraphic::fromClass(&pixie::GraphicCursorCross::staticClass())));
  cameraFollowPointer->setGraphicSize(40, 40);
  cameraFollowPointer->updateHitbox();
  add(cameraFollowPointer);

  healthBar = rt::make<Bar>(30, PxG::height - 75);
  healthBar->scrollFactor->set(0, 0);
  add(healthBar);
  healthBar->set_cameras(onHud(camHUD));

  healthIcon = rt::make<HealthIcon>(character->healthIcon, false, false);
  healthIcon->set_y(PxG::height - 150);
  add(healthIcon);
  healthIcon->set_cameras(onHud(camHUD));

  animsTxtGroup->set_cameras(onHud(camHUD));
  add(animsTxtGroup);

  auto tip = rt::make<pixie::PxText>(PxG::width - 300, PxG::height - 24, 300, "Press F1 for Help", 16);
  outlined(*tip, "right");
  tip->set_active(false);
  tip->set_cameras(onHud(camHUD));
  add(tip);
  cameraZoomText = rt::make<pixie::PxText>(0, 50, 200, "Zoom: 1x", 16);
  outlined(*cameraZoomText, "center");
  cameraZoomText->screenCenter(pixie::PxAxes::X);
  cameraZoomText->set_cameras(onHud(camHUD));
  add(cameraZoomText);
  frameAdvanceText = rt::make<pixie::PxText>(0, 75, 350, "", 16);
  outlined(*frameAdvanceText, "center");
  frameAdvanceText->screenCenter(pixie::PxAxes::X);
  frameAdvanceText->set_cameras(onHud(camHUD));
  add(frameAdvanceText);

  addHelpScreen();
  PxG::mouse->set_visible(true);
  PxG::camera->set_zoom(1);

  makeUIMenu();
  // Last, so that it draws over the tab boxes.
  statusLine = rt::make<EditorStatusLine>(100);
  statusLine->set_cameras(onHud(camHUD));
  add(statusLine);
  dialog->status = statusLine;
  if (character) tellMissingImage(statusLine.get(), *character);
  // The dialog and the editor share one edited mark.
  dialog->unsaved = dirty;
  // Snaps the camera to the character's focus point, which needs both the character and the
  // pointer sprite.
  updatePointerPos(true);
  updateHealthBar();
  character->finishAnimation();
  if (ClientPrefs::data->cacheOnGPU) Paths::clearUnusedMemory();
  // Closing the window asks about unsaved edits, as leaving does.
  dirty->guardWindowClose(*this);
  MusicBeatState::create();
}

void CharacterEditorState::loadBG() {
  const std::optional<std::string> level = Paths::currentLevel;
  // The stage images are looked up under `assetFolder`; the level is a program-wide setting, so
  // the former one is put back at the end and an early return in between would leave it changed.
  Paths::currentLevel = assetFolder;
  add(rt::make<BGSprite>(std::string("stageback"), -600, -200, 0.9, 0.9));
  auto front = rt::make<BGSprite>(std::string("stagefront"), -650, 600, 0.9, 0.9);
  front->setGraphicSize(std::floor(front->get_width() * 1.1));
  front->updateHitbox();
  add(front);
  dadPosition->set(100, 100);
  bfPosition->set(770, 100);
  Paths::currentLevel = level;
}

void CharacterEditorState::makeUIMenu() {
  auto tabList = [](std::initializer_list<const char*> names) {
    auto list = rt::make<rt::Array>();
    // The tab's name doubles as its label, and it is the name that `set_selected_tab_id` is given
    // below.
    for (const char* n : names) list->push(rt::record({{"name", rt::Value(n)}, {"label", rt::Value(n)}}));
    return list;
  };
  UI_box = rt::make<pixie::PxUITabMenu>(nullptr, tabList({"Ghost", "Settings"}), true);
  UI_box->set_cameras(onHud(camHUD));
  UI_box->resize(250, 120);
  UI_box->set_x(PxG::width - 275);
  UI_box->set_y(25);
  UI_box->scrollFactor->set(0, 0);
  UI_characterbox = rt::make<pixie::PxUITabMenu>(nullptr, tabList({"Character", "Animations"}), true);
  UI_characterbox->set_cameras(onHud(camHUD));
  UI_characterbox->resize(350, 280);
  // Lines up the right edges: the upper box starts at width - 275 and is 250 wide, the lower one
  // starts at width - 375 and is 350 wide, so both end 25 pixels from the screen's edge.
  UI_characterbox->set_x(UI_box->x - 100);
  UI_characterbox->set_y(UI_box->y + UI_box->get_height());
  UI_characterbox->scrollFactor->set(0, 0);
  // The lower box is added first, so the upper one draws over it where they overlap.
  add(UI_characterbox);
  add(UI_box);

  // The pages are filled before a tab is selected below, and both boxes must exist by now.
  tabs.addGhostUI(*this);
  tabs.addSettingsUI(*this);
  tabs.addAnimationsUI(*this);
  tabs.addCharacterUI(*this);
  UI_box->set_selected_tab_id("Settings");
  UI_characterbox->set_selected_tab_id("Character");
}

void CharacterEditorState::addHelpScreen() {
  helpBg = rt::make<pixie::PxSprite>();
  // One black pixel stretched over the screen, which saves a bitmap of full size.
  helpBg->makeGraphic(1, 1, kBlack);
  helpBg->scale->set(PxG::width, PxG::height);
  helpBg->updateHitbox();
  helpBg->set_alpha(0.6);
  helpBg->set_cameras(onHud(camHUD));
  helpBg->set_visible(false);
  helpBg->set_active(false);
  helpBg->scrollFactor->set(0, 0);
  add(helpBg);

  std::vector<std::string> pieces;
  const std::string text = kHelpText;
  // Splits at each line feed and keeps empty pieces, as a piece's index is its row on the screen.
  // Text without a line feed gives one piece.
  for (size_t start = 0;;) {
    const size_t lf = text.find('\n', start);
    pieces.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  helpTexts = rt::make<pixie::PxSpriteGroup>();
  helpTexts->set_cameras(onHud(camHUD));
  for (size_t i = 0; i < pieces.size(); ++i) {
    // A blank row makes no sprite but still uses up its index, so the gap stays visible.
    if (pieces[i].size() < 2) continue;
    auto line = rt::make<pixie::PxText>(0, 0, 600, pieces[i], 16);
    outlined(*line, "center");
    line->screenCenter();
    // Rows are 16 pixels apart around the centre: row 0 sits 18.5 * 16 = 296 pixels above it and
    // row 37 the same distance below.
    line->set_y(line->y + (double(i) - 37.0 / 2) * 16);
    line->set_active(false);
    helpTexts->add(line);
  }
  helpTexts->set_visible(false);
  helpTexts->set_active(false);
  add(helpTexts);
}

// Puts the cross where the character's camera offset points and, with `snap`, centres the view on
// it.
void CharacterEditorState::updatePointerPos(bool snap) {
  if (!character || !cameraFollowPointer) return;
  const pixie::PxPoint mid = character->getMidpoint();
  const double cx = entry(character->cameraPosition, 0), cy = entry(character->cameraPosition, 1);
  // The horizontal offset is mirrored for a player. With a midpoint of 900 and an offset of 30, a
  // player gives 900 - 100 - 30 = 770, any other character 900 + 150 + 30 = 1080.
  const double x = character->isPlayer ? mid->x - 100 - cx : mid->x + 150 + cx;
  const double y = mid->y - 100 + cy;
  cameraFollowPointer->setPosition(x, y);
  if (snap && PxG::camera) {
    const pixie::PxPoint p = cameraFollowPointer->getMidpoint();
    // Scroll is the view's top left corner, hence half a screen less: a pointer middle of 790 on a
    // screen 1280 wide gives 150.
    PxG::camera->scroll->set(p->x - PxG::width / 2.0, p->y - PxG::height / 2.0);
  }
}

void CharacterEditorState::updateCharacterPositions() {
  if (!character) return;
  // The spot depends on the side; the file's own position is added to it. Starting from the spot
  // each time keeps repeated calls from piling up.
  const pixie::PxPoint& spot = character->isPlayer ? bfPosition : dadPosition;
  character->setPosition(spot->x, spot->y);
  character->set_x(character->x + entry(character->positionArray, 0));
  character->set_y(character->y + entry(character->positionArray, 1));
}

void CharacterEditorState::updateHealthBar() {
  if (!character) return;
  const rt::Value& colours = character->healthColorArray;
  // One stepper is tested for all three. They do not exist until the character tab has been built.
  if (tabs.healthColorStepperR) {
    tabs.healthColorStepperR->set_value(entry(colours, 0));
    tabs.healthColorStepperG->set_value(entry(colours, 1));
    tabs.healthColorStepperB->set_value(entry(colours, 2));
  }
  // The steppers show the file's number as it is, but the colour needs 0 to 255: 300 is drawn as
  // 255 and -5 as 0.
  auto channel = [&](size_t i) { return int32_t(std::clamp(entry(colours, i), 0.0, 255.0)); };
  const int32_t colour = int32_t(pixie::PxColor::fromRGB(channel(0), channel(1), channel(2)));
  if (healthBar) {
    healthBar->rightBar->set_color(colour);
    healthBar->leftBar->set_color(colour);
  }
  if (healthIcon) healthIcon->changeIcon(character->healthIcon.value_or(""), false);
  // Last, because the presence shows the icon's name after the change above.
  updatePresence();
}

void CharacterEditorState::updatePresence() {
  DiscordClient::changePresence(std::string("Character Editor"), "Character: " + _char,
                                healthIcon ? std::optional<std::string>(healthIcon->getCharacter()) : std::nullopt);
}

void CharacterEditorState::updateTextColors() {
  if (!animsTxtGroup) return;
  int32_t i = 0;
  for (const auto& member : animsTxtGroup->members) {
    // The counter also moves past empty or non-text members, so a line's place in the group stays
    // equal to its animation's index.
    if (auto* t = member ? member->as<pixie::PxText>() : nullptr) t->set_color(i == curAnim ? kLime : kWhite);
    ++i;
  }
}

// ---------------------------------------------------------------- loading

void CharacterEditorState::addCharacter(bool reload) {
  int32_t at = -1;
  // The side is first guessed from the name. A reload keeps the side the character already has,
  // and the file's own `editorIsPlayer` can correct the guess below.
  bool player = !predictCharacterIsNotPlayer(_char);
  if (character) {
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i].get() == character.get()) at = int32_t(i);
    if (reload) player = character->isPlayer;
    // Removed with its slot, so the remembered index is where the new character goes and the
    // drawing order stays the same.
    remove(character, true);
    character->destroy();
  }
  character = rt::make<Character>(0, 0, _char, player);
  if (!reload && character->editorIsPlayer && *character->editorIsPlayer != player) {
    character->isPlayer = !character->isPlayer;
    // The file's flip is meant for the opponent's side: an unflipped file is drawn flipped for a
    // player, and a flipped one unflipped.
    character->set_flipX(character->originalFlipX != character->isPlayer);
    if (tabs.check_player) tabs.check_player->set_checked(character->isPlayer);
  }
  character->debugMode = true;
  if (at > -1) insert(at, character);
  else add(character);
  updateCharacterPositions();
  reloadAnimList();
  if (healthBar && healthIcon) updateHealthBar();
  // A freshly loaded character has no edits. This stands after the calls that refresh the widgets,
  // so a mark set along the way does not survive.
  dirty->clear();
  tellMissingImage(statusLine.get(), *character);
}

void CharacterEditorState::addAnimation(const std::string& name, const std::string& prefix, double fps, bool loop,
                                        const rt::Ref<rt::Array>& indices) {
  if (!character) return;
  Character& c = *character;
  // An empty index list counts as none, and the whole prefix or symbol is used.
  const bool byIndices = indices && indices->size() > 0;
  if (c.isAnimateAtlas) {
    if (c.atlas) {
      if (byIndices) {
        std::vector<int32_t> frames;
        for (const rt::Value& i : indices->items) frames.push_back(i.toInt());
        c.atlas->anim->addBySymbolIndices(name, prefix, frames, fps, loop);
      } else {
        c.atlas->anim->addBySymbol(name, prefix, fps, loop);
      }
    }
  } else if (byIndices) {
    c.animation->addByIndices(name, prefix, indices, "", fps, loop);
  } else {
    c.animation->addByPrefix(name, prefix, fps, loop);
  }
  // An existing offset is kept, so adding an animation again, as an image reload does, does not
  // reset it to 0, 0.
  if (!c.animOffsets->exists(rt::Value(name))) c.addOffset(name, 0, 0);
}

// Swaps the character's picture for the one named by `imageFile` and adds its animations again
// from the records, as they refer to the old frames.
void CharacterEditorState::reloadCharacterImage() {
  Character& c = *character;
  // Read before the old atlas and frames go, so that the same animation can resume at the end.
  const std::string playing = c.getAnimationName();
  const std::vector<rt::Value> records = c.animationsArray ? c.animationsArray->items : std::vector<rt::Value>();
  c.destroyAtlas();
  // `addAnimation` chooses its branch by this flag, so it must match the new image before the
  // records are replayed; it is set again below if an atlas export is found.
  c.isAnimateAtlas = false;
  c.set_color(kWhite);
  c.set_alpha(1);
  const std::string& image = c.imageFile;
  // The format is decided by which companion file exists, in this order: an atlas export's folder,
  // a .txt, a .json, and otherwise the Sparrow format without a check.
  if (Paths::fileExists("images/" + image + "/Animation.json", "TEXT")) {
    c.atlas = rt::make<pxanimate::PxAnimate>();
    c.atlas->showPivot = false;
    try {
      Paths::loadAnimateAtlas(rt::Value(c.atlas), rt::Value(image));
    } catch (const std::exception& e) {
      // A broken atlas is logged and the editor goes on, so another image name can be typed.
      if (PxG::log) PxG::log->warn(rt::Value("Could not load atlas " + image + ": " + e.what()));
    }
    c.isAnimateAtlas = true;
  } else if (Paths::fileExists("images/" + image + ".txt", "TEXT")) {
    c.set_frames(Paths::getPackerAtlas(image));
  } else if (Paths::fileExists("images/" + image + ".json", "TEXT")) {
    c.set_frames(Paths::getAsepriteAtlas(image));
  } else {
    c.set_frames(Paths::getSparrowAtlas(image));
  }
  for (const rt::Value& r : records) {
    const rt::Value indices = r.get("indices");
    // In a record, "anim" is the name the game plays and "name" is the prefix or symbol in the
    // image.
    addAnimation(CharacterFile::field(r, "anim"), CharacterFile::field(r, "name"), r.get("fps").toInt(),
                 r.get("loop").toBool(), indices.isArray() ? rt::Ref<rt::Array>(indices.asArray()) : nullptr);
  }
  if (!records.empty()) {
    // With records but nothing playing before, the character falls back to its idle dance.
    if (!playing.empty()) c.playAnim(playing, true);
    else c.dance();
  }
  tellMissingImage(statusLine.get(), c);
}

void CharacterEditorState::reloadCharacterOptions() {
  // Before the tab boxes are built there are no widgets to fill.
  if (!UI_characterbox || !character) return;
  Character& c = *character;
  tabs.check_player->set_checked(c.isPlayer);
  tabs.imageInputText->set_text(c.imageFile);
  tabs.healthIconInputText->set_text(c.healthIcon.value_or(""));
  tabs.vocalsInputText->set_text(c.vocalsFile);
  tabs.singDurationStepper->set_value(c.singDuration);
  tabs.scaleStepper->set_value(c.jsonScale);
  // The file's own flip, not the sprite's current one, which also depends on the side.
  tabs.flipXCheckBox->set_checked(c.originalFlipX);
  tabs.noAntialiasingCheckBox->set_checked(c.noAntialiasing);
  tabs.positionXStepper->set_value(entry(c.positionArray, 0));
  tabs.positionYStepper->set_value(entry(c.positionArray, 1));
  tabs.positionCameraXStepper->set_value(entry(c.cameraPosition, 0));
  tabs.positionCameraYStepper->set_value(entry(c.cameraPosition, 1));
  reloadAnimationDropDown();
  // Fills the three colour steppers as well, which is why they are not in the list above.
  updateHealthBar();
}

void CharacterEditorState::reloadAnimList() {
  // A file without an "animations" list edits as an empty one.
  if (!character->animationsArray) character->animationsArray = rt::make<rt::Array>();
  // Shares the character's array: an offset written through `anims` is a change to the character.
  anims = character->animationsArray;
  if (anims->size() > 0) character->playAnim(CharacterFile::field(anims->items[0], "anim"), true);
  curAnim = 0;
  // Old lines are killed, not removed, so the loop below can reuse them; after a switch to a
  // shorter list the surplus stays hidden.
  for (const auto& member : animsTxtGroup->members)
    if (member) member->kill();
  // Lines below the screen's bottom are not made: the list never scrolls
  // there, and a file of thousands of animations made a text bitmap for each.
  for (size_t i = 0; i < anims->size() && 32 + 20.0 * double(i) < PxG::height; ++i) {
    // Gives back a killed line if there is one and makes a new one otherwise. On a screen 720 high
    // the loop stops after 35 lines, as 32 + 20 * 34 = 712 still fits.
    auto text = animsTxtGroup->recycle(rt::Value(&pixie::PxText::staticClass()),
                                       [] { return rt::Ref<pixie::PxBasic>(rt::make<pixie::PxText>()); });
    auto* t = text ? text->as<pixie::PxText>() : nullptr;
    if (!t) continue;
    t->set_x(10);
    t->set_y(32 + 20.0 * double(i));
    t->set_fieldWidth(400);
    t->set_fieldHeight(20);
    t->set_text(CharacterFile::listLine(anims->items[i]));
    t->setFormat(std::nullopt, 16, kWhite, std::string("left"), pixie::PxTextBorderStyle::OUTLINE_FAST, kBlack);
    t->scrollFactor->set(0, 0);
    t->borderSize = 1;
    bool member = false;
    // A reused line is already in the group, so membership is checked to keep it from being added
    // twice.
    for (const auto& m : animsTxtGroup->members) member = member || m.get() == t;
    if (!member) animsTxtGroup->add(text);
  }
  updateTextColors();
  // During the first load the tabs are not built yet.
  if (tabs.animationDropDown) reloadAnimationDropDown();
}

void CharacterEditorState::refreshListLine(int32_t index) {
  // The second size check matters for long lists: an animation below the screen's bottom has a
  // record but no line.
  if (!anims || index < 0 || size_t(index) >= anims->size() || size_t(index) >= animsTxtGroup->members.size()) return;
  if (auto* t = animsTxtGroup->members[size_t(index)]->as<pixie::PxText>())
    t->set_text(CharacterFile::listLine(anims->items[size_t(index)]));
}

void CharacterEditorState::reloadAnimationDropDown() {
  std::vector<std::string> names;
  if (anims)
    for (const rt::Value& r : anims->items) names.push_back(CharacterFile::field(r, "anim"));
  // The menu gets a placeholder entry, so it is never handed an empty list.
  if (names.empty()) names.emplace_back("NO ANIMATIONS");
  tabs.animationDropDown->setData(pixie::PxUIDropDownMenu::makeStrIdLabelArray(names, true));
}

void CharacterEditorState::reloadCharacterDropDown() {
  std::vector<std::vector<std::string>> folders;
  for (const std::string& folder : Mods::directoriesWithFile(Paths::getSharedPath(), "characters/"))
    if (rt::FileSystem::isDirectory(folder)) folders.push_back(rt::FileSystem::readDirectory(folder));
  characterList = CharacterFile::characterNames(Mods::mergeAllTextsNamed("data/characterList.txt"), folders);
  tabs.charDropDown->setData(pixie::PxUIDropDownMenu::makeStrIdLabelArray(characterList, true));
  // Selected again after the list is replaced, so the menu shows the character being edited.
  tabs.charDropDown->set_selectedLabel(_char);
}

// ---------------------------------------------------------------- frame and events

bool CharacterEditorState::textInputHasFocus() const { return tabs.textFocus(); }

void CharacterEditorState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  // The widgets have had their update by now. The keys are skipped while a substate, such as a
  // prompt, is open, and once leaving has begun.
  if (leaving || subState) return;
  controls.update(*this, elapsed);
}

void CharacterEditorState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value&,
                                    rt::Ref<rt::Array>) {
  // Takes the change events of text fields and steppers only. Which field is meant is told by
  // comparing the sender with the tabs' widgets; a sender that matches none returns without
  // marking an edit.
  if (id != pixie::PxUIInputText::CHANGE_EVENT && id != pixie::PxUINumericStepper::CHANGE_EVENT) return;
  if (!character || !sender) return;
  Character& c = *character;
  CharacterEditorTabs& t = tabs;
  if (auto* input = sender->as<pixie::PxUIInputText>()) {
    const std::string& text = input->get_text();
    if (input == t.healthIconInputText.get()) {
      // An icon name is an asset key: one that leaves the asset folders changes nothing.
      if (!Paths::isConfinedKey(text)) {
        statusLine->show("Icon name refused: \"" + text + "\" leaves the asset folders", true);
        return;
      }
      // Compared with the name after the change, so typing that leaves the shown icon as it was
      // sends no new presence.
      const std::string before = healthIcon->getCharacter();
      healthIcon->changeIcon(text, false);
      c.healthIcon = text;
      if (healthIcon->getCharacter() != before) updatePresence();
    } else if (input == t.vocalsInputText.get()) {
      c.vocalsFile = text;
    } else if (input == t.imageInputText.get()) {
      if (!Paths::isConfinedKey(text)) {
        statusLine->show("Image name refused: \"" + text + "\" leaves the asset folders", true);
        return;
      }
      // Stores the name alone; the picture on screen does not change with each letter typed.
      c.imageFile = text;
    } else {
      return;
    }
    markDirty();
    return;
  }
  auto* stepper = sender->as<pixie::PxUINumericStepper>();
  if (!stepper) return;
  const double v = stepper->get_value();
  if (stepper == t.scaleStepper.get()) {
    // The image is reloaded before the new scale is set, so the scale and hitbox are applied to
    // the new frames.
    reloadCharacterImage();
    c.jsonScale = v;
    c.scale->set(v, v);
    c.updateHitbox();
    // The midpoint moves with the size, so the pointer is placed again, but the camera stays where
    // the user put it.
    updatePointerPos(false);
  } else if (stepper == t.positionXStepper.get() || stepper == t.positionYStepper.get()) {
    atLeast(c.positionArray, 2).items[stepper == t.positionXStepper.get() ? 0 : 1] = rt::Value(v);
    updateCharacterPositions();
  } else if (stepper == t.singDurationStepper.get()) {
    c.singDuration = v;
  } else if (stepper == t.positionCameraXStepper.get() || stepper == t.positionCameraYStepper.get()) {
    atLeast(c.cameraPosition, 2).items[stepper == t.positionCameraXStepper.get() ? 0 : 1] = rt::Value(v);
    // Here the camera jumps along, which shows the effect of the camera offset at once.
    updatePointerPos(true);
  } else if (stepper == t.healthColorStepperR.get() || stepper == t.healthColorStepperG.get() ||
             stepper == t.healthColorStepperB.get()) {
    const size_t i = stepper == t.healthColorStepperR.get() ? 0 : stepper == t.healthColorStepperG.get() ? 1 : 2;
    // Rounds to the nearest whole number, halves upward: 127.5 is stored as 128.
    atLeast(c.healthColorArray, 3).items[i] = rt::Value(int32_t(std::floor(v + 0.5)));
    updateHealthBar();
  } else {
    return;
  }
  markDirty();
}

// ---------------------------------------------------------------- saving, prompts, leaving

void CharacterEditorState::saveCharacter() {
  if (!character) return;
  // A character of the base game saved into a mod is proposed under the
  // name of its image when that image is the mod's own.
  std::string alternative;
  const std::string image = "images/" + character->imageFile + ".png";
  const std::string& mod = Mods::currentModDirectory;
  // The closing slash keeps a mod named "foo" from matching a folder named "foobar". An image
  // "characters/bob" then proposes a name made from "bob", without its folder.
  if (!mod.empty() && rt::StringTools::startsWith(Paths::modFolders(image), "mods/" + mod + "/"))
    alternative = Paths::formatToSongPath(rt::Path::withoutDirectory(character->imageFile));
  dialog->saveTo(CharacterFile::record(*character), "characters",
                 EditorFileDialog::ownFileName("characters", _char, alternative));
}

void CharacterEditorState::markDirty() { dirty->mark(); }

void CharacterEditorState::confirmDiscard(std::function<void()> action) {
  // The action is moved into the prompt's keeping, since it may run later than this call.
  dirty->confirmLeave(*this, std::move(action));
}

void CharacterEditorState::leave() {
  if (leaving) return;
  // Set before the switch: a second call returns above, and `update` stops reading keys while the
  // next state is on its way.
  leaving = true;
  PxG::mouse->set_visible(false);
  if (!_goToPlayState) {
    // The way back depends on where the editor was opened from: the editor menu here, the song
    // being played below.
    MasterEditorMenu::leaveEditor();
  } else {
    MusicBeatState::switchState(MenuTargets::make("states.PlayState", "song"));
  }
}

void CharacterEditorState::destroy() {
  // A dialog still open when the editor goes reaches nobody.
  if (dialog) dialog->forget();
  // The tabs and ghosts let go of their sprites before the base class takes the state apart.
  tabs.destroy();
  ghosts.destroy();
  // Undoes the guard set in `create`; left in place, it would still point at this state after it
  // is gone.
  dirty->releaseWindowClose(*this);
  MusicBeatState::destroy();
}

}  // namespace game
