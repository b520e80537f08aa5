// PxAnimationController: a sprite's animations by name, and their playback.
//
// One animation plays at a time; each sprite update advances it by the
// elapsed time times the controller's and the global animation speed, and
// every frame step shows the new frame on the sprite and runs `callback`
// (then `finishCallback` when the animation finishes). Animations are built
// from the sprite's frame collection by indices, atlas prefix, prefix plus
// numbers, prefix plus number texts, or full frame names; frames that do
// not exist are skipped with a warning in the engine log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxPrerotatedAnimation.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Array.h"

namespace pixie {

class PxSprite;
class PxFrame;

class PX_PIXIE_API PxAnimationController : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxAnimationController, rt::Object)

 public:
  using FrameCallback = std::function<void(std::optional<std::string>, int32_t, int32_t)>;
  using FinishCallback = std::function<void(std::optional<std::string>)>;

  explicit PxAnimationController(PxSprite* sprite);

  // The fields every update reads come first, in one cache line.
  int32_t frameIndex = -1;
  double timeScale = 1;
  // The owner; referenced, not owned (the sprite owns this controller).
  PxSprite* _sprite = nullptr;
  rt::Ref<PxAnimation> _curAnim;
  FrameCallback callback;
  FinishCallback finishCallback;
  std::map<std::string, rt::Ref<PxAnimation>> _animations;
  rt::Ref<PxPrerotatedAnimation> _prerotated;

  ~PxAnimationController() override;

  // Building.
  void add(const std::string& name, rt::Ref<rt::Array> frames, double frameRate = 30, bool looped = true,
           bool flipX = false, bool flipY = false);
  void addByPrefix(const std::string& name, const std::string& prefix, double frameRate = 30, bool looped = true,
                   bool flipX = false, bool flipY = false);
  void addByIndices(const std::string& name, const std::string& prefix, rt::Ref<rt::Array> indices,
                    const std::string& postfix, double frameRate = 30, bool looped = true, bool flipX = false,
                    bool flipY = false);
  void addByStringIndices(const std::string& name, const std::string& prefix, rt::Ref<rt::Array> indices,
                          const std::string& postfix, double frameRate = 30, bool looped = true, bool flipX = false,
                          bool flipY = false);
  void addByNames(const std::string& name, rt::Ref<rt::Array> frameNames, double frameRate = 30, bool looped = true,
                  bool flipX = false, bool flipY = false);
  void append(const std::string& animName, rt::Ref<rt::Array> frames);
  void appendByPrefix(const std::string& animName, const std::string& prefix);
  void appendByIndices(const std::string& animName, const std::string& prefix, rt::Ref<rt::Array> indices,
                       const std::string& postfix);
  void appendByStringIndices(const std::string& animName, const std::string& prefix, rt::Ref<rt::Array> indices,
                             const std::string& postfix);
  void appendByNames(const std::string& animName, rt::Ref<rt::Array> frameNames);

  // Look-ups.
  void findByPrefix(std::vector<rt::Ref<PxFrame>>& animFrames, const std::string& prefix);
  int32_t findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix);
  int32_t getFrameIndex(const PxFrame* frame);
  std::vector<rt::Ref<PxFrame>> removeInvalidFrames(std::vector<rt::Ref<PxFrame>>& frames);
  void byIndicesHelper(rt::Array& addTo, const std::string& prefix, const rt::Array& indices,
                       const std::string& postfix);
  void byStringIndicesHelper(rt::Array& addTo, const std::string& prefix, const rt::Array& indices,
                             const std::string& postfix);
  void byNamesHelper(rt::Array& addTo, const rt::Array& frameNames);
  void byPrefixHelper(rt::Array& addTo, std::vector<rt::Ref<PxFrame>>& animFrames, const std::string& prefix);

  // Managing.
  bool exists(const std::string& name) const;
  rt::Ref<PxAnimation> getByName(const std::string& name) const;
  rt::Ref<rt::Array> getAnimationList() const;
  rt::Ref<rt::Array> getNameList() const;
  void rename(const std::string& oldName, const std::string& newName);
  void remove(const std::string& name);
  void clearAnimations();
  void clearPrerotated();
  void destroyAnimations();
  void createPrerotated(PxAnimationController* controller = nullptr);
  PxAnimationController* copyFrom(PxAnimationController* controller);

  // Playback.
  void play(const std::optional<std::string>& animName, bool force = false, bool reversed = false,
            int32_t frame = 0);
  void pause();
  void resume();
  void stop();
  void finish();
  void reset();
  void reverse();
  void randomFrame();
  virtual void update(double elapsed);
  void destroy() override;
  double getFrameDuration(int32_t index);
  void fireCallback();
  void fireFinishCallback(const std::optional<std::string>& name = std::nullopt);

  // Properties.
  rt::Ref<PxAnimation> get_curAnim() const { return _curAnim; }
  rt::Ref<PxAnimation> set_curAnim(rt::Ref<PxAnimation> value);
  int32_t get_frameIndex() const { return frameIndex; }
  int32_t set_frameIndex(int32_t value);
  std::optional<std::string> get_frameName() const;
  std::optional<std::string> set_frameName(const std::optional<std::string>& value);
  std::optional<std::string> get_name() const;
  std::optional<std::string> set_name(const std::optional<std::string>& value);
  bool get_paused() const;
  bool set_paused(bool value);
  bool get_finished() const;
  bool set_finished(bool value);
  int32_t get_numFrames() const;

 private:
  rt::Ref<PxSprite> keptSprite_;  // set only for a controller made by name
  void store(const std::string& name, rt::Ref<rt::Array> frames, double frameRate, bool looped, bool flipX,
             bool flipY);
  PxAnimation* lookupForAppend(const std::string& name);
  bool hasFrames() const;
};

// The global animation speed (1 = as authored) that every controller's
// playback is multiplied by, shown to scripts as `PxG.animationTimeScale`
// (this very variable); a game reset sets it back to 1.
PX_PIXIE_API extern double animationTimeScale;

}  // namespace pixie
