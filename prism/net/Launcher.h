// Launcher: opens a web page or a folder in the desktop's own program
// (xdg-open). Nothing is reported back beyond whether the opener started.
#pragma once

#include <functional>
#include <string>

#include "prism/net/URLRequest.h"
#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API Launcher {
  RT_STATIC_CLASS(Launcher)
 public:
  // The window name is accepted for callers that pass one; the desktop decides.
  static bool navigateToURL(rt::Ref<URLRequest> request, const std::string& window = "_blank");
  static bool openURL(const std::string& url);
  static bool openFolder(const std::string& path);

  // A script's wish to open an address or a folder (`shown` names it): the
  // program installs `ask`, which asks the player and calls `open` on yes.
  // While a script runs and no one can be asked, the wish is refused; the
  // program's own calls open at once.
  using Ask = std::function<void(const std::string& shown, std::function<void()> open)>;
  static Ask ask;
  // A folder (or any other thing) named by `shown`, which the player sees as
  // one bounded line, control and direction characters replaced.
  static void request(const std::string& shown, std::function<void()> open);
  // A web address: the player is shown its host alone (`hostOf`); an address
  // without a valid host is not opened.
  static void requestAddress(const std::string& address, std::function<void()> open);

  // A script's wish to fetch an address over the network. The player is
  // asked once per host a session (`askFetch`, which the program installs,
  // names the host and hands the player's answer on); `fetch` runs once the
  // host is allowed, `refused` (with the reason) once it is not. While no one
  // can be asked a script's fetch is refused; the program's own go at once.
  using AskFetch = std::function<void(const std::string& host, std::function<void(bool yes)> answer)>;
  static AskFetch askFetch;
  static void requestFetch(const std::string& address, std::function<void()> fetch,
                           std::function<void(const std::string& why)> refused);
  // The host an address names, as the network reaches it and the player is
  // shown it: lower case, without user or port, each label of other than
  // ASCII in its IDNA form ("xn--..."), at most 253 characters. Empty when
  // the address names no valid host (no scheme, control characters, spaces
  // or other characters no host has, an overlong label).
  static std::string hostOf(const std::string& address);
  // A text as one line a prompt may show: control and direction characters
  // replaced, cut to a bounded length.
  static std::string shownText(const std::string& text);
  // Forgets the answers of this session (tests).
  static void forgetHosts();
};

}  // namespace prism
