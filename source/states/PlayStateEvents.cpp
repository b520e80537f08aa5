// The play state's chart events: each made and announced as it is pushed,
// fired when the song reaches it (the built-in ones have their effect here,
// then the stages and the scripts hear of it), and the character swap the
// "Change Character" event asks for. Which event is due is ChartEventRunner's.
#include <cmath>
#include <cstdlib>

#include "pixie/PxCamera.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "runtime/fs/PathGate.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Conductor.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/backend/EventNoteRecord.h"
#include "source/states/EventValues.h"
#include "source/states/PlayStateImpl.h"

namespace game {

using namespace play;

// ---------------------------------------------------------------------------
// Chart events
// ---------------------------------------------------------------------------

void PlayState::makeEvent(const rt::Value& entry, int32_t index) {
  // One chart entry can hold several events, so the whole entry is turned into records on each
  // call and the index picks the one to push. An index that is negative or past the end pushes
  // nothing.
  std::vector<rt::Ref<EventNoteRecord>> made =
      EventNoteRecord::fromEntry(entry, ClientPrefs::data->noteOffset, "the chart of " + curSong);
  if (index >= 0 && size_t(index) < made.size()) pushEvent(made[size_t(index)]);
}

void PlayState::pushEvent(const rt::Ref<EventNoteRecord>& note) {
  // The record joins the list before anyone is told of it, so a stage or script handler that looks
  // through eventNotes already finds it there. Stages hear first, then scripts.
  eventNotes->push(Value(note));
  eventPushed(note.get());
  if (!scripts.empty()) {
    Value args[] = {Value(note->event), Value(EventNoteRecord::text(note->value1)),
                    Value(EventNoteRecord::text(note->value2)), Value(note->strumTime)};
    scripts.callOnScripts("onEventPushed", args);
  }
}

void PlayState::eventPushed(EventNoteRecord* event) {
  if (!event) return;
  eventPushedUnique(event);
  // eventPushedUnique above has run for every event pushed. This second stage hook runs only when
  // firstOfName accepts the name against eventsPushed, so a stage puts per-event work in the other
  // hook.
  if (!events_.firstOfName(eventsPushed.get(), event->event)) return;
  rt::Ref<EventNoteRecord> keep(event);
  stagesFunc([&keep](BaseStage& stage) { stage.eventPushed(Value(keep)); });
}

void PlayState::eventPushedUnique(EventNoteRecord* event) {
  if (!event) return;
  rt::Ref<EventNoteRecord> keep(event);
  const std::string v1 = EventNoteRecord::text(event->value1), v2 = EventNoteRecord::text(event->value2);
  if (event->event == "Change Character") {
    // Loading the character at push time means the swap in changeCharacter finds it in its map and
    // need not build it in the middle of the song. An unknown side or an empty name loads nothing.
    int32_t side = EventValues::preloadSide(v1);
    if (side != EventValues::kNoSide && !v2.empty()) addCharacterToList(v2, side);
  } else if (event->event == "Play Sound") {
    // The returned sound is dropped: the call only asks early for the same key that playSound will
    // ask for when the event fires.
    Paths::sound(v1);
  }
  stagesFunc([&keep](BaseStage& stage) { stage.eventPushedUnique(Value(keep)); });
}

double PlayState::eventEarlyTrigger(EventNoteRecord* event) {
  if (!event) return 0;
  if (!scripts.empty()) {
    // The two values go to this callback as the record holds them, while onEventPushed and onEvent
    // are given text.
    Value args[] = {Value(event->event), event->value1, event->value2, Value(event->strumTime)};
    const Value zero[] = {Value(0)};
    Value result = scripts.callOnScripts("eventEarlyTrigger", args, true, {}, zero);
    // A script's answer wins only when it reads as something other than 0. A 0 is taken as no
    // answer and the lookup falls through to the built-in lead for the event's name, so a script
    // cannot cancel that lead by returning 0.
    if (result != ScriptHost::Function_Continue())
      if (const double n = ChartEventRunner::scriptEarlyTrigger(result); n != 0) return n;
  }
  return EventValues::earlyTrigger(event->event);
}

void PlayState::checkEventNote() {
  // The chart's event acts as its chart's mod; one of no known maker as no one.
  const auto fire = [this](const EventNoteRecord& e) {
    triggerEvent(e.event, EventNoteRecord::text(e.value1), EventNoteRecord::text(e.value2), e.strumTime,
                 e.origin ? e.origin : rt::PathGate::none());
  };
  // A fired event's scripts may replace the list: it is read again each time.
  while (eventNotes) {
    // Bursts are used up before single events are looked for, and each one restarts the loop so
    // that the list and the song position are read afresh. The burst holds references, so its
    // records outlive a list that a handler replaces; the loop below stops early if the list is
    // gone altogether.
    std::vector<rt::Ref<EventNoteRecord>> burst = events_.takeBurst(*eventNotes, Conductor::songPosition);
    for (size_t i = 0; i < burst.size() && eventNotes; ++i) fire(*burst[i]);
    if (!burst.empty()) continue;
    rt::Ref<EventNoteRecord> next = events_.due(*eventNotes, Conductor::songPosition);
    // Apart from the list becoming null, this is the only way out: no burst was left and no single
    // event is due.
    if (!next) return;
    fire(*next);
    // The runner is told after the event has run, and with whatever list is current by then, since
    // the event's own handlers may have replaced or dropped it. The reference in next keeps the
    // record alive until this call.
    if (eventNotes) events_.fired(*eventNotes, next.get());
  }
}

void PlayState::triggerEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                             double strumTime, const std::string* origin) {
  runEvent(eventName, value1, value2, Value(value1), Value(value2), strumTime, origin);
}

