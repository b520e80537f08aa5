#include "prism/net/Launcher.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "prism/net/DesktopProgram.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace prism {

namespace {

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

void Launcher::request(const std::string& shown, std::function<void()> open) {
  if (ask) ask(shown, std::move(open));
  else if (rt::PathGate::scriptRunning()) RT_TRACE("not opened, no one to ask: " + shown);
  else open();
}

Launcher::AskFetch Launcher::askFetch;

namespace {

// The session's answers by host, the fetches that wait for one, and the
// hosts still to be asked (one question at a time: a box over a box would
// hide the first).
struct HostAnswer {
  enum class State { Waiting, Asking, Allowed, Refused } state = State::Waiting;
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

void settle(const std::string& host, bool yes);

void askNext() {
  Answers& all = answers();
  if (all.asking || all.toAsk.empty()) return;
  const std::string host = all.toAsk.front();
  all.toAsk.pop_front();
  all.asking = true;
  all.byHost[host].state = HostAnswer::State::Asking;
  RT_TRACE("asking the player before a script reaches " + host);
  if (Launcher::askFetch) Launcher::askFetch(host, [host](bool yes) { settle(host, yes); });
  else settle(host, false);
}

void settle(const std::string& host, bool yes) {
  Answers& all = answers();
  auto it = all.byHost.find(host);
  if (it == all.byHost.end() || it->second.state != HostAnswer::State::Asking) return;  // forgotten, or answered
  all.asking = false;
  it->second.state = yes ? HostAnswer::State::Allowed : HostAnswer::State::Refused;
  auto waiting = std::move(it->second.waiting);
  it->second.waiting.clear();
  for (auto& [go, no] : waiting) {
    if (yes) go();
    else no(refusedText(host));
  }
  askNext();
}

}  // namespace

std::string Launcher::hostOf(const std::string& address) {
  const size_t scheme = address.find("://");
  if (scheme == std::string::npos) return {};
  size_t from = scheme + 3;
  const size_t end = std::min(address.find_first_of("/?#", from), address.size());
  std::string authority = address.substr(from, end - from);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    authority = close == std::string::npos ? std::string() : authority.substr(0, close + 1);
  } else if (size_t colon = authority.find(':'); colon != std::string::npos) {
    authority = authority.substr(0, colon);
  }
  for (char& c : authority) c = char(std::tolower(static_cast<unsigned char>(c)));
  return authority;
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
    refused("no host to reach in " + address);
    return;
  }
  Answers& all = answers();
  auto found = all.byHost.find(host);
  if (found != all.byHost.end()) {
    HostAnswer& a = found->second;
    if (a.state == HostAnswer::State::Allowed) fetch();
    else if (a.state == HostAnswer::State::Refused) refused(refusedText(host));
    else a.waiting.emplace_back(std::move(fetch), std::move(refused));
    return;
  }
  if (!askFetch) {
    RT_TRACE("not fetched, no one to ask: " + address);
    refused("no one can be asked to allow " + host);
    return;
  }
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
