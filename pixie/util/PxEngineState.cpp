/*
 * Answers reads of engine state through one installed view, g_view, which setView replaces. Plain
 * values come back as references into the storage the view points at, or into local fallback
 * storage when that pointer is null. Objects are fetched by calling the view's reader each time,
 * and requests such as switchState are forwarded to it. Each entry is tested separately, so a
 * partly filled view works.
 */
#include "pixie/util/PxEngineState.h"

#include "runtime/Array.h"

namespace pixie::engineState {

namespace {
// Constant-initialised, so a piece read while other files are still being
// initialised finds either no view or the installed one, never garbage.
constinit View g_view{};

// What a value reads (and takes) with no view installed.
struct Unlent {
  int32_t width = 0, height = 0, initialWidth = 0, initialHeight = 0;
  bool renderBlit = false, renderTile = false;
  double elapsed = 0;
  bool autoPause = false, fixedTimestep = false;
};
constinit Unlent g_unlent{};

// Covers both ways of finding nothing: a missing reader gives nullptr here, and a reader may
// itself return nullptr.
template <class T>
T* read(T* (*reader)()) {
  return reader ? reader() : nullptr;
}
}  // namespace

// The whole view is copied, so an entry left null in the new one goes back to its fallback even if
// the old view had it. The pointers are followed on later calls, so what they point at must
// outlive the view.
void setView(const View& view) { g_view = view; }

// Without a lent pointer, a write lands in g_unlent and later reads see it, but it is not carried
// over when a view is installed. A reference kept across setView still names the old storage.
int32_t& width() { return g_view.width ? *g_view.width : g_unlent.width; }
int32_t& height() { return g_view.height ? *g_view.height : g_unlent.height; }
int32_t& initialWidth() { return g_view.initialWidth ? *g_view.initialWidth : g_unlent.initialWidth; }
int32_t& initialHeight() { return g_view.initialHeight ? *g_view.initialHeight : g_unlent.initialHeight; }
bool& renderBlit() { return g_view.renderBlit ? *g_view.renderBlit : g_unlent.renderBlit; }
bool& renderTile() { return g_view.renderTile ? *g_view.renderTile : g_unlent.renderTile; }
double& elapsed() { return g_view.elapsed ? *g_view.elapsed : g_unlent.elapsed; }
bool& autoPause() { return g_view.autoPause ? *g_view.autoPause : g_unlent.autoPause; }
rt::Ref<rt::Array>& defaultCameras() {
  // Built on the first call and kept from then on, so a Ref stored without a view is held here.
  static rt::Ref<rt::Array> unlent;
  return g_view.defaultCameras ? *g_view.defaultCameras : unlent;
}
bool& fixedTimestep() { return g_view.fixedTimestep ? *g_view.fixedTimestep : g_unlent.fixedTimestep; }

prism::Sprite* game() { return read(g_view.game); }
prism::DisplayObject* inputContainer() { return read(g_view.inputContainer); }
int32_t ticks() { return g_view.ticks ? g_view.ticks() : 0; }
PxTypedGroup* state() { return read(g_view.state); }
PxCamera* camera() { return read(g_view.camera); }
const PxBasePoint* scale() { return read(g_view.scale); }
PxMouse* mouse() { return read(g_view.mouse); }
PxKeyboard* keys() { return read(g_view.keys); }
PxTouchManager* touches() { return read(g_view.touches); }
rt::Array* swipes() { return read(g_view.swipes); }
PxRect* worldBounds() { return read(g_view.worldBounds); }
PxSave* save() { return read(g_view.save); }
PxVersion* version() { return read(g_view.version); }
SoundFrontEnd* sound() { return read(g_view.sound); }
PxSoundTray* soundTray() { return read(g_view.soundTray); }
BitmapFrontEnd* bitmap() { return read(g_view.bitmap); }
CameraFrontEnd* cameras() { return read(g_view.cameras); }
int32_t debugPrecision() { return g_view.debugPrecision ? g_view.debugPrecision() : 3; }
double globalVolume() { return g_view.globalVolume ? g_view.globalVolume() : 1.0; }
// The null test comes first and short-circuits, so false means either no function or one that
// returned false.
bool dropGraphic(PxGraphic* graphic) { return g_view.dropGraphic && g_view.dropGraphic(graphic); }
void setCamera(PxCamera* camera) {
  if (g_view.setCamera) g_view.setCamera(camera);
}
void switchState(const NextState& next) {
  // With no function installed the request is dropped, not kept for a later view.
  if (g_view.switchState) g_view.switchState(next);
}
void markGameJustStarted() {
  if (g_view.markGameJustStarted) g_view.markGameJustStarted();
}

}  // namespace pixie::engineState
