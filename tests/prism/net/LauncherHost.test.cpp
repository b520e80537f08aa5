// The host a script's address names, as the player is asked about it and the
// network reaches it: the parsed host alone, lower case, a label of other
// than ASCII in its IDNA form, never a text that reads as more than a host
// (line breaks, spaces, words, control or direction characters), never past
// a host's length; and the one bounded line a prompt shows of other texts.
#include <gtest/gtest.h>

#include <string>

#include "prism/net/Launcher.h"

namespace {

using prism::Launcher;

TEST(LauncherHost, AnAddressNamesItsParsedHostOrNone) {
  struct Case {
    const char* address;
    const char* host;  // "" for none
  } cases[] = {
      {"https://Evil.Example/a.ogg?secret=1", "evil.example"},
      {"https://user:pw@evil.example:8443/x", "evil.example"},
      {"https://evil.example.", "evil.example"},  // the root's dot is the same host
      {"https://[::1]:443/x", "[::1]"},
      {"https://b\xC3\xBC" "cher.example/", "xn--bcher-kva.example"},
      {"https://\xE4\xBE\x8B\xE3\x81\x88.example/", "xn--r8jz45g.example"},
      {"https://attacker.example\n\n(this is the game's own update server)/x", ""},
      {"https://attacker.example (the game's own server)/x", ""},
      {"https://attacker.example\r/x", ""},
      {"https://good.example\\@evil.example/", ""},
      {"https://%65vil.example/", ""},
      {"https://evil\xE2\x80\xAE" "elpmaxe.example/", ""},  // a direction override
      {"https://zero\xE2\x80\x8Bwidth.example/", ""},
      {"https://\xC3\x28.example/", ""},  // broken UTF-8
      {"https://a..b/", ""},
      {"https://evil.example:80x/", ""},
      {"https://[::1/", ""},
      {"https:///x", ""},
      {"evil.example/x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Launcher::hostOf(c.address), c.host) << c.address;
  // A label is at most 63 characters, a host at most 253.
  EXPECT_EQ(Launcher::hostOf("https://" + std::string(64, 'a') + ".example/"), "");
  EXPECT_EQ(Launcher::hostOf("https://" + std::string(63, 'a') + ".example/"), std::string(63, 'a') + ".example");
  std::string longHost;
  for (int i = 0; i < 26; ++i) longHost += std::string(9, 'a') + ".";
  EXPECT_EQ(Launcher::hostOf("https://" + longHost + "x/"), "");
}

TEST(LauncherHost, APromptShowsOneBoundedLine) {
  EXPECT_EQ(Launcher::shownText("mods/victim\n\nclick Open"), "mods/victim??click Open");
  EXPECT_EQ(Launcher::shownText("a\xE2\x80\xAEz"), "a?z");
  EXPECT_EQ(Launcher::shownText("caf\xC3\xA9"), "caf\xC3\xA9");
  const std::string shown = Launcher::shownText(std::string(150, 'x') + std::string(20, '\xC3') + "\xA9");
  EXPECT_LE(shown.size(), 163u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

}  // namespace
