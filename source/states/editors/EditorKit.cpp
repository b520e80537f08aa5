/*
 * Builds the widgets of an editor screen and reads its keyboard. The builders hand back new
 * objects that the caller still has to place or fill; `button` wraps its C++ callback through
 * `action` into a runtime function. The key functions ask the global key manager, and
 * `typingGuard` uses them to decide, frame by frame, whether the keyboard belongs to a text field
 * or to the editor.
 */
#include "source/states/editors/EditorKit.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "pixie/PxCamera.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace game {

using pixie::PxG;

rt::Ref<rt::Array> EditorKit::onCamera(const rt::Ref<pixie::PxCamera>& camera) {
  return rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(camera)});
}

rt::Ref<pixie::PxText> EditorKit::caption(double x, double y, double width, int32_t size, const std::string& align) {
  auto t = rt::make<pixie::PxText>(x, y, width, std::string(), size);
  t->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFFFFF), align, pixie::PxTextBorderStyle::OUTLINE,
               int32_t(0xFF000000));
  t->scrollFactor->set(0, 0);
  return t;
}

rt::Ref<pixie::PxText> EditorKit::label(double x, double y, const std::string& text) {
  auto t = rt::make<pixie::PxText>(x, y, 0, text);
  t->set_color(LABEL_COLOR);
  return t;
}

rt::Ref<pixie::PxUITabMenu> EditorKit::tabBox(std::initializer_list<const char*> names, double width, double height) {
  auto tabs = rt::make<rt::Array>();
  for (const char* n : names) {
    auto r = rt::make<rt::Record>();
    r->set("name", rt::Value(n));
    r->set("label", rt::Value(n));
    tabs->push(rt::Value(r));
  }
  auto box = rt::make<pixie::PxUITabMenu>(nullptr, tabs, true);
  box->resize(width, height);
  box->scrollFactor->set(0, 0);
  return box;
}

rt::Ref<pixie::PxUI> EditorKit::page(const rt::Ref<pixie::PxUITabMenu>& box, const std::string& name) {
  auto ui = rt::make<pixie::PxUI>(rt::Value(), box);
  // The name is what ties a page to its tab, so it has to match one given to `tabBox`.
  ui->name = name;
  return ui;
}

rt::Ref<rt::Function> EditorKit::action(std::function<void()> body) {
  return rt::fn([body = std::move(body)](rt::Args) {
    // An empty callback is allowed: calling an empty std::function would throw
    // std::bad_function_call, so it is tested first and the click does nothing.
    if (body) body();
    return rt::Value();
  });
}

rt::Ref<pixie::PxButton> EditorKit::button(double x, double y, const std::string& text, std::function<void()> onClick) {
  return rt::make<pixie::PxButton>(x, y, text, action(std::move(onClick)));
}

void EditorKit::requireTabBox(const rt::Object* box, const std::string& editor) {
  if (!box) throw rt::Exception("The tabs of " + editor + " are built into its tab box, which it makes as it is created");
}

bool EditorKit::keyJustPressed(int32_t code) {
  // Without a key manager the answer is false rather than a null access.
  return PxG::keys && PxG::keys->checkStatus(code, pixie::PxInputState::JUST_PRESSED);
}

bool EditorKit::keyPressed(int32_t code) {
  return PxG::keys && PxG::keys->checkStatus(code, pixie::PxInputState::PRESSED);
}

bool EditorKit::typing() { return pixie::PxUIInput::focus() != nullptr; }

bool EditorKit::typingGuard(const std::vector<rt::Ref<pixie::PxUIInputText>>& fields,
                            const pixie::PxUIInputText* keepsFocusOnEnter) {
  // Any field counts, a stepper's or a page's the editor did not list: the
  // keys typed are the field's.
  pixie::PxInputText* focused = pixie::PxUIInput::focus();
  // The fallback for when no focus is reported globally: the first listed field that says it has
  // the focus is taken, and null entries are passed over.
  for (const rt::Ref<pixie::PxUIInputText>& field : fields)
    if (!focused && field && field->get_hasFocus()) focused = field.get();
  if (!focused) {
    ClientPrefs::toggleVolumeKeys(true);
    return false;
  }
  ClientPrefs::toggleVolumeKeys(false);
  // The result is true even on the frame where Enter ends the focus, so the editor does not take
  // that same Enter as one of its own keys.
  if (focused != keepsFocusOnEnter && keyJustPressed(pixie::PxKey::ENTER)) focused->set_hasFocus(false);
  return true;
}

}  // namespace game

using game::EditorKit;

RT_STATIC_REFLECT(EditorKit, "states.editors.EditorKit") {
  c.staticMethod("label", &EditorKit::label)
      .staticMethod("keyJustPressed", &EditorKit::keyJustPressed)
      .staticMethod("keyPressed", &EditorKit::keyPressed);
}