void PlayState::triggerScriptEvent(const std::string& eventName, const std::optional<std::string>& value1,
                                   const std::optional<std::string>& value2, double strumTime) {
  const auto told = [](const std::optional<std::string>& v) { return v ? Value(*v) : Value(); };
  // A value the script left out reaches the built-in effects and the stages as "", but onEvent
  // handlers see it as null. The null origin differs from PathGate::none(), which chart events of
  // unknown maker get: with null, "Set Property" enters no gate of its own.
  runEvent(eventName, value1.value_or(""), value2.value_or(""), told(value1), told(value2), strumTime, nullptr);
}

void PlayState::runEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                         const Value& told1, const Value& told2, double strumTime, const std::string* origin) {
  std::optional<double> f1 = EventValues::number(value1), f2 = EventValues::number(value2);
  // builtInEvent takes f1 and f2 by reference and writes its defaults into them, so the stages
  // below are told the numbers really used. "Hey!" with an empty second value, for example,
  // reaches eventCalled with f2 = 0.6. Scripts still get the values as they were written.
  if (EventValues::isBuiltIn(eventName) && !builtInEvent(eventName, value1, value2, f1, f2, origin))
    RT_TRACE("Chart event \"" + eventName + "\" at " + rt::floatToString(strumTime) + " ms: its values (\"" + value1 +
             "\", \"" + value2 + "\") give no number where it reads one; its defaults are used");
  stagesFunc([&](BaseStage& stage) { stage.eventCalled(eventName, value1, value2, f1, f2, strumTime); });
  if (!scripts.empty()) {
    Value args[] = {Value(eventName), told1, told2, Value(strumTime)};
    scripts.callOnScripts("onEvent", args);
  }
}

namespace {

using EV = EventValues;

// What a text value spells: a number, true or false, else the text itself.
Value textValue(const std::string& text) {
  const std::string t = rt::StringTools::trim(text);
  if (t == "true") return Value(true);
  if (t == "false") return Value(false);
  char* end = nullptr;
  // Empty text skips strtod and leaves end null, so it stays text instead of becoming 0.
  const double n = t.empty() ? 0 : std::strtod(t.c_str(), &end);
  // The whole trimmed text must be a number: " 12 " gives 12, while "12px" stops at the p and
  // stays text. The isfinite test keeps "inf" and "nan" as text too.
  if (end && *end == '\0' && std::isfinite(n)) return Value(n);
  return Value(text);
}

// Plays an event animation that the dance must not cut short.
void holdAnimation(Character* c, const std::string& anim, double hold) {
  c->playAnim(anim, true);
  c->specialAnim = true;
  c->heyTimer = hold;
}

}  // namespace

