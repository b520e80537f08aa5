#include "source/vidkit/VlcLibrary.h"

#include <dlfcn.h>

namespace game {

namespace {

struct Opened {
  std::unique_ptr<VlcLibrary> library;
  std::string error;
};

// Made once and never destroyed: closing libVLC at exit could unmap code its
// plugins' threads or handlers still run.
const Opened& processLibrary() {
  static const Opened& opened = *[] {
    auto* o = new Opened;
    o->library = VlcLibrary::open(VlcLibrary::kFile, o->error);
    return o;
  }();
  return opened;
}

}  // namespace

std::unique_ptr<VlcLibrary> VlcLibrary::open(const std::string& file, std::string& error) {
  error.clear();
  dlerror();
  // Bound now: a library with unresolvable dependencies fails here, not at
  // its first call in the middle of a video.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = "libVLC could not be opened: " + (why ? std::string(why) : file);
    return nullptr;
  }
  std::unique_ptr<VlcLibrary> lib(new VlcLibrary);
  lib->handle_ = handle;
#define PX_VLC_RESOLVE(name)                                                        \
  lib->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));            \
  if (!lib->name) {                                                                 \
    error = "libVLC could not be used: " + file + " has no function " #name;        \
    return nullptr;                                                                 \
  }
  PX_VLC_FUNCTIONS(PX_VLC_RESOLVE)
#undef PX_VLC_RESOLVE
  return lib;
}

VlcLibrary::~VlcLibrary() {
  if (handle_) dlclose(handle_);
}

const VlcLibrary* VlcLibrary::get() { return processLibrary().library.get(); }

const std::string& VlcLibrary::getError() { return processLibrary().error; }

}  // namespace game
