// The names every editor gives scripts for its file dialog: `_file`, the
// dialog of the current load or save (null while none is open), and the
// handlers of the dialog's outcomes under their own names, each taking the
// dialog's event, which it does not use. A handler called while no dialog
// of its kind is open does nothing (EditorFileDialog).
#pragma once

#include "runtime/ClassBuilder.h"
#include "source/states/editors/EditorFileDialog.h"

namespace game {

// Which outcomes an editor's dialog has: the chart and character editors
// only save.
enum class DialogOutcomes { Save, LoadAndSave };

// `dialogOf(editor)` gives the editor's dialog sequence, or null.
template <class C, class DialogOf>
void bindFileDialog(rt::ClassBuilder<C>& c, DialogOf dialogOf, DialogOutcomes outcomes = DialogOutcomes::LoadAndSave) {
  using V = rt::Value;
  using Handler = void (*)(EditorFileDialog&);
  auto handler = [dialogOf](Handler h) {
    return [dialogOf, h](C& s, V) {
      if (EditorFileDialog* d = dialogOf(s)) h(*d);
    };
  };
  c.readonly("_file", [dialogOf](C& s) {
    EditorFileDialog* d = dialogOf(s);
    return d ? d->_file : rt::Ref<prism::FileReference>();
  });
  if (outcomes == DialogOutcomes::LoadAndSave)
    c.method("onLoadComplete", handler([](EditorFileDialog& d) { d.onLoadComplete(); }), {V()})
        .method("onLoadCancel", handler([](EditorFileDialog& d) { d.onLoadCancel(); }), {V()})
        .method("onLoadError", handler([](EditorFileDialog& d) { d.onLoadError(); }), {V()});
  c.method("onSaveComplete", handler([](EditorFileDialog& d) { d.onSaveComplete(); }), {V()})
      .method("onSaveCancel", handler([](EditorFileDialog& d) { d.onSaveCancel(); }), {V()})
      .method("onSaveError", handler([](EditorFileDialog& d) { d.onSaveError(); }), {V()});
}

// The same as class-level names, for an editor whose pages share one dialog.
template <class C>
void bindSharedFileDialog(rt::ClassBuilder<C>& c, rt::Ref<EditorFileDialog> (*dialog)()) {
  using V = rt::Value;
  using Handler = void (*)(EditorFileDialog&);
  auto handler = [dialog](Handler h) {
    return [dialog, h](V) {
      if (rt::Ref<EditorFileDialog> d = dialog()) h(*d);
    };
  };
  c.staticProperty(
       "_file", [dialog] { return dialog()->_file; }, nullptr)
      .staticMethod("onLoadComplete", handler([](EditorFileDialog& d) { d.onLoadComplete(); }), {V()})
      .staticMethod("onLoadCancel", handler([](EditorFileDialog& d) { d.onLoadCancel(); }), {V()})
      .staticMethod("onLoadError", handler([](EditorFileDialog& d) { d.onLoadError(); }), {V()})
      .staticMethod("onSaveComplete", handler([](EditorFileDialog& d) { d.onSaveComplete(); }), {V()})
      .staticMethod("onSaveCancel", handler([](EditorFileDialog& d) { d.onSaveCancel(); }), {V()})
      .staticMethod("onSaveError", handler([](EditorFileDialog& d) { d.onSaveError(); }), {V()});
}

}  // namespace game
