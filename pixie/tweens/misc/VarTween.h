// VarTween: animates numeric fields of any object, named by field paths.
//
// The values object maps paths ("x", "scale.x", "camera.scroll.y") to end
// values. Paths are resolved once, when the tween is set up; the start values
// are read when the movement begins (after the start delay), and every step
// writes start + range × scale into each field, through its setter where it
// has one. A field that holds null counts as missing.
#pragma once

#include <string_view>
#include <vector>

#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTweenProperty.h"

namespace pixie {

class PX_PIXIE_API VarTween : public PxTween {
  RT_CLASS(VarTween, PxTween)

 public:
  explicit VarTween(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : PxTween(std::move(options), std::move(manager)) {}

  rt::Value _object;
  rt::Value _properties;
  // One entry per animated field, in the values object's field order. By name
  // `_propertyInfos` is a list of these same entry objects (null once the
  // tween is destroyed); writing it by name replaces them.
  std::vector<rt::Ref<VarTweenProperty>> _propertyInfos;
  rt::Ref<rt::Array> get__propertyInfos() const;
  rt::Ref<rt::Array> set__propertyInfos(rt::Ref<rt::Array> list);

  rt::Ref<VarTween> tween(rt::Value object, rt::Value properties, double duration);
  void update(double elapsed) override;
  bool isTweenOf(const rt::Value& object, const std::optional<std::string>& field) override;
  void destroy() override;
  void initializeVars();
  void setStartValues();
  // Back to the state of a tween just made with these options and manager,
  // for a destroyed tween that nothing but the caller holds: its storage
  // (the field entries its last run let go of) serves again.
  void refit(rt::Value options, rt::Ref<PxTweenManager> manager);

 private:
  // An entry for a field: the spare one when there is one, else a new one.
  rt::Ref<VarTweenProperty> entry(rt::Value object, std::string_view field, double end);
  bool destroyed_ = false;
  // The first entry of the ended run when nothing else held it, cleared, for
  // the next run (one field is the common tween; a list would cost every
  // tween's end an allocation).
  rt::Ref<VarTweenProperty> spare_;
};

}  // namespace pixie
