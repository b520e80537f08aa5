/*
 * Hands addresses and folders to the desktop's opener, and decides whether a running script may
 * open or fetch something. Openings go through request, which gives a cleaned line to the
 * installed callback. Fetches go through requestFetch, which reduces the address to a host and
 * keeps one answer per host in a shared table. While a host is unanswered its fetches wait in that
 * table: askNext puts one question at a time, settle records the answer, runs what waited and
 * moves on to the next host.
 */
#include "prism/net/Launcher.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "prism/net/DesktopProgram.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace prism {

namespace {

// A NUL is refused because a program's argument ends at the first one, so the opener would get a
// shorter target than the one checked here.
bool open(const std::string& target) {
  // A leading "-" would be read as an option by the opener.
  if (target.empty() || target[0] == '-' || target.find('\0') != std::string::npos) return false;
  return DesktopProgram::launch({"xdg-open", target});
}

}  // namespace

bool Launcher::navigateToURL(rt::Ref<URLRequest> request, const std::string&) {
  return request && open(request->url);
}

bool Launcher::openURL(const std::string& url) { return open(url); }

bool Launcher::openFolder(const std::string& path) {
  if (path.empty()) return false;
  return open(rt::FileSystem::absolutePath(path));
}

Launcher::Ask Launcher::ask;

// The order decides: an installed ask gets every request, also the program's own; without one a
// running script is refused with a trace line, and anything else opens at once.
void Launcher::request(const std::string& shown, std::function<void()> open) {
  const std::string line = shownText(shown);
  if (ask) ask(line, std::move(open));
  else if (rt::PathGate::scriptRunning()) RT_TRACE("not opened, no one to ask: " + line);
  else open();
}

// The host serves the prompt alone and is not passed to `open`, which must already hold the full
// address.
void Launcher::requestAddress(const std::string& address, std::function<void()> open) {
  const std::string host = hostOf(address);
  if (host.empty()) {
    RT_TRACE("not opened, the address names no valid host: " + shownText(address));
    return;
  }
  request("a page of " + host, std::move(open));
}

Launcher::AskFetch Launcher::askFetch;

namespace {

// The session's answers by host, the fetches that wait for one, and the
// hosts still to be asked (one question at a time: a box over a box would
// hide the first).
struct HostAnswer {
  // Waiting means queued in toAsk, Asking means the question is out; the other two stay until
  // forgetHosts.
  enum class State { Waiting, Asking, Allowed, Refused } state = State::Waiting;
  // Pairs of fetch and refusal callbacks in order of arrival; settle runs one of each pair.
  std::vector<std::pair<std::function<void()>, std::function<void(const std::string&)>>> waiting;
};
struct Answers {
  std::map<std::string, HostAnswer> byHost;
  std::deque<std::string> toAsk;
  bool asking = false;
};
Answers& answers() {
  static Answers a;
  return a;
}

std::string refusedText(const std::string& host) { return "the player did not allow this session's scripts to reach " + host; }

// Declared ahead because askNext and settle call each other.
void settle(const std::string& host, bool yes);

void askNext() {
  Answers& all = answers();
  if (all.asking || all.toAsk.empty()) return;
  const std::string host = all.toAsk.front();
  all.toAsk.pop_front();
  // Flag and state are set before the callback runs, because an askFetch that answers at once
  // enters settle, which accepts a host in the Asking state and no other.
  all.asking = true;
  all.byHost[host].state = HostAnswer::State::Asking;
  RT_TRACE("asking the player before a script reaches " + host);
  // The lambda holds its own copy of the host, as the answer may come long after this function
  // returns. If the callback has been removed since the host was queued, the host is refused and
  // not left waiting.
  if (Launcher::askFetch) Launcher::askFetch(host, [host](bool yes) { settle(host, yes); });
  else settle(host, false);
}

void settle(const std::string& host, bool yes) {
  Answers& all = answers();
  auto it = all.byHost.find(host);
  if (it == all.byHost.end() || it->second.state != HostAnswer::State::Asking) return;  // forgotten, or answered
  all.asking = false;
  it->second.state = yes ? HostAnswer::State::Allowed : HostAnswer::State::Refused;
  // The state is final and the list moved out before any callback runs, so a callback may call
  // requestFetch and change the table without disturbing this loop.
  auto waiting = std::move(it->second.waiting);
  it->second.waiting.clear();
  for (auto& [go, no] : waiting) {
    if (yes) go();
    else no(refusedText(host));
  }
  // A callback above may already have put the next question by asking for a new host; askNext then
  // sees the flag and returns.
  askNext();
}

}  // namespace

