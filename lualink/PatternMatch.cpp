/*
 * Replaces find, match, gmatch and gsub in a state's string table with a backtracking pattern
 * matcher that lets the Watchdog look in while it works. The four entry points set up a Match, try
 * doMatch at successive start positions and push the captures it recorded. doMatch walks the
 * pattern and calls the capture and repetition helpers, which call it back for the rest of the
 * pattern; a null result means that this path failed and the caller may try another. Captures are
 * undone on the way back, so a failed path leaves no trace in the Match.
 */
#include "lualink/PatternMatch.h"

#include "lualink/LuaNative.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>

#include "lualink/LuaNative.h"
#include "lualink/Watchdog.h"

// Everything here may raise a Lua error (a longjmp through these frames), so
// the matcher holds nothing that needs a destructor.
namespace lualink {

namespace {

constexpr int kMaxCaptures = 32;
// Both markers are negative, so neither can be mistaken for the length of a closed capture, which
// is zero or more.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
constexpr char kEsc = '%';
constexpr const char* kSpecials = "^$*+?.([%-";

// State of one search. Entries of capture below level are in use, open or closed; those from level
// on hold leftovers and must not be read. srcInit stays at the start of the whole subject,
// whatever position is being tried.
struct Match {
  const char* srcInit;
  const char* srcEnd;
  lua_State* L;
  int level;
  int depth;
  unsigned steps;
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[kMaxCaptures];
};

// The count runs on across start positions, as only begin resets it, so many short failed attempts
// reach the check just as one long attempt does.
void step(Match& m) {
  if (++m.steps % PatternMatch::kCheckSteps == 0) Watchdog::check(m.L);
}

int checkCapture(Match& m, int l) {
  // Turns the digit into an index: '1' gives 0, while '0' gives -1 and is refused. A capture that
  // is still open has no length to compare with, so it is refused as well.
  l -= '1';
  if (l < 0 || l >= m.level || m.capture[l].len == kUnfinished) return luaL_error(m.L, "invalid capture index");
  return l;
}

// Searches from the newest capture down, so brackets nest: in "(a(b)c)" the first ')' closes index
// 1 and the second index 0. Position captures are passed over, as their length is not kUnfinished.
int captureToClose(Match& m) {
  int level = m.level;
  for (level--; level >= 0; level--)
    if (m.capture[level].len == kUnfinished) return level;
  return luaL_error(m.L, "invalid pattern capture");
}

// Returns the position just after one single-character item, where a repetition sign may stand:
// for "%a+" that is the '+', for "[a-z]*" the '*'. It also checks that the item is complete, so
// setMatches and singleMatch can read it without bounds checks of their own.
const char* classEnd(Match& m, const char* p, const char* pEnd) {
  if (p >= pEnd) luaL_error(m.L, "malformed pattern (ends with '%%')");
  char c = *p++;
  if (c == kEsc) {
    if (p >= pEnd) luaL_error(m.L, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (c == '[') {
    if (p < pEnd && *p == '^') p++;
    // The body runs before the test for ']', so a ']' right after '[' or '[^' is a member of the
    // set: "[]]" is a set holding just ']'.
    do {  // look for a ']'
      if (p >= pEnd) luaL_error(m.L, "malformed pattern (missing ']')");
      c = *p++;
      if (c == kEsc && p < pEnd) p++;  // skip escapes (e.g. '%]')
    } while (p >= pEnd || *p != ']');
    return p + 1;
  }
  return p;
}

bool classMatches(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    // Not a class letter, so the escaped character stands for itself, as in "%.".
    default: return cl == c;
  }
  // An upper-case letter negates its class: "%D" matches whatever "%d" does not.
  return std::islower(cl) ? res : !res;
}

// `p` at the '[' of a set, `ec` at its ']'.
bool setMatches(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEsc) {
      p++;
      // A hit returns sig at once, which is false for a '^' set; running out of members returns
      // the opposite.
      if (classMatches(c, static_cast<unsigned char>(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      // A '-' makes a range only with a member after it. In "[a-z]" p moves from 'a' to 'z' and
      // both ends count; in "[a-]" the ']' follows, so '-' is an ordinary member.
      p += 2;
      if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return sig;
    } else if (static_cast<unsigned char>(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool singleMatch(int c, const char* p, const char* ep) {
  switch (*p) {
    case '.': return true;
    case kEsc: return classMatches(c, static_cast<unsigned char>(*(p + 1)));
    // ep is just past the ']', so ep - 1 is the closing bracket setMatches expects.
    case '[': return setMatches(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
  }
}

// Declared ahead because the helpers below and doMatch call each other.
const char* doMatch(Match& m, const char* s, const char* p, const char* pEnd);

const char* matchBalance(Match& m, const char* s, const char* p, const char* pEnd) {
  if (p + 1 >= pEnd) luaL_error(m.L, "malformed pattern (missing arguments to '%%b')");
  if (s >= m.srcEnd || *s != *p) return nullptr;
  // cont is the number of openers not yet closed. For "%b()" on "(a(b)c)" it goes 1, 2, 1, 0 and
  // the match ends after the last ')'.
  int b = *p, e = *(p + 1), cont = 1;
  while (++s < m.srcEnd) {
    step(m);
    // The closer is tested first, so with equal delimiters, as in "%b||", the next '|' closes
    // instead of opening another level.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;
}

const char* maxExpand(Match& m, const char* s, const char* p, const char* ep, const char* pEnd) {
  ptrdiff_t i = 0;
  while (s + i < m.srcEnd && singleMatch(static_cast<unsigned char>(s[i]), p, ep)) i++;
  // Tries the longest run first, then shorter ones.
  while (i >= 0) {
    // ep is at the repetition sign, so the rest of the pattern starts at ep + 1. For "a*ab" on
    // "aaab" the run is 3; "ab" fails against "b", then i = 2 leaves "ab" and matches.
    const char* res = doMatch(m, s + i, ep + 1, pEnd);
    if (res) return res;
    i--;
  }
  return nullptr;
}

const char* minExpand(Match& m, const char* s, const char* p, const char* ep, const char* pEnd) {
  for (;;) {
    // The rest of the pattern is tried before a character is taken, so the shortest run wins:
    // "<.->" on "<a><b>" stops at the first '>'.
    const char* res = doMatch(m, s, ep + 1, pEnd);
    if (res) return res;
    if (s < m.srcEnd && singleMatch(static_cast<unsigned char>(*s), p, ep)) s++;
    else return nullptr;
  }
}

const char* startCapture(Match& m, const char* s, const char* p, const char* pEnd, ptrdiff_t what) {
  if (m.level >= kMaxCaptures) luaL_error(m.L, "too many captures");
  m.capture[m.level].init = s;
  m.capture[m.level].len = what;
  // The capture must be counted before the rest is matched, since a ')' or a back reference
  // further on looks it up by level.
  m.level++;
  const char* res = doMatch(m, s, p, pEnd);
  if (!res) m.level--;  // undo the capture
  return res;
}

const char* endCapture(Match& m, const char* s, const char* p, const char* pEnd) {
  int l = captureToClose(m);
  m.capture[l].len = s - m.capture[l].init;
  const char* res = doMatch(m, s, p, pEnd);
  // Opened again on failure, because a caller that backtracks may reach this ')' at another
  // position and must find the capture unclosed.
  if (!res) m.capture[l].len = kUnfinished;
  return res;
}

const char* matchCapture(Match& m, const char* s, int l) {
  l = checkCapture(m, l);
  // A position capture has length -2, which becomes a huge size_t here, so the length test fails
  // and a back reference to it does not match.
  size_t len = size_t(m.capture[l].len);
  if (size_t(m.srcEnd - s) >= len && std::memcmp(m.capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// Depth-counted entry to the matcher.
const char* doMatch(Match& m, const char* s, const char* p, const char* pEnd) {
  // Counts nested calls to bound the native stack. Plain items advance in the loop below without a
  // new call, so depth grows with captures and repetitions and not with the length of the text.
  // Normal exits go through done, which takes the count back.
  if (++m.depth > PatternMatch::kMaxDepth) luaL_error(m.L, "pattern too complex");
  for (;;) {
    step(m);
    if (p == pEnd) break;
    switch (*p) {
      case '(':
        // "()" is stored with its marker at once and both brackets are skipped, so no ')' is left
        // to close it.
        s = *(p + 1) == ')' ? startCapture(m, s, p + 2, pEnd, kPosition) : startCapture(m, s, p + 1, pEnd, kUnfinished);
        goto done;
      case ')':
        s = endCapture(m, s, p + 1, pEnd);
        goto done;
      case '$':
        // '$' is an anchor only as the last character of the pattern; elsewhere it is matched
        // literally.
        if (p + 1 == pEnd) {
          s = s == m.srcEnd ? s : nullptr;
          goto done;
        }
        goto dflt;
      case kEsc:
        if (p + 1 < pEnd && *(p + 1) == 'b') {
          s = matchBalance(m, s, p + 2, pEnd);
          if (s) {
            // Skips all four characters of "%bxy"; matchBalance was given the position of x.
            p += 4;
            continue;
          }
          goto done;
        }
        if (p + 1 < pEnd && *(p + 1) == 'f') {
          p += 2;
          if (p >= pEnd || *p != '[') luaL_error(m.L, "missing '[' after '%%f' in pattern");
          const char* ep = classEnd(m, p, pEnd);
          // The frontier matches between two characters and consumes none. Both ends of the
          // subject count as '\0', so "%f[%w]" matches before the 't' of "the". srcInit is the
          // start of the whole subject, so a search that begins further in still sees the
          // character before it.
          int prev = s == m.srcInit ? 0 : static_cast<unsigned char>(*(s - 1));
          int cur = s < m.srcEnd ? static_cast<unsigned char>(*s) : 0;
          if (!setMatches(prev, p, ep - 1) && setMatches(cur, p, ep - 1)) {
            p = ep;
            continue;
          }
          s = nullptr;
          goto done;
        }
        if (p + 1 < pEnd && std::isdigit(static_cast<unsigned char>(*(p + 1)))) {
          s = matchCapture(m, s, static_cast<unsigned char>(*(p + 1)));
          if (s) {
            p += 2;
            continue;
          }
          goto done;
        }
        goto dflt;
      default:
      dflt: {
        const char* ep = classEnd(m, p, pEnd);
        bool ok = s < m.srcEnd && singleMatch(static_cast<unsigned char>(*s), p, ep);
        char next = ep < pEnd ? *ep : '\0';
        if (ep < pEnd && next == '?') {
          const char* res;
          // Tries with the item first; if the rest then fails, the loop goes on as if the item
          // were absent.
          if (ok && (res = doMatch(m, s + 1, ep + 1, pEnd))) {
            s = res;
            goto done;
          }
          p = ep + 1;
          continue;
        }
        if (ep < pEnd && next == '*') {
          s = maxExpand(m, s, p, ep, pEnd);
          goto done;
        }
        if (ep < pEnd && next == '+') {
          // One occurrence is required and ok has already tested it, so maxExpand starts after it
          // and may add none.
          s = ok ? maxExpand(m, s + 1, p, ep, pEnd) : nullptr;
          goto done;
        }
        if (ep < pEnd && next == '-') {
          s = minExpand(m, s, p, ep, pEnd);
          goto done;
        }
        if (!ok) {
          s = nullptr;
          goto done;
        }
        s++;
        p = ep;
        continue;
      }
    }
  }
done:
  m.depth--;
  return s;
}

// A plain search; a long needle over a long text is many compares, so it is timed as well.
const char* plainFind(lua_State* L, const char* s, size_t l1, const char* p, size_t l2) {
  // An empty needle is found at once, even in an empty text.
  if (l2 == 0) return s;
  if (l2 > l1) return nullptr;
  const char* init;
  l2--;
  // l1 becomes the number of places where the needle can still start: for 5 and 2 characters it is
  // 4. This keeps the memcmp below inside the text.
  l1 -= l2;
  unsigned steps = 0;
  while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s, *p, l1))) != nullptr) {
    if (++steps % PatternMatch::kCheckSteps == 0) Watchdog::check(L);
    init++;
    if (std::memcmp(init, p + 1, l2) == 0) return init - 1;
    l1 -= size_t(init - s);
    s = init;
  }
  return nullptr;
}

void pushOneCapture(Match& m, int i, const char* s, const char* e) {
  if (i >= m.level) {
    // Without captures, index 0 means the whole match, which is why "%1" in a replacement works
    // for a pattern that has none.
    if (i == 0) lua_pushlstring(m.L, s, size_t(e - s));  // the whole match
    else luaL_error(m.L, "invalid capture index");
    return;
  }
  ptrdiff_t l = m.capture[i].len;
  if (l == kUnfinished) luaL_error(m.L, "unfinished capture");
  if (l == kPosition) lua_pushinteger(m.L, lua_Integer(m.capture[i].init - m.srcInit + 1));
  else lua_pushlstring(m.L, m.capture[i].init, size_t(l));
}

int pushCaptures(Match& m, const char* s, const char* e) {
  // A null s asks for the captures alone. find passes it, having pushed the bounds of the match
  // itself.
  int n = (m.level == 0 && s) ? 1 : m.level;
  // Lua promises a C function 20 free stack slots, while a pattern may have 32 captures.
  luaL_checkstack(m.L, n, "too many captures");
  for (int i = 0; i < n; i++) pushOneCapture(m, i, s, e);
  return n;
}

ptrdiff_t startIndex(ptrdiff_t pos, size_t len) {
  // Negative positions count from the end: -2 in a text of 5 becomes 4. One that reaches before
  // the start becomes 0, which findAux then moves to the first character.
  if (pos < 0) pos += ptrdiff_t(len) + 1;
  return pos >= 0 ? pos : 0;
}

void begin(Match& m, lua_State* L, const char* s, size_t ls) {
  m.srcInit = s;
  m.srcEnd = s + ls;
  m.L = L;
  m.level = 0;
  m.depth = 0;
  m.steps = 0;
}

int findAux(lua_State* L, bool find) {
  size_t ls, lp;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  ptrdiff_t init = startIndex(luaL_optinteger(L, 3, 1), ls) - 1;
  if (init < 0) init = 0;
  else if (size_t(init) > ls) init = ptrdiff_t(ls);
  // Without special characters a pattern can match only itself, so the plain search gives the same
  // answer for less work.
  if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
    const char* s2 = plainFind(L, s + init, ls - size_t(init), p, lp);
    if (s2) {
      lua_pushinteger(L, lua_Integer(s2 - s + 1));
      lua_pushinteger(L, lua_Integer(s2 - s + ptrdiff_t(lp)));
      return 2;
    }
    lua_pushnil(L);
    return 1;
  }
  Match m;
  const char* pEnd = p + lp;
  bool anchor = lp > 0 && *p == '^';
  if (anchor) p++;
  const char* s1 = s + init;
  begin(m, L, s, ls);
  // The end of the subject is tried too, so a pattern that can match nothing succeeds there. An
  // anchored pattern gets a single attempt.
  do {
    m.level = 0;
    m.depth = 0;
    const char* e = doMatch(m, s1, p, pEnd);
    if (e) {
      if (find) {
        // Lua positions start at 1 and the end is inclusive: "ll" in "hello" has offsets 2 to 4
        // and gives 3 and 4.
        lua_pushinteger(L, lua_Integer(s1 - s + 1));
        lua_pushinteger(L, lua_Integer(e - s));
        return pushCaptures(m, nullptr, nullptr) + 2;
      }
      return pushCaptures(m, s1, e);
    }
  } while (s1++ < m.srcEnd && !anchor);
  lua_pushnil(L);
  return 1;
}

int strFind(lua_State* L) { return findAux(L, true); }
int strMatch(lua_State* L) { return findAux(L, false); }

int gmatchAux(lua_State* L) {
  size_t ls, lp;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
  const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
  Match m;
  begin(m, L, s, ls);
  // The third upvalue is the offset at which the next call goes on. After an empty match at the
  // end it is one past the length, so the loop does not run and the iteration ends. A leading '^'
  // is not stripped here and is matched as an ordinary character.
  for (const char* src = s + size_t(lua_tointeger(L, lua_upvalueindex(3))); src <= m.srcEnd; src++) {
    m.level = 0;
    m.depth = 0;
    const char* e = doMatch(m, src, p, p + lp);
    if (e) {
      lua_Integer newStart = lua_Integer(e - s);
      if (e == src) newStart++;  // an empty match: go on after it
      lua_pushinteger(L, newStart);
      lua_replace(L, lua_upvalueindex(3));
      return pushCaptures(m, src, e);
    }
  }
  return 0;
}

int strGmatch(lua_State* L) {
  // Numbers are converted to strings in place, so the closure below holds two strings, which also
  // keeps their characters alive between calls.
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, gmatchAux, 3);
  return 1;
}

void addString(Match& m, luaL_Buffer* b, const char* s, const char* e) {
  size_t l;
  const char* news = lua_tolstring(m.L, 3, &l);
  for (size_t i = 0; i < l; i++) {
    if (news[i] != kEsc) {
      luaL_addchar(b, news[i]);
      continue;
    }
    i++;  // skip the escape
    if (i >= l) {
      luaL_error(m.L, "invalid use of '%c' in replacement string", kEsc);
    } else if (!std::isdigit(static_cast<unsigned char>(news[i]))) {
      // An escaped character that is no digit is copied as it is, so "%%" yields one '%'.
      luaL_addchar(b, news[i]);
    } else if (news[i] == '0') {
      luaL_addlstring(b, s, size_t(e - s));
    } else {
      pushOneCapture(m, news[i] - '1', s, e);
      luaL_addvalue(b);
    }
  }
}

void addValue(Match& m, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = m.L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING: addString(m, b, s, e); return;
    case LUA_TFUNCTION: {
      // The function may call gsub itself; that call works on its own Match and buffer.
      lua_pushvalue(L, 3);
      int n = pushCaptures(m, s, e);
      LuaNative::callBack(L, n, 1, "gsub");
      break;
    }
    case LUA_TTABLE:
      pushOneCapture(m, 0, s, e);
      lua_gettable(L, 3);
      break;
  }
  // The match still counts as a replacement in the total, since strGsub has already raised n.
  if (!lua_toboolean(L, -1)) {  // nil or false: keep the original text
    lua_pop(L, 1);
    lua_pushlstring(L, s, size_t(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int strGsub(lua_State* L) {
  size_t srcl, lp;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* pEnd = p + lp;
  int tr = lua_type(L, 3);
  // By default the bound is one more than the length, the most matches there can be: an empty
  // pattern matches before each character and once at the end.
  lua_Integer maxN = luaL_optinteger(L, 4, lua_Integer(srcl) + 1);
  luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                "string/function/table expected");
  bool anchor = lp > 0 && *p == '^';
  if (anchor) p++;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  Match m;
  begin(m, L, src, srcl);
  lua_Integer n = 0;
  while (n < maxN) {
    m.level = 0;
    m.depth = 0;
    const char* e = doMatch(m, src, p, pEnd);
    if (e) {
      n++;
      addValue(m, &b, src, e);
    }
    // A match with length moves src to its end; otherwise one character is copied, so the loop
    // always advances. Replacing "" by "-" in "abc" gives "-a-b-c-" and a count of 4.
    if (e && e > src) {
      src = e;
    } else if (src < m.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
    step(m);
  }
  // Copies what was not searched, which is more than nothing when an anchor or maxN ended the loop
  // early.
  luaL_addlstring(&b, src, size_t(m.srcEnd - src));
  luaL_pushresult(&b);
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

void PatternMatch::install(lua_State* L) {
  // Without a string table nothing is installed, so the string library has to be opened first;
  // opening it later would put its own functions back.
  lua_getfield(L, LUA_GLOBALSINDEX, "string");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  const luaL_Reg fns[] = {{"find", strFind}, {"match", strMatch}, {"gmatch", strGmatch}, {"gsub", strGsub}};
  for (const luaL_Reg& r : fns) {
    lua_pushcfunction(L, r.func);
    lua_setfield(L, -2, r.name);
  }
  lua_pop(L, 1);
}

}  // namespace lualink
