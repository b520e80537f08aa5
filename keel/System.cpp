/*
 * Works out per-user and per-program folders from the environment, the /proc/self/exe link and the
 * current application's meta. The folder strings end in "/", so a file name can be appended
 * directly. The storage folder is the one path created on disk.
 */
#include "keel/System.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "keel/Application.h"
#include "runtime/ClassBuilder.h"

namespace keel {

RT_STATIC_REFLECT(System, "keel.System") {
  c.staticProperty("applicationStorageDirectory", &System::applicationStorageDirectory, nullptr)
      .staticProperty("userDirectory", &System::userDirectory, nullptr)
      .staticProperty("applicationDirectory", &System::applicationDirectory, nullptr);
}

std::string System::userDirectory() {
  const char* h = std::getenv("HOME");
  return h && *h ? std::string(h) + "/" : std::string("./");
}

std::string System::executablePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string System::applicationDirectory() {
  // An unknown executable path is empty and so is its parent, which leads to "./"; a program
  // directly in the root gives "/", which gets no second slash.
  std::string dir = std::filesystem::path(executablePath()).parent_path().string();
  if (dir.empty()) return "./";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string System::safeName(const std::string& s) {
  std::string out;
  for (char ch : s) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (u < 32 || ch == '/' || ch == '\\' || ch == ':') continue;
    // Leading dots are stripped after the separators are gone: "../a:b" becomes "..ab" and then
    // "ab", while ".." ends up empty and becomes "default".
    out += ch;
  }
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
  return out.empty() ? std::string("default") : out;
}

std::string System::storageDirectoryFor(const std::string& company, const std::string& file) {
  const char* x = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored.
  std::string base = x && *x && x[0] == '/' ? std::string(x) : userDirectory() + ".local/share";
  std::string dir = base + "/" + safeName(company) + "/" + safeName(file) + "/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string System::applicationStorageDirectory() {
  Application* a = Application::current();
  ApplicationMeta m = a ? a->meta : ApplicationMeta{};
  return storageDirectoryFor(m.company, m.file);
}

}  // namespace keel
