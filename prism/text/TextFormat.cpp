/*
 * Merges and compares formats, and carries their optional fields to and from script values.
 * Incoming values pass through the `in` overload for the field's type, both from the constructor
 * and from the property setters that `bind` makes; `out` takes them back. A null script value and
 * an unset field stand for each other both ways, so assigning null clears a field.
 */
#include "prism/text/TextFormat.h"

#include "runtime/ClassBuilder.h"

namespace prism {

void TextFormat::merge(const TextFormat& o) {
  auto take = [](auto& mine, const auto& theirs) {
    // The test is whether the other field is set, not what it holds, so false and 0 also
    // overwrite. Merging a format with only bold = false into size 12, bold true gives size 12,
    // bold false.
    if (theirs) mine = theirs;
  };
  take(font, o.font);
  take(size, o.size);
  take(color, o.color);
  take(bold, o.bold);
  take(italic, o.italic);
  take(underline, o.underline);
  take(kerning, o.kerning);
  take(url, o.url);
  take(target, o.target);
  take(align, o.align);
  take(leftMargin, o.leftMargin);
  take(rightMargin, o.rightMargin);
  take(indent, o.indent);
  take(blockIndent, o.blockIndent);
  take(leading, o.leading);
  take(letterSpacing, o.letterSpacing);
}

bool TextFormat::operator==(const TextFormat& o) const {
  // Unset equals only unset: bold unset and bold false make different formats, as they merge
  // differently. A field added to the class has to be added here and in `merge` too.
  return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
         underline == o.underline && kerning == o.kerning && url == o.url && target == o.target &&
         align == o.align && leftMargin == o.leftMargin && rightMargin == o.rightMargin && indent == o.indent &&
         blockIndent == o.blockIndent && leading == o.leading && letterSpacing == o.letterSpacing;
}

}  // namespace prism

namespace {

using prism::TextFormat;

template <class T>
rt::Value out(const std::optional<T>& v) {
  if (!v) return rt::Value();
  // A colour stored through `in` has at most 24 bits, so it stays non-negative as a signed int:
  // 0xFFFFFF reads back as 16777215.
  if constexpr (std::is_same_v<T, uint32_t>) return rt::Value(int32_t(*v));
  else return rt::Value(*v);
}

void in(std::optional<std::string>& f, const rt::Value& v) {
  if (v.isNull()) f.reset();
  else f = v.toString();
}
void in(std::optional<double>& f, const rt::Value& v) {
  if (v.isNull()) f.reset();
  else f = v.toFloat();
}
void in(std::optional<bool>& f, const rt::Value& v) {
  if (v.isNull()) f.reset();
  else f = v.toBool();
}
void in(std::optional<uint32_t>& f, const rt::Value& v) {
  // Going through 64 bits lets a float above the int32 range convert: 4294901760.0 is 0xFFFF0000,
  // and the mask leaves 0xFF0000. An int of -1 becomes 0xFFFFFF.
  if (v.isNull()) f.reset();
  else f = uint32_t(v.isFloat() ? int64_t(v.asFloat()) : int64_t(v.toInt())) & 0xFFFFFFu;
}

template <class M>
void bind(rt::ClassBuilder<TextFormat>& c, const char* name, std::optional<M> TextFormat::*field) {
  // The setter returns the value it was given, not the one stored: passing 0x1FF0000 as a colour
  // returns that number, while the field then reads 0xFF0000.
  c.property(name, [field](TextFormat& f) { return out(f.*field); },
             [field](TextFormat& f, rt::Value v) {
               in(f.*field, v);
               return v;
             });
}

}  // namespace

// Kerning, blockIndent and letterSpacing have no parameter here and stay unset until assigned.
prism::TextFormat::TextFormat(const rt::Value& f, const rt::Value& sz, const rt::Value& col, const rt::Value& b,
                              const rt::Value& i, const rt::Value& u, const rt::Value& ur, const rt::Value& t,
                              const rt::Value& a, const rt::Value& lm, const rt::Value& rm, const rt::Value& ind,
                              const rt::Value& lead) {
  in(font, f);
  in(size, sz);
  in(color, col);
  in(bold, b);
  in(italic, i);
  in(underline, u);
  in(url, ur);
  in(target, t);
  in(align, a);
  in(leftMargin, lm);
  in(rightMargin, rm);
  in(indent, ind);
  in(leading, lead);
}

RT_REFLECT(TextFormat, "prism.text.TextFormat") {
  bind(c, "font", &TextFormat::font);
  bind(c, "size", &TextFormat::size);
  bind(c, "color", &TextFormat::color);
  bind(c, "bold", &TextFormat::bold);
  bind(c, "italic", &TextFormat::italic);
  bind(c, "underline", &TextFormat::underline);
  bind(c, "kerning", &TextFormat::kerning);
  bind(c, "url", &TextFormat::url);
  bind(c, "target", &TextFormat::target);
  bind(c, "align", &TextFormat::align);
  bind(c, "leftMargin", &TextFormat::leftMargin);
  bind(c, "rightMargin", &TextFormat::rightMargin);
  bind(c, "indent", &TextFormat::indent);
  bind(c, "blockIndent", &TextFormat::blockIndent);
  bind(c, "leading", &TextFormat::leading);
  bind(c, "letterSpacing", &TextFormat::letterSpacing);
  c.method("clone", &TextFormat::clone);
  // One null default for each of the thirteen parameters, so an argument a script leaves out
  // reaches `in` as null and its field stays unset.
  std::vector<rt::Value> none(13);
  c.constructor<rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value,
                rt::Value, rt::Value, rt::Value, rt::Value>(none);
}

RT_STATIC_REFLECT(prism::TextFormatAlign, "prism.text.TextFormatAlign") {
  using A = prism::TextFormatAlign;
  c.staticProperty("LEFT", [] { return std::string(A::LEFT); }, nullptr)
      .staticProperty("CENTER", [] { return std::string(A::CENTER); }, nullptr)
      .staticProperty("RIGHT", [] { return std::string(A::RIGHT); }, nullptr)
      .staticProperty("JUSTIFY", [] { return std::string(A::JUSTIFY); }, nullptr)
      .staticProperty("START", [] { return std::string(A::START); }, nullptr)
      .staticProperty("END", [] { return std::string(A::END); }, nullptr);
}