bool PlayState::builtInEvent(const std::string& name, const std::string& value1, const std::string& value2,
                             std::optional<double>& f1, std::optional<double>& f2, const std::string* origin) {
  pixie::PxCamera* cam = PxG::camera.get();
  // A value that gives no number counts as absent and the event's default
  // stands in for it; the event still runs, and says so (false).
  bool defaulted = false;
  const auto noNumber = [&](const std::string& value) { defaulted = defaulted || EV::unreadable(value); };
  if (name == "Hey!") {
    noNumber(value2);
    const EV::Hey who = EV::heyTarget(value1);
    // Zero and negative times are replaced as well as missing ones, so "-1" also holds the pose
    // for 0.6.
    if (!f2 || *f2 <= 0) f2 = 0.6;
    if (who != EV::Hey::PlayerOnly) {
      // When the opponent's name starts with "gf", the opponent does the cheering in place of the
      // separate partner character.
      if (dad && startsWith(dad->curCharacter, "gf")) holdAnimation(dad.get(), "cheer", *f2);
      else if (gf) holdAnimation(gf.get(), "cheer", *f2);
    }
    if (who != EV::Hey::PartnerOnly && daruverod) holdAnimation(daruverod.get(), "hey", *f2);
  } else if (name == "Set GF Speed") {
    noNumber(value1);
    if (!f1 || *f1 < 1) f1 = 1;
    // The cap comes before the cast because converting a double beyond the int32_t range is
    // undefined; a value of 1e12 becomes 1000000000.
    gfSpeed = int32_t(std::min(EV::roundHalfUp(*f1), 1e9));
  } else if (name == "Add Camera Zoom") {
    noNumber(value1);
    noNumber(value2);
    // Only the game camera's zoom is tested, and before the addition, so it can end slightly above
    // the limit: 1.34 passes and becomes 1.355 with the default step. Further events then add
    // nothing to either camera until the zoom has dropped below 1.35 again.
    if (ClientPrefs::data->camZooms && cam && cam->zoom < 1.35) {
      if (!f1) f1 = 0.015;
      if (!f2) f2 = 0.03;
      cam->set_zoom(cam->zoom + *f1);
      if (camHUD) camHUD->set_zoom(camHUD->zoom + *f2);
    }
  } else if (name == "Play Animation") {
    const int32_t side = EV::playAnimationSide(value2);
    const std::string who = EV::lowerTrim(value2);
    // This branch does not use f2 itself; the 0 is filled in for the stages, which receive f2 in
    // eventCalled.
    if (who != "bf" && who != "daruverod" && who != "gf" && who != "partner" && !f2) f2 = 0;
    Character* c = side == EV::kPlayer ? daruverod.get() : side == EV::kPartner ? gf.get() : dad.get();
    if (c) {
      c->playAnim(value1, true);
      c->specialAnim = true;
    }
  } else if (name == "Camera Follow Pos") {
    noNumber(value1);
    noNumber(value2);
    if (camFollow) {
      isCameraOnForcedPos = false;
      // One number is enough to pin the camera, the other axis then being 0: "100" with an empty
      // second value gives (100, 0). With neither, the pin released above stays released.
      if (f1 || f2) {
        isCameraOnForcedPos = true;
        if (!f1) f1 = 0;
        if (!f2) f2 = 0;
        camFollow->x = *f1;
        camFollow->y = *f2;
      }
    }
  } else if (name == "Alt Idle Animation") {
    const int32_t side = EV::altIdleSide(value1);
    Character* c = side == EV::kPlayer ? daruverod.get() : side == EV::kPartner ? gf.get() : dad.get();
    if (c) {
      c->idleSuffix = value2;
      // The recalculation has to follow the assignment, so that it works with the new suffix.
      c->recalculateDanceIdle();
    }
  } else if (name == "Screen Shake") {
    const EV::Shake game = EV::shake(value1), hud = EV::shake(value2);
    defaulted = !game.readable || !hud.readable;
    // The two cameras are handled apart: a value that cannot be read for one does not stop the
    // other from shaking.
    if (game.shakes() && camGame) camGame->shake(game.intensity, game.duration);
    if (hud.shakes() && camHUD) camHUD->shake(hud.intensity, hud.duration);
  } else if (name == "Change Character") {
    const int32_t side = EV::changeSide(value1);
    if (side != EV::kNoSide && !value2.empty()) changeCharacter(side, value2);
    reloadHealthBarColors();
  } else if (name == "Change Scroll Speed") {
    // Leaving before any value is examined keeps f1 and f2 as parsed and reports no defaults for
    // an event that does nothing here.
    if (songSpeedType == "constant") return true;
    noNumber(value1);
    noNumber(value2);
    if (!f1) f1 = 1;
    if (!f2) f2 = 0;
    Value chartSpeed = PlayStateLink::songValue("speed");
    // The factor applies to the chart's own speed, not to the current songSpeed, so events do not
    // compound. With a chart speed of 2 and a setting of 1, a value of 1.5 gives 3, and a later
    // value of 1 goes back to 2.
    const double target = (chartSpeed.isNumber() ? chartSpeed.toFloat() : 1) * gameplayNumber("scrollspeed", 1) * *f1;
    if (*f2 <= 0) {
      set_songSpeed(target);
    } else {
      // The length is given in song time and divided by the playback rate to keep step with the
      // music: 3 seconds at rate 1.5 tween for 2.
      heldTween(&PlayState::songSpeedTween, Value(this), rt::record({{"songSpeed", Value(target)}}),
                *f2 / playbackRate, pixie::PxEase::func(&pixie::PxEase::linear));
    }
  } else if (name == "Set Property") {
    // The by-name door as the event's maker: what that mod's scripts may
    // set, nothing more, and its writes held to that mod.
    std::optional<rt::PathGate::Script> as;
    if (origin) as.emplace(origin);
    try {
      std::vector<std::string> path = rt::StringTools::split(value1, ".");
      Value target(this);
      // The loop walks every part but the last, which is the field to set: "dad.scale.x" resolves
      // dad, then scale, and leaves x. A script variable named like the first part takes
      // precedence over a field of the play state.
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (i == 0 && variables->exists(Value(path[0]))) target = variables->get(Value(path[0]));
        else target = rt::reflect::getProperty(target, path[i]);
        if (target.isNull()) throw rt::Exception("Null object reference: " + path[i] + " of " + value1);
      }
      const std::string& field = path.empty() ? value1 : path.back();
      if (path.size() <= 1 && variables->exists(Value(field))) {
        // A variable is stored as plain text, without the number and truth reading used for
        // fields: "5" stays the string "5".
        variables->set(Value(field), Value(value2));
      } else {
        try {
          rt::reflect::setProperty(target, field, Value(value2));
        } catch (const rt::Exception&) {
          // Fields here are typed: a number or truth value written as text is
          // given as what it spells; anything else keeps the first error.
          Value typed = textValue(value2);
          if (typed.isString()) throw;
          rt::reflect::setProperty(target, field, typed);
        }
      }
    } catch (const std::exception& e) {
      addTextToDebug("ERROR (\"Set Property\" Event) - " + ScriptDispatch::firstLine(e.what()), kRed);
    }
  } else if (name == "Play Sound") {
    noNumber(value2);
    if (!f2) f2 = 1;
    playSound(value1, *f2);
  }
  return !defaulted;
}

