#include "source/backend/DiscordClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "keel/Window.h"
#include "prism/Lib.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/Timer.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"

namespace game {

namespace {

// Lives for the whole process (never freed), so a loop still finishing its
// round at exit never meets a destroyed connection.
struct Shared {
  std::mutex mutex;  // clientID and presence
  std::optional<std::string> clientID = DiscordClient::_defaultID;
  DiscordPresence presence;
  std::mutex loopMutex;  // the loop bookkeeping below
  std::condition_variable wake;
  uint64_t generation = 0;
  int running = 0;
  std::thread::id loopThread;
  DiscordIpcClient connection;
};

Shared& shared() {
  static Shared* s = new Shared;
  return *s;
}

std::optional<std::string> textArg(rt::Args args, size_t i) {
  if (i >= args.size() || args[i].isNull()) return std::nullopt;
  return args[i].toString();
}

}  // namespace

bool DiscordClient::isInitialized = false;
// Our application's ID; a mod may bring its own.
std::string DiscordClient::_defaultID = "1283349820134465617";
std::function<void()> DiscordClient::shutdown = &DiscordClient::defaultShutdown;
std::function<std::string()> DiscordClient::editionVersion = [] { return std::string("0.1"); };
std::function<void(rt::Value, const std::string&, rt::Ref<rt::Function>)> DiscordClient::registerLuaCallback;

DiscordIpcClient& DiscordClient::connection() { return shared().connection; }

bool DiscordClient::richPresenceSetting() { return !ClientPrefs::data || ClientPrefs::data->discordRPC; }

std::optional<std::string> DiscordClient::get_clientID() {
  Shared& s = shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.clientID;
}

std::optional<std::string> DiscordClient::set_clientID(std::optional<std::string> newID) {
  Shared& s = shared();
  bool changed;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    changed = s.clientID != newID;
    s.clientID = newID;
  }
  if (changed && isInitialized) {
    if (shutdown) shutdown();
    initialize();
    updatePresence();
  }
  return newID;
}

DiscordPresence DiscordClient::getPresence() {
  Shared& s = shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.presence;
}

void DiscordClient::prepare() {
  if (!isInitialized && richPresenceSetting()) initialize();
  if (keel::Application* app = prism::Lib::application())
    if (keel::Window* w = app->window())
      w->onClose.add([] {
        if (isInitialized && shutdown) shutdown();
      });
}

void DiscordClient::check() {
  if (richPresenceSetting()) {
    initialize();
  } else if (isInitialized && shutdown) {
    shutdown();
  }
}

void DiscordClient::stopLoop() {
  Shared& s = shared();
  std::unique_lock<std::mutex> lock(s.loopMutex);
  ++s.generation;
  s.wake.notify_all();
  // A handler on the loop thread may stop its own loop: it ends after its round.
  const int self = s.running > 0 && s.loopThread == std::this_thread::get_id() ? 1 : 0;
  s.wake.wait(lock, [&] { return s.running <= self; });
}

void DiscordClient::loop(uint64_t generation, std::optional<std::string> id) {
  Shared& s = shared();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.clientID != id) break;
    }
    {
      std::lock_guard<std::mutex> lock(s.loopMutex);
      if (s.generation != generation) break;
    }
    s.connection.updateConnection();
    s.connection.runCallbacks();
    std::unique_lock<std::mutex> lock(s.loopMutex);
    if (s.wake.wait_for(lock, std::chrono::milliseconds(500), [&] { return s.generation != generation; })) break;
  }
  std::lock_guard<std::mutex> lock(s.loopMutex);
  --s.running;
  if (s.loopThread == std::this_thread::get_id()) s.loopThread = {};
  s.wake.notify_all();
}

void DiscordClient::initialize() {
  stopLoop();
  Shared& s = shared();
  DiscordHandlers handlers;
  handlers.ready = &DiscordClient::onReady;
  handlers.disconnected = &DiscordClient::onDisconnected;
  handlers.errored = &DiscordClient::onError;
  const std::optional<std::string> id = get_clientID();
  s.connection.initialize(id.value_or(""), std::move(handlers));
  if (!isInitialized) RT_TRACE("Discord Client initialized");
  {
    std::lock_guard<std::mutex> lock(s.loopMutex);
    const uint64_t generation = ++s.generation;
    ++s.running;
    std::thread t(&DiscordClient::loop, generation, id);
    s.loopThread = t.get_id();
    t.detach();
  }
  isInitialized = true;
}

void DiscordClient::defaultShutdown() {
  stopLoop();
  shared().connection.shutdown();
  isInitialized = false;
}

namespace {
// Milliseconds as whole seconds. A script's time that is not a number is
// none (0), one past what the record holds its end of the range: both were
// undefined as they were converted.
int64_t wholeSeconds(double ms) {
  if (!(ms == ms)) return 0;
  constexpr double kMost = 9.2e18;
  const double s = std::clamp(ms / 1000, -kMost, kMost);
  return int64_t(s);
}
}  // namespace

