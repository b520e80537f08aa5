// PxSoundGroup: sounds that share one volume factor and pause and resume
// together. A group only refers to its sounds; it neither owns, updates nor
// destroys them. A sound is in at most one group, the one its `group` names.
#pragma once

#include <cstdint>

#include "runtime/LiveList.h"
#include "runtime/Object.h"

namespace pixie {

class PxSound;

class PX_PIXIE_API PxSoundGroup : public rt::Object {
  RT_CLASS(PxSoundGroup, rt::Object)

 public:
  explicit PxSoundGroup(double volume = 1);
  ~PxSoundGroup() override;

  // By name the list itself.
  rt::LiveList<rt::Ref<PxSound>> sounds;

  bool add(rt::Ref<PxSound> sound);
  bool remove(rt::Ref<PxSound> sound);
  void pause();
  void resume();
  bool contains(const PxSound* sound) const;

  double get_volume() const { return volume_; }
  double set_volume(double value);

 private:
  int32_t indexOf(const PxSound* sound) const;
  double volume_ = 1;
};

}  // namespace pixie
