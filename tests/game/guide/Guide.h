// The modders' guide (docs/MODDING.md) as the tests read it: its fenced
// examples, each led by a comment line that says what it is for
//   <!-- file: mods/kitehill/pack.json -->   the block is that file of the game folder
//   <!-- run: tide -->  (or lua)             the block is a program run as it is in a song
//   <!-- same as: mods/lanternlab/pack.json --> the block is that file of the generated game folder
// and its generated list of script names between the two markers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fs/File.h"
#include "runtime/text/StringTools.h"

namespace guidetest {

struct Example {
  std::string kind;    // "file", "run" or "same as"
  std::string target;  // the file's path below the game folder, or the language
  std::string text;    // the block's lines, each ending in a new line
  int line = 0;        // the line of the opening fence, counted from 1
};

inline std::string guidePath() { return std::string(PX_SOURCE_DIR) + "/docs/MODDING.md"; }

inline std::string guideText() { return rt::File::getContent(guidePath()); }

inline std::vector<Example> guideExamples() {
  std::vector<Example> out;
  std::vector<std::string> lines = rt::StringTools::split(guideText(), "\n");
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string lead = rt::StringTools::trim(lines[i]);
    if (!rt::StringTools::startsWith(lead, "<!-- ") || !rt::StringTools::endsWith(lead, " -->")) continue;
    const std::string inner = rt::StringTools::trim(lead.substr(5, lead.size() - 9));
    const size_t colon = inner.find(':');
    if (colon == std::string::npos) continue;
    const std::string kind = inner.substr(0, colon);
    if (kind != "file" && kind != "run" && kind != "same as") continue;
    if (!rt::StringTools::startsWith(lines[i + 1], "```")) {
      ADD_FAILURE() << "docs/MODDING.md:" << i + 1 << ": no fenced block after " << lead;
      continue;
    }
    Example e{kind, rt::StringTools::trim(inner.substr(colon + 1)), "", int(i + 2)};
    size_t j = i + 2;
    for (; j < lines.size() && !rt::StringTools::startsWith(lines[j], "```"); ++j) e.text += lines[j] + "\n";
    out.push_back(e);
    i = j;
  }
  return out;
}

inline std::vector<Example> examplesOf(const std::string& kind) {
  std::vector<Example> out;
  for (Example& e : guideExamples())
    if (e.kind == kind) out.push_back(std::move(e));
  return out;
}

}  // namespace guidetest
