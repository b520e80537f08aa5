// Credits files and mod list texts: any text splits into rows of at least one
// field, ending with the blank row after a mod's file, and no field holds
// the field separator; a list record of any folder names
// writes a file whose every line is one "<name>|0" or "<name>|1".
// fuzz-libs: game
#include "FuzzSupport.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/states/CreditsState.h"
#include "source/states/ModsMenuState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  const auto rows = game::CreditsState::parseCredits(text, "mod");
  fuzz::require(!rows.empty() && rows.back() == std::vector<std::string>{""}, "no blank row after the file");
  for (const auto& row : rows) {
    fuzz::require(!row.empty(), "a row without fields");
    for (const auto& f : row) fuzz::require(f.find("::") == std::string::npos, "a field still holding its separator");
  }

  // The same bytes as folder names, split at every zero byte.
  auto all = rt::make<rt::Array>(), disabled = rt::make<rt::Array>();
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\0') {
      all->push(rt::Value(text.substr(start, i - start)));
      if (all->items.size() % 2 == 0) disabled->push(all->items.back());
      start = i + 1;
    }
  auto list = rt::make<rt::Record>();
  list->set("all", rt::Value(all));
  list->set("enabled", rt::Value(rt::make<rt::Array>()));
  list->set("disabled", rt::Value(disabled));
  const std::string file = game::ModsMenuState::listText(list);
  size_t lineStart = 0;
  while (!file.empty() && lineStart <= file.size()) {
    size_t end = file.find('\n', lineStart);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(lineStart, end - lineStart);
    fuzz::require(line.size() >= 3 && line[line.size() - 2] == '|' && (line.back() == '0' || line.back() == '1'),
                  "a line that is not one folder and its flag");
    fuzz::require(line.find('|') == line.size() - 2 && line.find('\r') == std::string::npos,
                  "a folder name that would read back differently");
    lineStart = end + 1;
  }
  return 0;
}