void PlayState::changeCharacter(int32_t side, const std::string& name) {
  auto swap = [&](rt::Ref<Character>& slot, rt::Ref<rt::StringMap>& map, int32_t type) -> bool {
    // An empty slot, or one already showing this character, counts as no swap, so the callers
    // leave the icon and the partner's visibility alone.
    if (!slot || slot->curCharacter == name) return false;
    if (!map->exists(Value(name))) addCharacterToList(name, type);
    Character* next = map->get(Value(name)).objectAs<Character>();
    if (!next) return false;
    const double alpha = slot->alpha;
    // The outgoing character is made almost transparent but stays in its map, ready for a swap
    // back. Its alpha is read first because the incoming one takes it over: a character at 0.5 is
    // replaced by one at 0.5.
    slot->set_alpha(0.00001);
    slot = next;
    slot->set_alpha(alpha);
    return true;
  };
  // This is narrower than the prefix test in "Hey!": "gf" and "gf-night" match, "gfx" does not.
  auto isPartner = [](const Character* c) { return c && (startsWith(c->curCharacter, "gf-") || c->curCharacter == "gf"); };
  switch (side) {
    case EV::kPlayer:
      if (swap(daruverod, daruverodMap, 0) && iconP1) iconP1->changeIcon(daruverod->healthIcon.value_or("face"));
      if (daruverod) scripts.setOnScripts("daruverodName", Value(daruverod->curCharacter));
      break;
    case EV::kOpponent: {
      // This must be read before the swap, which makes dad point at the new character.
      const bool wasPartner = isPartner(dad.get());
      if (swap(dad, dadMap, 1)) {
        if (gf) {
          // The partner reappears only when the opponent stops being a partner character. A swap
          // between two ordinary opponents leaves the visibility as it was, so a partner hidden
          // for another reason stays hidden.
          if (!isPartner(dad.get()) && wasPartner) gf->set_visible(true);
          if (isPartner(dad.get())) gf->set_visible(false);
        }
        if (iconP2) iconP2->changeIcon(dad->healthIcon.value_or("face"));
      }
      if (dad) scripts.setOnScripts("dadName", Value(dad->curCharacter));
      break;
    }
    case EV::kPartner:
      if (!gf) break;
      swap(gf, gfMap, 2);
      scripts.setOnScripts("gfName", Value(gf->curCharacter));
      break;
    default:
      break;
  }
}

}  // namespace game
