// PxAnim: the playback controller of an atlas sprite. It turns a parsed
// export into a dictionary of symbols and a stage instance, keeps the named
// animations (each an instance to play and a frame rate), and steps the
// current symbol's frame as time passes by the played instance's loop mode.
//
// Loop mode, direction and type live in the played instance's parameters,
// so switching animations switches them too. Bad input never stalls a
// frame: a rate of 0 or below falls back to the export's rate (or 24), one
// update takes a bounded number of steps, and a reversed loop wraps from its
// first frame to its last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pxanimate/animate/PxElement.h"
#include "pxanimate/animate/PxMetaData.h"
#include "pxanimate/animate/PxSymbol.h"
#include "pxanimate/animate/PxTimeline.h"
#include "runtime/Function.h"
#include "runtime/ds/Map.h"

namespace pxanimate {

class PxAnimate;

class PX_PXANIMATE_API PxAnim : public rt::Object {
  RT_CLASS(PxAnim, rt::Object)

 public:
  // The most frame steps one update takes; the time left over is dropped.
  static constexpr int32_t kMaxStepsPerUpdate = 256;
  static constexpr double kFallbackFrameRate = 24;

  explicit PxAnim(PxAnimate* parent = nullptr, const rt::Value& atlas = rt::Value());
  ~PxAnim() override;

  rt::Ref<PxElement> stageInstance;
  rt::Ref<PxElement> curInstance;
  rt::Ref<PxMetaData> metadata;
  rt::Ref<rt::StringMap> symbolDictionary;
  rt::Ref<rt::StringMap> animsMap;
  rt::Ref<rt::StringMap> buttonMap;
  bool isPlaying = false;
  rt::Ref<rt::Function> onComplete;
  double framerate = 0;
  double frameDelay = 0;
  bool swfRender = false;
  std::optional<std::string> lastPlayedAnim;
  // The owning sprite (it owns this controller; null once it is gone).
  rt::Weak<PxAnimate> _parent;
  double _tick = 0;
  // Changes whenever the dictionary does, so that instances know their
  // remembered symbol is still the one their name gives.
  uint32_t _stamp = 0;

  // The symbol an instance's parameters name, remembered in the parameters.
  PxSymbol* symbolOf(SymbolParameters* params);
  PxSymbol* get_curSymbol() { return curInstance ? symbolOf(curInstance->symbol.get()) : nullptr; }
  int32_t get_curFrame();
  int32_t set_curFrame(int32_t value);
  int32_t get_length();
  Loop get_loopType() const;
  bool get_reversed() const;
  bool set_reversed(bool value);
  SymbolT get_symbolType() const;
  SymbolT set_symbolType(SymbolT value);
  bool get_finished();
  double set_framerate(double value);

  void _loadAtlas(const rt::Value& atlas);
  void setSymbols(const rt::Value& atlas);
  void addBySymbol(const std::string& name, const std::string& symbolName, double frameRate = 0, bool looped = true,
                   double x = 0, double y = 0);
  void addBySymbolIndices(const std::string& name, const std::string& symbolName, const std::vector<int32_t>& indices,
                          double frameRate = 0, bool looped = true, double x = 0, double y = 0);
  void addByAnimIndices(const std::string& name, const std::vector<int32_t>& indices, double frameRate = 0);
  void addByCustomTimeline(const std::string& name, rt::Ref<PxTimeline> timeline, double frameRate = 0,
                           bool looped = true);
  void play(const std::string& name = std::string(), bool force = false, bool reverse = false, int32_t frame = 0);
  void pause() { isPlaying = false; }
  void resume() { isPlaying = true; }
  void stop();
  void update(double elapsed);
  rt::Value getByName(const std::string& name) const;
  rt::Ref<PxSymbol> getByInstance(const std::string& instance, std::optional<int32_t> frame = std::nullopt,
                                  const rt::Value& layer = rt::Value());

  rt::Ref<PxKeyFrame> getFrameLabel(const std::string& name, const rt::Value& layer = rt::Value());
  std::vector<rt::Ref<PxKeyFrame>> getFrameLabels(const rt::Value& layer = rt::Value());
  std::optional<std::string> getNextToFrameLabel(const std::string& name);
  bool addCallbackTo(const std::string& label, const rt::Value& callback);
  bool removeCallbackFrom(const std::string& label, const rt::Value& callback);
  bool removeAllCallbacksFrom(const std::string& label);
  void goToFrameLabel(const std::string& label, const rt::Value& layer = rt::Value());

  static bool startsWith(const std::string& reference, const std::string& pattern);
  std::string toString() const override;
  void destroy();

 private:
  rt::Ref<PxElement> newInstance(std::optional<std::string> symbol, bool looped, double x, double y) const;
  void store(const std::string& name, rt::Ref<PxElement> instance, double frameRate);
  void putSymbol(const std::string& key, rt::Ref<PxSymbol> symbol);
  void touch();
  void releaseTree();
};

}  // namespace pxanimate
