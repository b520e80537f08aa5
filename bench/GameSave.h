// A save store for a game process a bench starts: in a private data folder,
// in the folder the program's own details name, with the entries given (say
// "flashing" set, so that the warning counts as answered as on every start
// after the first). The store is written by a child process, so the bench's
// own process starts no game.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pixie/util/PxSave.h"
#include "runtime/Runtime.h"
#include "source/ApplicationMain.h"
#include "source/GameClasses.h"
#include "source/backend/CoolUtil.h"

namespace benchproc {

inline void writeSave(const std::filesystem::path& home, const std::vector<std::pair<std::string, rt::Value>>& entries) {
  std::filesystem::create_directories(home);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    rt::Runtime::init();
    game::GameClasses::registerAll();
    game::ApplicationMain::setUp();
    pixie::PxSave save;
    if (save.bind("bravio", game::CoolUtil::getSavePath())) {
      for (const auto& [name, value] : entries) save.data->set(name, value);
      save.flush();
    }
    _exit(0);
  }
  waitpid(pid, nullptr, 0);
}

}  // namespace benchproc
