// PxAnimate: the atlas sprite: an engine sprite that shows an animation
// export made of nested symbols instead of a single frame.
//
// It owns a playback controller (`anim`), the frame collection of the
// export's sprite-map pieces and the scratch objects of its drawing. Each
// draw walks the symbol tree of the instance being played, at the
// controller's frame: transforms compose down the tree, colour effects of
// instances and key frames fold into the sprite's own colour transform,
// nested instances map their frame by their loop mode, button symbols follow
// the mouse, and filtered or bitmap-cached parts are rendered off-screen on
// the GPU once and reused until they change. The sprite's size is the box
// around everything it drew.
//
// Exports load from a folder or zip archive (`loadAtlas`) or from an image,
// sprite-map data and animation data (`loadAtlasEx`, which the asset paths
// call). Broken input is logged and loads nothing; the sprite stays as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "prism/display/Sprite.h"
#include "pxanimate/animate/PxAnim.h"
#include "pxanimate/display/PxAnimateFilterRenderer.h"
#include "pxanimate/frames/PxAnimateFrames.h"

namespace pxanimate {

class PX_PXANIMATE_API PxAnimate : public pixie::PxSprite {
  RT_CLASS(PxAnimate, pixie::PxSprite)

 public:
  // Deeper nesting is not drawn (an export whose symbol holds itself).
  static constexpr int32_t kMaxDepth = 32;
  // The most elements one walk of the tree visits: a symbol that holds
  // itself, or symbols that each hold the next twice, double the walk at
  // every level, which the depth alone does not bound.
  static constexpr int32_t kMaxElementsPerWalk = 1 << 16;

  explicit PxAnimate(double x = 0, double y = 0, std::optional<std::string> path = std::nullopt,
                     const rt::Value& settings = rt::Value());
  ~PxAnimate() override;
  // The export path of a constructor called by name: none when the path
  // gate refuses it (the sprite is then made without an export).
  static std::optional<std::string> gatedPath(std::optional<std::string> path);

  rt::Ref<PxAnim> anim;
  rt::Ref<prism::Rectangle> rect;
  rt::Ref<rt::Array> _symbols;
  bool showPivot = false;
  rt::Ref<pixie::PxFrame> _pivot;
  rt::Ref<pixie::PxFrame> _indicator;
  rt::Ref<PxAnimateFilterRenderer> renderer;
  rt::Ref<pixie::PxCamera> filterCamera;
  rt::Ref<prism::Sprite> _sprite;
  bool pressed = false;
  rt::Ref<pixie::PxMatrix> _mat;

  // Loading.
  void loadAtlas(const std::string& path);
  void loadAtlasEx(const rt::Value& image, const rt::Value& spriteMap, const rt::Value& animation);
  // loadAtlasEx for data a script may steer: a sprite map or animation given
  // as a file name is read only where the path gate lets it.
  void loadAtlasGated(const rt::Value& image, const rt::Value& spriteMap, const rt::Value& animation);
  // One more sprite map of the export just loaded, for an export the tool
  // split over several sheets: its pieces join the sprite's frames, and a
  // name both sheets hold gives this sheet's piece. Text is parsed as JSON.
  void addSpriteMap(const rt::Value& image, const rt::Value& spriteMap);
  rt::Value atlasSetting(const std::string& path);
  static std::string _removeBOM(const std::string& text);

  // Settings and buttons.
  void setTheSettings(const rt::Value& settings);
  void setButtonPack(const std::string& button, const rt::Value& callbacks, const rt::Value& sound);
  int32_t setButtonFrames(int32_t frame = 0);

  void updateAnimation(double elapsed) override;
  rt::Ref<pixie::PxFramesCollection> set_frames(rt::Ref<pixie::PxFramesCollection> frames) override;
  void destroy() override;

  // Drawing.
  using Cameras = std::span<pixie::PxCamera* const>;
  // The walk that renders an instance off-screen for its filters; the
  // instance is the one being rendered, or none for a key frame's content.
  struct FilterPass {
    const PxElement* instance = nullptr;
  };
  void draw() override;
  void parseElement(PxElement* element, int32_t frame, const prism::Matrix& parentMatrix,
                    const prism::ColorTransform& parentColor, bool mainSymbol, const FilterPass* filterPass,
                    Cameras cameras, int32_t depth = 0);
  void drawLimb(pixie::PxFrame* limb, const prism::Matrix& matrix, const prism::ColorTransform* colorTransform,
                bool filterin, Cameras cameras);
  bool limbOnScreen(pixie::PxFrame* limb, const prism::Matrix& matrix, pixie::PxCamera* camera = nullptr);
  void renderFilter(pixie::PxCamera* camera, const std::optional<FilterList>& filters, pixie::PxFrame* target,
                    prism::Matrix& matrix, PxAnimateFilterRenderer* filterRenderer);
  rt::Ref<prism::BitmapData> applyFilter(PxAnimateFilterRenderer* filterRenderer, rt::Ref<prism::BitmapData> bitmap,
                                         const std::optional<FilterList>& filters, prism::Rectangle& rect);
  // How far around a pixel a filter's passes read (beyond its extensions).
  static double samplingReach(const prism::BitmapFilter& filter);

 private:
  pixie::PxFrame* frameOf(PxElement& element);
  void makeMarkers();
  void takeOrigin();
  void releaseOwnFrames();
  void fire(const rt::Value& entry, const char* which);

  // What this sprite loaded itself (released with it).
  rt::Ref<PxAnimateFrames> _ownFrames;
  // Changes whenever the frames do, so that elements know their remembered piece is current.
  uint32_t _framesStamp = 0;
  size_t _framesCount = 0;
  std::vector<pixie::PxCamera*> _drawCameras;
  bool _deepWarned = false;
  int32_t _walked = 0;
  bool _manyWarned = false;
};

}  // namespace pxanimate
