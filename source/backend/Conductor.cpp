/*
 * Keeps the song's tempo and turns song time into steps and beats and back. mapBPMChanges walks a
 * chart once and fills bpmChangeMap with the points where the tempo changes; each conversion then
 * looks up the entry in force through changeIndex and counts from that entry's own step and time.
 * Ahead of the first entry the class-level tempo applies, so bpm should be set to the chart's
 * starting tempo before the conversions are used. The judgeNote pair stands apart from this and
 * uses none of the clock's state.
 */
#include "source/backend/Conductor.h"

#include <cmath>
#include <limits>

#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "source/backend/BPMChange.h"
#include "source/backend/BeatTracking.h"

namespace game {

// These three agree: 60 / 100 * 1000 is 600 ms a beat, and a quarter of that is 150 ms a step.
// set_bpm keeps them in agreement, while a direct write to one of the lengths does not touch the
// others.
double Conductor::bpm_ = 100;
double Conductor::crochet = 600;
double Conductor::stepCrochet = 150;
double Conductor::songPosition = 0;
double Conductor::offset = 0;
double Conductor::safeZoneOffset = 0;
rt::Ref<rt::Array> Conductor::bpmChangeMap = rt::make<rt::Array>();

namespace {

// A whole number held inside the 32-bit range; NaN is 0.
int32_t clampInt(double v) {
  // Both limits have an exact double, so the value is inside the range before the cast; converting
  // a double outside it is undefined in C++.
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  if (!(v == v)) return 0;
  return int32_t(v < lo ? lo : v > hi ? hi : v);
}

// One field of a map entry; false when the entry lacks it.
bool readNumber(const rt::Value& entry, const char* name, double& out) {
  // A missing field leaves `out` as it was, which lets readChange rely on the zeros it sets
  // beforehand.
  rt::Value v = entry.get(name);
  if (v.isNull()) return false;
  out = v.toFloat();
  return true;
}

// Reads one map entry. `byStep` chooses the compared field; false when it is missing.
bool readChange(const rt::Value& entry, bool byStep, Conductor::Change& out, double& compared) {
  if (BPMChange* c = entry.objectAs<BPMChange>()) {
    out = {c->stepTime, c->songTime, c->bpm, c->stepCrochet};
    compared = byStep ? double(c->stepTime) : c->songTime;
    return true;
  }
  if (entry.isNull()) return false;
  // Only the compared field is required, since without it the entry has no place on the axis
  // searched. The other fields fall back to 0.
  if (!readNumber(entry, byStep ? "stepTime" : "songTime", compared)) return false;
  double step = 0, time = 0, tempo = 0, crochet = 0;
  readNumber(entry, "stepTime", step);
  readNumber(entry, "songTime", time);
  readNumber(entry, "bpm", tempo);
  readNumber(entry, "stepCrochet", crochet);
  out = {clampInt(step), time, tempo, crochet};
  return true;
}

// The entry in force and its index (-1 for the fallback).
int changeIndex(double at, bool byStep, const Conductor::Change& before, Conductor::Change& out) {
  // Set first, so the fallback stands when the map is null, empty or starts later than `at`.
  out = before;
  int found = -1;
  if (!Conductor::bpmChangeMap) return found;
  const std::vector<rt::Value>& items = Conductor::bpmChangeMap->items;
  Conductor::Change c;
  double compared = 0;
  // The whole map is walked: the last qualifying entry wins, also over an equal earlier one.
  for (size_t i = 0; i < items.size(); ++i)
    if (readChange(items[i], byStep, c, compared) && compared <= at) {
      // The bound is inclusive: a change at step 64 already governs step 64. A NaN position
      // compares false with each entry and so gets the fallback.
      out = c;
      found = int(i);
    }
  return found;
}

int changeIndex(double at, bool byStep, Conductor::Change& out) {
  // The fallback starts at step 0 and time 0 in the current tempo, so with no change in force a
  // step is simply the time divided by stepCrochet.
  return changeIndex(at, byStep, {0, 0, Conductor::get_bpm(), Conductor::stepCrochet}, out);
}

rt::Value changeValue(double at, bool byStep) {
  Conductor::Change c;
  int i = changeIndex(at, byStep, c);
  if (i >= 0) return Conductor::bpmChangeMap->items[size_t(i)];
  return rt::Value(rt::make<BPMChange>(c.stepTime, c.songTime, c.bpm, c.stepCrochet));
}

double sectionBeatsOf(const rt::Value& section) {
  rt::Value beats = section.get("sectionBeats");
  return beats.isNumber() ? beats.toFloat() : 4.0;
}

}  // namespace

// The step length is derived from the new beat length, so the order matters: 150 gives a crochet
// of 400 and then a stepCrochet of 100. The change map is left alone.
double Conductor::set_bpm(double value) {
  crochet = calculateCrochet(value);
  stepCrochet = crochet * 0.25;
  bpm_ = value;
  return value;
}

double Conductor::calculateCrochet(double bpm) { return 60 / bpm * 1000; }

Conductor::Change Conductor::changeAtTime(double time) {
  Change c;
  changeIndex(time, false, c);
  return c;
}

Conductor::Change Conductor::changeAtStep(double step) {
  Change c;
  changeIndex(step, true, c);
  return c;
}

Conductor::Change Conductor::changeAtTime(double time, const Change& before) {
  Change c;
  changeIndex(time, false, before, c);
  return c;
}

Conductor::Change Conductor::changeAtStep(double step, const Change& before) {
  Change c;
  changeIndex(step, true, before, c);
  return c;
}

rt::Value Conductor::getBPMFromSeconds(double time) { return changeValue(time, false); }
rt::Value Conductor::getBPMFromStep(double step) { return changeValue(step, true); }

double Conductor::getCrotchetAtTime(double time) { return changeAtTime(time).stepCrochet * 4; }

// The change is looked up by step, because the time is not known yet. At 150 with no changes, beat
// 8 is step 32, and 32 / 2.5 * 0.25 * 1000 gives 3200 ms.
double Conductor::beatToSeconds(double beat) {
  const double step = beat * 4;
  return changeAtStep(step).timeOf(step);
}

double Conductor::getStep(double time) { return changeAtTime(time).stepOf(time); }

double Conductor::getStepRounded(double time) {
  Change c = changeAtTime(time);
  // With steps of 100 ms from time 0, 1075.8 ms becomes 1075 / 100 = 10.75, not 10.
  return c.stepTime + std::floor(time - c.songTime) / c.stepCrochet;
}

double Conductor::getBeat(double time) { return getStep(time) * 0.25; }

int32_t Conductor::getBeatRounded(double time) {
  // The floor goes down, not towards zero, so the time just before the song is beat -1: -50 ms at
  // 100 ms a step is step -0.5, beat -0.125, floored to -1.
  return clampInt(std::floor(getStepRounded(time) * 0.25));
}

double Conductor::getSectionBeats(const rt::Value& song, int32_t section) {
  rt::Value notes = song.get("notes");
  if (!notes.isArray() || section < 0 || size_t(section) >= notes.length()) return 4;
  return sectionBeatsOf(notes.at(size_t(section)));
}

double Conductor::songTempo(const rt::Value& song) {
  const rt::Value bpm = song.get("bpm");
  const double b = bpm.isNumber() ? bpm.toFloat() : 0;
  return std::isfinite(b) && b >= 1 ? b : 100;
}

void Conductor::mapBPMChanges(const rt::Value& song) {
  // A new array replaces the old one, so no entry of an earlier chart survives, even when this
  // chart has no sections.
  bpmChangeMap = rt::make<rt::Array>();
  // A chart tempo of 0, below 0 or no number would put every change at an
  // endless or negative time: the map counts from the tempo the song plays at.
  double curBPM = songTempo(song);
  // Summed in 64 bits, so that a long chart does not overflow here; the total is clamped only when
  // it is stored in an entry.
  int64_t totalSteps = 0;
  double totalPos = 0;
  rt::Value notes = song.get("notes");
  size_t count = notes.isArray() ? notes.length() : 0;
  for (size_t i = 0; i < count; ++i) {
    rt::Value section = notes.at(i);
    if (section.get("changeBPM").toBool()) {
      // A section that asks for a new tempo without a usable one keeps the tempo in force.
      rt::Value tempo = section.get("bpm");
      double b = tempo.toFloat();
      // A section that repeats the tempo in force adds no entry, so neighbouring entries made here
      // differ in tempo.
      if (tempo.isNumber() && std::isfinite(b) && b > 0 && b != curBPM) {
        curBPM = b;
        // Pushed before this section's steps are added, so the change lies at the section's start.
        // From 100, a first section of 16 steps lasts 2400 ms; a second one asking for 150 is
        // stored as step 16, time 2400, step length 100.
        bpmChangeMap->push(rt::Value(rt::make<BPMChange>(clampInt(double(totalSteps)), totalPos, curBPM,
                                                         60 / curBPM * 1000 * 0.25)));
      }
    }
    // As long as the song's beat counts it: a section of no beats or fewer
    // is crossed at once and moves no later change back in time.
    int64_t deltaSteps = BeatTracking::sectionSteps(sectionBeatsOf(section));
    totalSteps += deltaSteps;
    // Uses the tempo as just updated, since a section is played at its own new tempo. It must
    // follow the change check.
    totalPos += 60 / curBPM * 1000 * 0.25 * double(deltaSteps);
  }
  RT_TRACE("new BPM map BUDDY " + bpmChangeMap->toString());
}

// The first fit wins, so the list must run from the narrowest window to the widest. With windows
// of 45 and 90 before the last entry, an error of 60 gets the second. The error is compared as
// given, so pass its size without a sign.
rt::Ref<Rating> Conductor::judgeNote(const std::vector<rt::Ref<Rating>>& ratings, double error) {
  if (ratings.empty()) return nullptr;
  for (size_t i = 0; i + 1 < ratings.size(); ++i) {
    const Rating* r = ratings[i].get();
    if (r && r->hitWindow && *r->hitWindow >= error) return ratings[i];
  }
  return ratings.back();
}

rt::Ref<Rating> Conductor::judgeNote(const rt::Array* ratings, double error) {
  if (!ratings || ratings->size() == 0) return nullptr;
  const size_t n = ratings->size();
  for (size_t i = 0; i + 1 < n; ++i) {
    Rating* r = ratings->items[i].objectAs<Rating>();
    if (r && r->hitWindow && *r->hitWindow >= error) return rt::Ref<Rating>(r);
  }
  // The last entry is returned without a look at its window, and the result is null when that
  // entry is no Rating.
  return rt::Ref<Rating>(ratings->items[n - 1].objectAs<Rating>());
}

}  // namespace game

