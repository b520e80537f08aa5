#include "prism/net/Launcher.h"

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

}  // namespace prism

using prism::Launcher;

RT_STATIC_REFLECT(Launcher, "prism.net.Launcher") {
  c.staticMethod("navigateToURL", &Launcher::navigateToURL, {rt::Value(), rt::Value("_blank")})
      .staticMethod("openURL", &Launcher::openURL)
      .staticMethod("openFolder", &Launcher::openFolder);
}