void DiscordClient::changePresence(std::optional<std::string> details, std::optional<std::string> state,
                                   std::optional<std::string> smallImageKey, bool hasStartTimestamp,
                                   std::optional<double> endTimestamp) {
  const double start = hasStartTimestamp ? rt::Timer::time() * 1000.0 : 0.0;
  // A positive end is a duration from the start; anything else is sent as it is.
  const double end = endTimestamp && *endTimestamp > 0 ? start + *endTimestamp : endTimestamp.value_or(0.0);
  Shared& s = shared();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    DiscordPresence& p = s.presence;
    p.details = details.value_or("In the Menus");
    p.state = state;
    p.largeImageKey = "icon";
    p.largeImageText = "Engine Version: " + (editionVersion ? editionVersion() : std::string());
    p.smallImageKey = smallImageKey;
    p.startTimestamp = wholeSeconds(start);
    p.endTimestamp = wholeSeconds(end);
  }
  updatePresence();
}

void DiscordClient::updatePresence() { shared().connection.updatePresence(getPresence()); }

void DiscordClient::resetClientID() { set_clientID(_defaultID); }

void DiscordClient::loadModRPC() {
  // The current mod's pack file may name its own application ID.
  const rt::Value pack = Mods::getPack();
  if (pack.isNull()) return;
  const rt::Value id = pack.get("discordRPC");
  if (id.isNull()) return;
  std::string text = id.toString();
  if (id.isFloat()) {
    // An ID written as a number is exact only up to 2^53; a longer one would
    // name someone else's application.
    const double v = id.asFloat();
    if (!(v >= 0 && v < 9007199254740992.0 && v == std::floor(v))) {
      RT_TRACE("The mod's \"discordRPC\" ID is too long for a number; write it in quotes");
      return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    text = buf;
  }
  if (std::optional<std::string>(text) != get_clientID()) set_clientID(text);
}

rt::Ref<rt::Function> DiscordClient::luaChangePresence() {
  return rt::fn(
      [](rt::Args a) {
        const bool hasStart = a.size() > 3 && a[3].toBool();
        std::optional<double> end;
        if (a.size() > 4 && !a[4].isNull()) end = a[4].toFloat();
        changePresence(textArg(a, 0), textArg(a, 1), textArg(a, 2), hasStart, end);
        return rt::Value();
      },
      "changeDiscordPresence");
}

rt::Ref<rt::Function> DiscordClient::luaChangeClientID() {
  return rt::fn(
      [](rt::Args a) {
        std::optional<std::string> id = textArg(a, 0);
        set_clientID(id ? id : std::optional<std::string>(_defaultID));
        return rt::Value();
      },
      "changeDiscordClientID");
}

void DiscordClient::addLuaCallbacks(rt::Value lua) {
  if (!registerLuaCallback) return;
  // lua changeDiscordPresence: Sets what the player's Discord status shows: details, state, small image, whether it
  //   counts time, and an end time.
  // lua changeDiscordClientID: Sets the Discord application the status is shown as (nil: the game's own).
  registerLuaCallback(lua, "changeDiscordPresence", luaChangePresence());
  registerLuaCallback(lua, "changeDiscordClientID", luaChangeClientID());
}

std::string DiscordClient::connectedLine(const DiscordUser& user) {
  const std::string& d = user.discriminator;
  long long value = 0;
  auto [end, err] = std::from_chars(d.data(), d.data() + d.size(), value);
  // A discriminator that reads as 0 (or none at all) is not shown.
  const bool zero = d.empty() || (err == std::errc() && end == d.data() + d.size() && value == 0);
  if (zero) return "(Discord) Connected to User (" + user.username + ")";
  return "(Discord) Connected to User (" + user.username + "#" + d + ")";
}

void DiscordClient::onReady(const DiscordUser& user) {
  RT_TRACE(connectedLine(user));
  changePresence();
}

void DiscordClient::onError(int32_t code, const std::string& message) {
  RT_TRACE("Discord: Error (" + std::to_string(code) + ": " + message + ")");
}

void DiscordClient::onDisconnected(int32_t code, const std::string& message) {
  RT_TRACE("Discord: Disconnected (" + std::to_string(code) + ": " + message + ")");
}

}  // namespace game

using game::DiscordClient;

RT_STATIC_REFLECT(DiscordClient, "backend.DiscordClient") {
  using rt::Value;
  const Value n, f(false);
  c.staticField("isInitialized", &DiscordClient::isInitialized)
      .staticField("_defaultID", &DiscordClient::_defaultID)
      .staticField("shutdown", &DiscordClient::shutdown)
      .staticProperty("clientID", &DiscordClient::get_clientID, &DiscordClient::set_clientID)
      .staticMethod("check", &DiscordClient::check)
      .staticMethod("prepare", &DiscordClient::prepare)
      .staticMethod("initialize", &DiscordClient::initialize)
      .staticMethod("changePresence", &DiscordClient::changePresence, {n, n, n, f, n})
      .staticMethod("updatePresence", &DiscordClient::updatePresence)
      .staticMethod("resetClientID", &DiscordClient::resetClientID)
      .staticMethod("loadModRPC", &DiscordClient::loadModRPC)
      .staticMethod("addLuaCallbacks", &DiscordClient::addLuaCallbacks);
}