using game::Conductor;

RT_STATIC_REFLECT(Conductor, "backend.Conductor") {
  // Bound through its setter, so a script that assigns bpm also updates both lengths.
  c.staticProperty("bpm", &Conductor::get_bpm, &Conductor::set_bpm)
      .staticField("crochet", &Conductor::crochet)
      .staticField("stepCrochet", &Conductor::stepCrochet)
      .staticField("songPosition", &Conductor::songPosition)
      .staticField("offset", &Conductor::offset)
      .staticField("safeZoneOffset", &Conductor::safeZoneOffset)
      .staticField("bpmChangeMap", &Conductor::bpmChangeMap)
      .staticMethod("calculateCrochet", &Conductor::calculateCrochet)
      .staticMethod("getBPMFromSeconds", &Conductor::getBPMFromSeconds)
      .staticMethod("getBPMFromStep", &Conductor::getBPMFromStep)
      .staticMethod("getCrotchetAtTime", &Conductor::getCrotchetAtTime)
      .staticMethod("beatToSeconds", &Conductor::beatToSeconds)
      .staticMethod("getStep", &Conductor::getStep)
      .staticMethod("getStepRounded", &Conductor::getStepRounded)
      .staticMethod("getBeat", &Conductor::getBeat)
      .staticMethod("getBeatRounded", &Conductor::getBeatRounded)
      .staticMethod("getSectionBeats", &Conductor::getSectionBeats)
      .staticMethod("mapBPMChanges", &Conductor::mapBPMChanges)
      .staticMethod(
          "judgeNote",
          [](const rt::Ref<rt::Array>& ratings, double error) { return Conductor::judgeNote(ratings.get(), error); },
          {rt::Value(0.0)});
}
