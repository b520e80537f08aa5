// PxStringUtil: values to text and text to values: times, byte sizes, money,
// debug texts, class names, HTML font markup, letter case, number lists,
// host and domain names, and comma-separated tile maps.
//
// Floating values become text as "%.15g" writes them (no point for whole
// values); integers in plain decimal; other values through their text form.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "pixie/util/LabelValuePair.h"
#include "runtime/Array.h"
#include "runtime/Value.h"

namespace prism {
class BitmapData;
}

namespace pixie {

class PX_PIXIE_API PxStringUtil {
  RT_STATIC_CLASS(PxStringUtil)

 public:
  static std::string formatTime(double seconds, bool showMS = false);
  static std::string formatArray(const rt::Array* array);
  static std::string formatStringMap(const rt::Value& map);
  static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
  static std::string formatBytes(double bytes, int32_t precision = 2);
  static std::string formatTicks(int32_t startTicks, int32_t endTicks);
  static std::optional<std::string> formatPackage(const std::optional<std::string>& name, bool simple);
  static std::optional<std::string> getClassName(const rt::Value& objectOrClass, bool simple = false);
  static std::optional<std::string> getEnumName(const rt::Value& enumValueOrType, bool simple = false);
  static bool sameClassName(const rt::Value& a, const rt::Value& b, bool simple = true);
  // Reads each pair and puts it back into the pair pool.
  static std::string getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs);
  static std::string getDebugString(std::initializer_list<rt::Ref<LabelValuePair>> pairs) {
    return getDebugString(std::vector<rt::Ref<LabelValuePair>>(pairs));
  }
  static std::string htmlFormat(const std::string& text, int32_t size = 12, std::optional<std::string> color = std::nullopt,
                                bool bold = false, bool italic = false, bool underlined = false);
  static std::string toTitleCase(const std::string& text);
  static std::string toUnderscoreCase(const std::string& text);
  static std::string insert(const std::string& text, int32_t position, const std::string& insertion);
  static std::string remove(const std::string& text, const std::string& part);
  static bool contains(const std::string& text, const std::string& search);
  static bool isNullOrEmpty(const std::optional<std::string>& text);
  static std::string filterDigits(const std::string& text);
  static std::optional<std::vector<int32_t>> toIntArray(const std::optional<std::string>& text);
  static std::optional<std::vector<double>> toFloatArray(const std::optional<std::string>& text);
  static rt::Array* sortAlphabetically(rt::Array* list);
  static std::string getHost(const std::string& url);
  static std::string getDomain(const std::string& url);
  static std::string arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert = false);
  static std::string bitmapToCSV(prism::BitmapData* bitmap, bool invert = false, int32_t scale = 1,
                                 rt::Array* colorMap = nullptr);
  static std::optional<std::string> imageToCSV(const rt::Value& imageFile, bool invert = false, int32_t scale = 1,
                                               rt::Array* colorMap = nullptr);

  // The engine's text of a value (floats as "%.15g").
  static std::string valueText(const rt::Value& v);
  static std::string floatText(double d);
};

}  // namespace pixie
