// EReg: a regular expression over PCRE2, in UTF-8 mode.
//
// Options are letters: "i" ignores case, "g" makes replace, map and split act
// on every match (without it they act on the first match only), "m" lets ^
// and $ match at line breaks, "s" lets "." match line breaks too. Positions
// and lengths are byte offsets into the UTF-8 text. After a successful match
// the matched groups and the text around the match can be read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Function.h"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace rt {

class PX_RUNTIME_API EReg final : public Object {
  RT_CLASS(EReg, Object)

 public:
  // Throws rt::Exception on a pattern that does not compile or an unknown option.
  EReg(std::string pattern, std::string options);
  ~EReg() override;
  EReg(const EReg&) = delete;
  EReg& operator=(const EReg&) = delete;

  bool match(std::string_view s);
  // Matches inside s from byte `pos`, `len` bytes long (to the end when negative).
  bool matchSub(std::string_view s, int32_t pos, int32_t len = -1);
  // matchSub from byte `pos` to the end, over the caller's own text: nothing is
  // copied, so a scan that walks a long text match by match stays linear. The
  // text must stay alive and unchanged while the results are read.
  bool matchIn(std::string_view s, size_t pos);
  // Whether the pattern covers the whole text (not only a part of it).
  bool matchWhole(std::string_view s);
  // Group n of the last match (0 the whole match); null when the group took no
  // part. Throws when there was no match or n is out of range.
  std::optional<std::string> matched(int32_t n) const;
  std::string matchedLeft() const;
  std::string matchedRight() const;
  struct Pos {
    int32_t pos, len;
  };
  Pos matchedPos() const;

  // "$1".."$9" insert groups, "$$" a dollar sign.
  std::string replace(std::string_view s, std::string_view by);
  // f is called with this EReg after each match and returns the replacement.
  std::string map(std::string_view s, const std::function<std::string(EReg&)>& f);
  std::vector<std::string> split(std::string_view s);

  static std::string escape(std::string_view s);
  bool global() const noexcept { return global_; }

 private:
  bool run(std::string_view s, size_t start, size_t end, uint32_t flags);
  // Calls `each` for each match (all when global), copying the text between.
  template <class F> std::string eachMatch(std::string_view s, F each);
  void requireMatch() const;

  pcre2_real_code_8* code_ = nullptr;
  pcre2_real_match_data_8* data_ = nullptr;
  bool global_ = false;
  std::string subject_;    // the copied text of the last match
  std::string_view text_;  // the text of the last match: subject_, or the caller's for matchIn
  bool matched_ = false;
  uint32_t groups_ = 0;
};

}  // namespace rt
