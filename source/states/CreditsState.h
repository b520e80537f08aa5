// CreditsState: the credits of the enabled mods (each mod's
// "data/credits.txt", in mod-list order) followed by the game's own table.
// A row is a section title or spacer (one field) or an entry
// name::icon::description::link::colour[::mod]; the selected entry's
// description shows at the bottom, the background takes its colour, and
// Accept opens its link, only an http or https address, in the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/LiveList.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class ColorTween;
class PxSprite;
class PxText;
class PxTween;
class PxTypedGroup;
}  // namespace pixie

namespace game {

class AttachedSprite;

class PX_GAME_API CreditsState : public MusicBeatState {
  RT_CLASS(CreditsState, MusicBeatState)

 public:
  CreditsState();

  int32_t curSelected = -1;
  rt::Ref<pixie::PxTypedGroup> grpOptions;
  rt::LiveList<rt::Ref<AttachedSprite>> iconArray;
  rt::LiveList<std::vector<std::string>> creditsStuff;
  rt::Ref<pixie::PxSprite> bg;
  rt::Ref<pixie::PxText> descText;
  int32_t intendedColor = 0;
  rt::Ref<pixie::ColorTween> colorTween;
  rt::Ref<AttachedSprite> descBox;
  double offsetThing = -75;
  bool quitting = false;
  double holdTime = 0;
  rt::Ref<pixie::PxTween> moveTween;

  void create() override;
  void update(double elapsed) override;
  void changeSelection(int32_t change = 0);
  void pushModCreditsToList(const std::string& folder);
  bool unselectableCheck(int32_t index) const;

  // The rows of one credits file's text for a mod folder: its first
  // kMostLines lines, then the blank row after the file; `cut` is set when
  // the file has more lines.
  static std::vector<std::vector<std::string>> parseCredits(const std::string& text, const std::string& folder,
                                                            bool* cut = nullptr);
  // The game's own credits.
  static std::vector<std::vector<std::string>> builtInCredits();
  // The most characters of a mod's credits name and description that are shown.
  static constexpr size_t kLongestName = 128;
  static constexpr size_t kLongestDescription = 2048;
  // The most lines of one mod's credits file that become rows. Every row is
  // a menu text of its own, built when the screen opens and moved at every
  // frame: a file of a few megabytes of lines held the game for a minute
  // and took gigabytes.
  static constexpr size_t kMostLines = 1000;
  // Where an opened address goes (the desktop's browser unless a test sets it).
  static std::function<void(const std::string&)> urlOpener;

 private:
  std::string field(int32_t row, size_t index) const;
  // The mods a credits line may name as the folder of its icon.
  std::vector<std::string> listedMods_;
  std::shared_ptr<CreditsState*> self_ = std::make_shared<CreditsState*>(this);
};

}  // namespace game