namespace {

// Punycode (RFC 3492) of a label's code points; false when it would not fit a label.
bool punycode(const std::vector<uint32_t>& cps, std::string& out) {
  constexpr uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
  auto digit = [](uint32_t d) { return char(d < 26 ? 'a' + d : '0' + (d - 26)); };
  // Sets the bias for the next number from the size of this one. A first delta of 745 at 6 points
  // gives 745 / 700 = 1, then 36 * 1 / 39 = 0.
  auto adapt = [&](uint32_t delta, uint32_t points, bool first) {
    delta = first ? delta / damp : delta / 2;
    delta += delta / points;
    uint32_t k = 0;
    while (delta > ((base - tmin) * tmax) / 2) {
      delta /= base - tmin;
      k += base;
    }
    return k + (base - tmin + 1) * delta / (delta + skew);
  };
  uint32_t n = 128, delta = 0, bias = 72, b = 0;
  for (uint32_t c : cps)
    if (c < 0x80) {
      out += char(c);
      ++b;
    }
  uint32_t h = b;
  // The dash parts the copied ASCII characters from the digits; a label without any ASCII gets
  // none.
  if (b > 0) out += '-';
  while (h < cps.size()) {
    uint32_t m = UINT32_MAX;
    for (uint32_t c : cps)
      if (c >= n && c < m) m = c;
    // Worked out in 64 bits first, since a wrapped 32-bit delta would encode a different name.
    if (uint64_t(m - n) * (h + 1) + delta > UINT32_MAX) return false;
    delta += (m - n) * (h + 1);
    n = m;
    for (uint32_t c : cps) {
      if (c < n && ++delta == 0) return false;
      if (c != n) continue;
      // For "bücher" the text so far is "bcher-" and delta is (252 - 128) * 6 = 744, plus 1 for
      // the "b" before the "ü". 745 then gives the digits 10, 21 and 0, so "kva" is added.
      uint32_t q = delta;
      for (uint32_t k = base;; k += base) {
        const uint32_t t = k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
        if (q < t) break;
        out += digit(t + (q - t) % (base - t));
        q = (q - t) / (base - t);
      }
      out += digit(q);
      bias = adapt(delta, h + 1, h == b);
      delta = 0;
      ++h;
    }
    ++delta;
    ++n;
    if (out.size() > 63) return false;
  }
  return true;
}

// The code points of UTF-8 text; false for a broken sequence.
bool decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The last byte of a sequence must lie inside the text: a two-byte lead at index 2 of 3 gives
    // 3 >= 3 and fails. For a single byte the added 1 keeps the test from failing.
    if (more < 0 || i + size_t(more) >= s.size() + (more == 0 ? 1 : 0)) return false;
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Refuses values written in more bytes than they need, such as C0 AF for "/", as well as
    // surrogates and values past the Unicode range.
    if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += size_t(more) + 1;
  }
  return true;
}

// Characters no shown host may hold: controls, and the invisible ones that
// reorder or hide what is shown.
bool hidden(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

// Capitals are not listed because label lowers them before it asks.
bool hostChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

// One label of a host name as the network knows it, or "" when it is no label.
std::string label(std::string_view text) {
  std::vector<uint32_t> cps;
  if (text.empty() || text.size() > 255 || !decodeUtf8(text, cps)) return {};
  bool ascii = true;
  for (uint32_t& cp : cps) {
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    if (cp < 0x80 && !hostChar(char(cp))) return {};
    if (hidden(cp)) return {};
    if (cp >= 0x80) ascii = false;
  }
  std::string out;
  if (ascii) {
    for (uint32_t cp : cps) out += char(cp);
  } else {
    // The prefix goes in first so that punycode's check against 63 counts its four characters.
    out = "xn--";
    if (!punycode(cps, out)) return {};
  }
  return out.size() <= 63 ? out : std::string();
}

}  // namespace

