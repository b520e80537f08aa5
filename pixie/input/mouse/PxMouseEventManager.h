// PxMouseEventManager: a plugin that turns pointer input into per-object
// callbacks: over, out, move, down, up, click, double click and wheel.
// Hover is searched in registry order; a hit on a record whose mouseChildren
// is false hides every record after it.
#pragma once

#include <optional>
#include <vector>

#include "pixie/PxBasic.h"
#include "pixie/input/mouse/PxMouseEvent.h"
#include "pixie/math/PxPoint.h"
#include "runtime/LiveList.h"

namespace pixie {

class PxCamera;
class PxTypedGroup;

class PX_PIXIE_API PxMouseEventManager : public PxBasic {
  RT_CLASS(PxMouseEventManager, PxBasic)

 public:
  // Script lists: by name the four lists are the manager's own (an entry a
  // script put there that is no record is passed over).
  using Records = rt::LiveList<rt::Ref<PxMouseEvent>>;
  using Callback = PxMouseEvent::Callback;
  // A list of mouse button ids, the caller's own list (null: none).
  using Buttons = rt::Ref<rt::Array>;

  PxMouseEventManager();
  ~PxMouseEventManager() override;

  Records _list;
  Records _overList;
  Records _downList;
  Records _clickList;
  int32_t mouseClickedTime = -1;
  PxPoint _point = PxBasePoint::get();
  int32_t maxDoubleClickDelay = 500;

  rt::Ref<PxObject> add(rt::Ref<PxObject> object, Callback onMouseDown = nullptr, Callback onMouseUp = nullptr,
                        Callback onMouseOver = nullptr, Callback onMouseOut = nullptr, bool mouseChildren = false,
                        bool mouseEnabled = true, bool pixelPerfect = true, Buttons mouseButtons = nullptr);
  rt::Ref<PxMouseEvent> addEvent(rt::Ref<PxMouseEvent> event);
  rt::Ref<PxObject> remove(rt::Ref<PxObject> object);
  void removeAll();
  void reorder();

  void setMouseDownCallback(PxObject* object, Callback c);
  void setMouseUpCallback(PxObject* object, Callback c);
  void setMouseClickCallback(PxObject* object, Callback c);
  void setMouseDoubleClickCallback(PxObject* object, Callback c);
  void setMouseOverCallback(PxObject* object, Callback c);
  void setMouseOutCallback(PxObject* object, Callback c);
  void setMouseMoveCallback(PxObject* object, Callback c);
  void setMouseWheelCallback(PxObject* object, Callback c);
  void setObjectMouseEnabled(PxObject* object, bool value);
  bool isObjectMouseEnabled(PxObject* object);
  void setObjectMouseChildren(PxObject* object, bool value);
  bool isObjectMouseChildren(PxObject* object);
  void setObjectMouseButtons(PxObject* object, Buttons mouseButtons);

  // The first record of the object in the list (the registry when none is given).
  PxMouseEvent* get(const PxObject* object, const Records* list = nullptr) const;
  void traversePxGroup(PxTypedGroup* group, Records& out);
  static int32_t sortByMouseChildren(const PxMouseEvent* a, const PxMouseEvent* b);
  bool checkOverlap(PxMouseEvent& event);
  bool checkOverlapWithPoint(PxMouseEvent& event, PxBasePoint* point, PxCamera* camera);

  void update(double elapsed) override;
  void destroy() override;
  void clearRegistry();

 private:
  void place(rt::Ref<PxMouseEvent> event);
  void setCallback(PxObject* object, Callback PxMouseEvent::*field, Callback c);
  rt::Ref<rt::Function> removeAllListener_;
};

}  // namespace pixie
