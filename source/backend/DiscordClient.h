// DiscordClient: what the player is doing, shown in the Discord client as rich
// presence. Class-level only.
//
// It runs while the rich-presence setting is on: `initialize` starts the
// connection and one background loop that pumps it every 0.5 s while the
// application ID it started with is current; `shutdown` stops both. A mod may
// bring its own application ID (pack key "discordRPC"); changing the ID
// restarts the client and sends the last presence again. Screens call
// `changePresence` whenever their activity changes.
//
// At most one loop runs: `initialize` and `shutdown` end the running loop
// (waiting for its round to finish) before they touch the connection. The ID
// and the presence record are guarded by one mutex, since the ready handler
// runs on the loop thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/Function.h"
#include "source/backend/DiscordIpcClient.h"

namespace game {

class PX_GAME_API DiscordClient {
  RT_STATIC_CLASS(DiscordClient)

 public:
  DiscordClient() = delete;

  static bool isInitialized;
  // The application ID used when no mod brings its own (a decimal text).
  static std::string _defaultID;
  // Stops the client; scripts may replace it.
  static std::function<void()> shutdown;

  static std::optional<std::string> get_clientID();
  static std::optional<std::string> set_clientID(std::optional<std::string> newID);

  static void prepare();
  static void check();
  static void initialize();
  static void changePresence(std::optional<std::string> details = std::nullopt,
                             std::optional<std::string> state = std::nullopt,
                             std::optional<std::string> smallImageKey = std::nullopt, bool hasStartTimestamp = false,
                             std::optional<double> endTimestamp = std::nullopt);
  static void updatePresence();
  static void resetClientID();
  static void loadModRPC();
  static void addLuaCallbacks(rt::Value lua);

  // The presence last built.
  static DiscordPresence getPresence();
  // The connection every loop pumps.
  static DiscordIpcClient& connection();
  // The shutdown that `shutdown` holds at start.
  static void defaultShutdown();

  // Whether the player has rich presence on (ClientPrefs.data.discordRPC).
  static bool richPresenceSetting();
  // The edition version shown on the large image.
  static std::function<std::string()> editionVersion;
  // How the Lua host registers a script function for one script's state.
  static std::function<void(rt::Value lua, const std::string& name, rt::Ref<rt::Function> fn)> registerLuaCallback;
  // The two script functions, by name.
  static rt::Ref<rt::Function> luaChangePresence();
  static rt::Ref<rt::Function> luaChangeClientID();

  // Log handlers of the connection's events.
  static void onReady(const DiscordUser& user);
  static void onError(int32_t code, const std::string& message);
  static void onDisconnected(int32_t code, const std::string& message);
  // The line logged for a connected user.
  static std::string connectedLine(const DiscordUser& user);

 private:
  static void stopLoop();
  static void loop(uint64_t generation, std::optional<std::string> id);
};

}  // namespace game
