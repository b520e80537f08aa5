// Typed views of the records of an animation export ("Animation.json") and
// of its sprite maps. A view holds the parsed record and nothing else; each
// accessor reads its key's short form first and its long form second
// (AnimationData::field) and converts the value: text (none when absent),
// numbers and whole numbers (0 when absent), flags (false when absent),
// records and lists as they are (null when absent). Nested records come back
// as views of their kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pxanimate/data/AnimationData.h"
#include "runtime/Array.h"
#include "runtime/Record.h"

namespace pxanimate::view {

// Base of the views: get finds the raw value and the typed readers convert it. The derived views
// are aggregates that add no fields, so each is built by wrapping a value in one pair of braces
// per level of inheritance.
struct PX_PXANIMATE_API View {
  rt::Value v;
  // True only for a record. An empty view can still be read, so a chain such as
  // get_AN().get_TL().get_L() ends in null when a step is missing.
  explicit operator bool() const { return v.isRecord(); }
  rt::Value get(std::string_view s, std::string_view l = {}) const {
    return l.empty() ? AnimationData::field(v, {s}) : AnimationData::field(v, {s, l});
  }
  std::optional<std::string> text(std::string_view s, std::string_view l = {}) const {
    return AnimationData::asText(get(s, l));
  }
  double number(std::string_view s, std::string_view l = {}) const { return AnimationData::asNumber(get(s, l)); }
  int32_t whole(std::string_view s, std::string_view l = {}) const { return AnimationData::asInt(get(s, l)); }
  bool flag(std::string_view s, std::string_view l = {}) const { return AnimationData::asFlag(get(s, l)); }
  // The items of a list value (none for anything else).
  const std::vector<rt::Value>* items(std::string_view s, std::string_view l = {}) const {
    rt::Value x = get(s, l);
    // The pointer leads into the array itself, so it lasts only while something else, normally the
    // parsed record, keeps that array alive. Replacing the list with set_FR or set_L can end that.
    // Null differs from a pointer to an empty list.
    return x.isArray() ? &x.asArray()->items : nullptr;
  }
  // Writes under the short key.
  rt::Value put(const std::string& s, const rt::Value& x) const { return AnimationData::setFieldBool(v, {s}, x); }
};

// Key spelling, capitals included, is part of the lookup: AlphaOffset but redOffset. AM serves two
// modes, as the amount of Alpha and as the alpha multiplier of Advanced.
struct PX_PXANIMATE_API ColorEffects : View {
  std::optional<std::string> get_M() const { return text("M", "mode"); }
  std::optional<std::string> get_TC() const { return text("TC", "tintColor"); }
  double get_TM() const { return number("TM", "tintMultiplier"); }
  double get_AM() const { return number("AM", "alphaMultiplier"); }
  int32_t get_AO() const { return whole("AO", "AlphaOffset"); }
  double get_RM() const { return number("RM", "RedMultiplier"); }
  int32_t get_RO() const { return whole("RO", "redOffset"); }
  double get_GM() const { return number("GM", "greenMultiplier"); }
  int32_t get_GO() const { return whole("GO", "greenOffset"); }
  double get_BM() const { return number("BM", "blueMultiplier"); }
  int32_t get_BO() const { return whole("BO", "blueOffset"); }
  double get_BRT() const { return number("BRT", "Brightness"); }
};

struct PX_PXANIMATE_API Filters : View {
  rt::Value get_ACF() const { return get("ACF", "AdjustColorFilter"); }
  rt::Value get_GF() const { return get("GF"); }
};

struct PX_PXANIMATE_API Bitmap : View {
  std::optional<std::string> get_N() const { return text("N", "name"); }
  rt::Value get_POS() const { return get("POS", "Position"); }
};

// Matrix, colour and filters stay raw because their converters accept more than one form or treat
// null apart from a record; matrixValues, for instance, takes a list or a record.
struct PX_PXANIMATE_API SymbolInstance : View {
  std::optional<std::string> get_SN() const { return text("SN", "SYMBOL_name"); }
  std::optional<std::string> get_IN() const { return text("IN", "Instance_Name"); }
  std::optional<std::string> get_ST() const { return text("ST", "symbolType"); }
  Bitmap get_bitmap() const { return {{get("BM", "bitmap")}}; }
  int32_t get_FF() const { return whole("FF", "firstFrame"); }
  // None when absent, which Loops::modeOf reads as looping.
  std::optional<std::string> get_LP() const { return text("LP", "loop"); }
  rt::Value get_TRP() const { return get("TRP", "transformationPoint"); }
  rt::Value get_M3D() const { return get("M3D", "Matrix3D"); }
  // Null when absent, which fromColorJson takes as no effect without logging; an empty record
  // would be logged as an invalid mode.
  rt::Value get_C() const { return get("C", "color"); }
  // The new value goes under "C" and wins later reads even if the record came with "color",
  // because the short key is looked up first. Passing null writes nothing and returns what "C"
  // holds.
  rt::Value set_C(const rt::Value& x) const { return put("C", x); }
  rt::Value get_F() const { return get("F", "filters"); }
};

struct PX_PXANIMATE_API AtlasSymbolInstance : Bitmap {
  rt::Value get_M3D() const { return get("M3D", "Matrix3D"); }
};

struct PX_PXANIMATE_API StageInstance : View {
  SymbolInstance get_SI() const { return {{get("SI", "SYMBOL_Instance")}}; }
};

// An element can hold a symbol instance or an atlas sprite; both getters return a view, and its
// bool tells whether that one is there.
struct PX_PXANIMATE_API Element : StageInstance {
  // Three pairs of braces, for AtlasSymbolInstance, Bitmap and View; a change of base classes
  // changes the number needed.
  AtlasSymbolInstance get_ASI() const { return {{{get("ASI", "ATLAS_SPRITE_instance")}}}; }
};

struct PX_PXANIMATE_API Frame : View {
  int32_t get_I() const { return whole("I", "index"); }
  int32_t get_DU() const { return whole("DU", "duration"); }
  std::optional<std::string> get_N() const { return text("N", "name"); }
  const std::vector<rt::Value>* get_E() const { return items("E", "elements"); }
  rt::Value get_C() const { return get("C", "color"); }
  rt::Value set_C(const rt::Value& x) const { return put("C", x); }
  rt::Value get_F() const { return get("F", "filters"); }
};

struct PX_PXANIMATE_API Layers : View {
  std::optional<std::string> get_LN() const { return text("LN", "Layer_name"); }
  std::optional<std::string> get_LT() const { return text("LT", "Layer_type"); }
  std::optional<std::string> get_Clpb() const { return text("Clpb", "Clipped_by"); }
  const std::vector<rt::Value>* get_FR() const { return items("FR", "Frames"); }
  rt::Value set_FR(const rt::Value& x) const { return put("FR", x); }
};

struct PX_PXANIMATE_API Timeline : View {
  const std::vector<rt::Value>* get_L() const { return items("L", "LAYERS"); }
  rt::Value set_L(const rt::Value& x) const { return put("L", x); }
};

struct PX_PXANIMATE_API SymbolData : View {
  std::optional<std::string> get_SN() const { return text("SN", "SYMBOL_name"); }
  Timeline get_TL() const { return {{get("TL", "TIMELINE")}}; }
};

// Inherits the timeline access of SymbolData, so the main timeline can be walked by the same path
// as a dictionary symbol's.
struct PX_PXANIMATE_API Animation : SymbolData {
  std::optional<std::string> get_N() const { return text("N", "name"); }
  StageInstance get_STI() const { return {{get("STI", "StageInstance")}}; }
};

struct PX_PXANIMATE_API SymbolDictionary : View {
  const std::vector<rt::Value>* get_S() const { return items("S", "Symbols"); }
};

struct PX_PXANIMATE_API MetaData : View {
  // A missing rate reads as 0, so a caller dividing by it has to check first.
  double get_FRT() const { return number("FRT", "framerate"); }
};

struct PX_PXANIMATE_API AnimAtlas : View {
  Animation get_AN() const { return {{{get("AN", "ANIMATION")}}}; }
  SymbolDictionary get_SD() const { return {{get("SD", "SYMBOL_DICTIONARY")}}; }
  MetaData get_MD() const { return {{get("MD", "metadata")}}; }
};

// Values come unclamped; fromFilterJson limits them and also lays this view over bevel and glow
// records.
struct PX_PXANIMATE_API BlurFilter : View {
  double get_BLX() const { return number("BLX", "blurX"); }
  double get_BLY() const { return number("BLY", "blurY"); }
  int32_t get_Q() const { return whole("Q", "quality"); }
};

// Sprite maps: fixed keys, except the resolution of `Meta`.
struct PX_PXANIMATE_API Meta : View {
  std::optional<std::string> get_image() const { return text("image"); }
  std::optional<std::string> get_resolution() const { return text("resolution", "scale"); }
};

struct PX_PXANIMATE_API SpriteData : View {
  std::optional<std::string> get_name() const { return text("name"); }
  double get_x() const { return number("x"); }
  double get_y() const { return number("y"); }
  double get_w() const { return number("w"); }
  double get_h() const { return number("h"); }
  bool get_rotated() const { return flag("rotated"); }
};

// The View made for ATLAS is a temporary, yet the list pointer can outlive it because the array
// belongs to the record in v. Without ATLAS the result is null.
struct PX_PXANIMATE_API SpriteMap : View {
  Meta get_meta() const { return {{get("meta")}}; }
  // The "SPRITES" of "ATLAS".
  const std::vector<rt::Value>* sprites() const { return View{get("ATLAS")}.items("SPRITES"); }
};

}  // namespace pxanimate::view