// Cuts the address down step by step: scheme, path, user part, port, then the labels one by one.
// An authority "A.b.:80" gives "a.b".
std::string Launcher::hostOf(const std::string& address) {
  const size_t scheme = address.find("://");
  if (scheme == std::string::npos) return {};
  size_t from = scheme + 3;
  const size_t end = std::min(address.find_first_of("/?#", from), address.size());
  std::string_view authority = std::string_view(address).substr(from, end - from);
  // What the parts of an address are is read differently by different
  // readers once these appear in it: such an address names no host.
  for (char c : authority)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '\\' || c == '%' || c == '"' || c == '<' || c == '>')
      return {};
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view port;
  std::string host;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    // The shortest form let through is "[::]", where the bracket closes at index 3.
    if (close == std::string_view::npos || close < 3) return {};
    for (char c : authority.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return {};
    host = std::string(authority.substr(0, close + 1));
    authority = authority.substr(close + 1);
    if (!authority.empty() && authority[0] != ':') return {};
    if (!authority.empty()) port = authority.substr(1);
  } else {
    // The split is at the first colon, so in "a.b:1:2" the port becomes "1:2" and fails the digit
    // check below.
    const size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      authority = authority.substr(0, colon);
    }
    std::string_view rest = authority;
    if (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);  // the root's dot
    if (rest.empty()) return {};
    // One bad label refuses the whole host; "a..b" fails because its middle part is empty.
    while (true) {
      const size_t dot = rest.find('.');
      const std::string part = label(rest.substr(0, dot));
      if (part.empty()) return {};
      host += (host.empty() ? "" : ".") + part;
      if (dot == std::string_view::npos) break;
      rest = rest.substr(dot + 1);
    }
  }
  for (char c : port)
    if (c < '0' || c > '9') return {};
  // Labels are lower case by now; this is for the hex digits of a bracketed address.
  for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
  return host.size() <= 253 ? host : std::string();
}

std::string Launcher::shownText(const std::string& text) {
  constexpr size_t kMost = 160;
  std::string out;
  std::vector<uint32_t> cps;
  if (!decodeUtf8(text, cps)) {
    // In broken UTF-8 each byte outside ASCII becomes its own "?", which keeps the result valid
    // for display.
    for (char c : text) out += static_cast<unsigned char>(c) < 0x80 && !hidden(static_cast<unsigned char>(c)) ? c : '?';
  } else {
    for (uint32_t cp : cps) {
      if (hidden(cp)) {
        out += '?';
      } else if (cp < 0x80) {
        out += char(cp);
      } else {
        char buf[4];
        int n = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        // Filled from the last byte back: U+00E9 puts A9 in buf[1], leaves 3 in cp, and the lead
        // byte becomes C3.
        for (int k = n - 1; k > 0; --k, cp >>= 6) buf[k] = char(0x80 | (cp & 0x3F));
        buf[0] = char((n == 2 ? 0xC0 : n == 3 ? 0xE0 : 0xF0) | cp);
        out.append(buf, size_t(n));
      }
    }
  }
  if (out.size() <= kMost) return out;
  // Counted in bytes, with the dots added on top, so a cut text can reach 163 bytes.
  size_t cut = kMost;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return out.substr(0, cut) + "...";
}

void Launcher::forgetHosts() { answers() = Answers(); }

void Launcher::requestFetch(const std::string& address, std::function<void()> fetch,
                            std::function<void(const std::string&)> refused) {
  if (!rt::PathGate::scriptRunning()) {
    fetch();
    return;
  }
  const std::string host = hostOf(address);
  if (host.empty()) {
    refused("the address names no valid host: " + shownText(address));
    return;
  }
  Answers& all = answers();
  auto found = all.byHost.find(host);
  // A recorded answer is looked up before askFetch is tested, so it still holds when no one can be
  // asked any more.
  if (found != all.byHost.end()) {
    HostAnswer& a = found->second;
    if (a.state == HostAnswer::State::Allowed) fetch();
    else if (a.state == HostAnswer::State::Refused) refused(refusedText(host));
    else a.waiting.emplace_back(std::move(fetch), std::move(refused));
    return;
  }
  // This refusal is not recorded, so the host can still be asked about once a callback is
  // installed.
  if (!askFetch) {
    RT_TRACE("not fetched, no one to ask: " + address);
    refused("no one can be asked to allow " + host);
    return;
  }
  // Stored before askNext, which may get its answer at once and then runs what is waiting.
  all.byHost[host].waiting.emplace_back(std::move(fetch), std::move(refused));
  all.toAsk.push_back(host);
  askNext();
}

}  // namespace prism

using prism::Launcher;

RT_STATIC_REFLECT(Launcher, "prism.net.Launcher") {
  c.staticMethod("navigateToURL", &Launcher::navigateToURL, {rt::Value(), rt::Value("_blank")})
      .staticMethod("openURL", &Launcher::openURL)
      .staticMethod("openFolder", &Launcher::openFolder);
}
