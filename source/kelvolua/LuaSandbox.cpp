#include "source/kelvolua/LuaSandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <lua.hpp>

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "lualink/LuaNative.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/ScriptSandbox.h"

namespace game {

namespace {

using Access = ScriptSandbox::Access;

char folderKey;    // registry: the script's own folder
char loadingKey;   // registry: the marker of a module being loaded

// The libraries a script may ask `require` for by name.
constexpr const char* kLibraries[] = {"_G", "coroutine", "table", "string", "math", "bit", "io", "os", "debug", "jit"};

bool writes(const char* mode) {
  for (const char* m = mode; *m; ++m)
    if (*m == 'w' || *m == 'a' || *m == '+') return true;
  return false;
}

// The open flags a C library mode stands for, short of truncating (the
// library's own open does that).
int openFlags(const char* mode) {
  const bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'w': return (plus ? O_RDWR : O_WRONLY) | O_CREAT;
    case 'a': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return plus ? O_RDWR : O_RDONLY;
  }
}

// Opens the file the path argument at `arg` names through the sandbox,
// beneath the folder it is allowed in (no link leads out, a write finds no
// file with other names), only a regular one: the descriptor, or -1 with
// the message pushed. No C++ object outlives the call, so the caller may raise.
int openGranted(lua_State* L, int arg, const char* what, const char* mode) {
  size_t len = 0;
  const char* s = lua_tolstring(L, arg, &len);
  if (!s) {
    lua_pushfstring(L, "%s: a file name is needed", what);
    return -1;
  }
  int fd = -1;
  {
    const std::string_view path(s, len);
    ScriptSandbox::Grant g = ScriptSandbox::check(path, mode && writes(mode) ? Access::Write : Access::Read);
    std::string message;
    if (!g.allowed) {
      message = std::string(what) + ": " + g.error;
    } else {
      std::string why;
      fd = g.root->openRegular(g.below, mode ? openFlags(mode) : 0, &why);
      if (fd < 0) message = std::string(what) + ": " + std::string(path.substr(0, path.find('\0'))) + ": " + why;
    }
    if (fd < 0) lua_pushlstring(L, message.data(), message.size());
  }
  return fd;
}

// Calls the library's own io function (upvalue 1) on the file the path at
// `arg` names, opened by openGranted, with `mode` (or none): it opens that
// very file again through its descriptor, so a FIFO or a device never makes
// the game wait, nor can another file be swapped in between. Leaves the
// function's results above `base`; a refused file leaves nil and the
// message, as a file the library cannot open does.
int callOnGranted(lua_State* L, int arg, int base, const char* what, const char* mode) {
  const int fd = openGranted(L, arg, what, mode);
  if (fd < 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushfstring(L, "/proc/self/fd/%d", fd);
  if (mode) lua_pushstring(L, mode);
  const int status = lua_pcall(L, mode ? 2 : 1, LUA_MULTRET, 0);
  ::close(fd);
  if (status != 0) return lua_error(L);
  return lua_gettop(L) - base;
}

// io.open(path [, mode]) through the sandbox; nil and a message when refused.
int io_open(lua_State* L) {
  const char* mode = luaL_optstring(L, 2, "r");
  lua_settop(L, 2);
  return callOnGranted(L, 1, 2, "io.open", mode);
}

// io.lines(path): a file name is required (no standard input).
int io_lines(lua_State* L) {
  const int top = lua_gettop(L);
  const int n = callOnGranted(L, 1, top, "io.lines", nullptr);
  if (n == 2 && lua_isnil(L, -2)) return lua_error(L);  // the message is on top
  return n;
}

// io.close(file): a file is required (closing the standard output is not a script's business).
int io_close(lua_State* L) {
  if (lua_isnoneornil(L, 1)) return luaL_error(L, "io.close: a file is needed");
  lua_settop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Loads the text of the script file a script names as the library's
// loadfile does (the chunk named "@" and its place), reading only a regular
// file beneath the folder it is allowed in; pushes the chunk, or the
// message, and gives the status.
int loadGrantedFile(lua_State* L, std::string_view path, const char* what) {
  int status;
  {
    std::string why, place, failure;
    std::optional<std::string> text = ScriptSandbox::readFile(path, &why, &place, &failure);
    if (!text) {
      // As the library's loadfile says it, or the sandbox's refusal.
      const std::string message = failure.empty() ? std::string(what) + ": " + why : "cannot open " + place + ": " + failure;
      lua_pushlstring(L, message.data(), message.size());
      return LUA_ERRFILE;
    }
    const std::string chunk = "@" + place;
    status = luaL_loadbufferx(L, text->data(), text->size(), chunk.c_str(), "t");
  }
  return status;
}

int load_text_file(lua_State* L, const char* what) {
  size_t len = 0;
  const char* s = lua_tolstring(L, 1, &len);
  if (!s) {
    lua_pushfstring(L, "%s: a file name is needed", what);
    return -1;
  }
  return loadGrantedFile(L, std::string_view(s, len), what) == 0 ? 1 : -1;
}

int b_loadfile(lua_State* L) {
  lua_settop(L, 1);
  if (load_text_file(L, "loadfile") < 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

int b_dofile(lua_State* L) {
  lua_settop(L, 1);
  if (load_text_file(L, "dofile") < 0) return lua_error(L);
  int base = lua_gettop(L) - 1;
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - base;
}

// load(chunk [, chunkname [, mode [, env]]]) and loadstring(text [, chunkname]):
// source text only, whatever mode is asked for.
int load_chunk(lua_State* L, bool withEnv) {
  int env = withEnv && !lua_isnoneornil(L, 4) ? 4 : 0;
  const char* name = nullptr;
  int status;
  if (lua_type(L, 1) == LUA_TSTRING) {
    size_t len = 0;
    const char* s = lua_tolstring(L, 1, &len);
    name = luaL_optstring(L, 2, s);
    status = luaL_loadbufferx(L, s, len, name, "t");
  } else {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    name = luaL_optstring(L, 2, "=(load)");
    // Gather the pieces, then load them as one text.
    luaL_Buffer b;
    lua_settop(L, env ? 4 : 2);
    luaL_buffinit(L, &b);
    for (;;) {
      lua_pushvalue(L, 1);
      lualink::LuaNative::callBack(L, 0, 1, "load");
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
      if (lua_objlen(L, -1) == 0) {
        lua_pop(L, 1);
        break;
      }
      luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    status = luaL_loadbufferx(L, s, len, name, "t");
  }
  if (status != 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  if (env) {
    lua_pushvalue(L, env);
    lua_setfenv(L, -2);
  }
  return 1;
}

int b_load(lua_State* L) { return load_chunk(L, true); }
int b_loadstring(lua_State* L) {
  lua_settop(L, 2);
  return load_chunk(L, false);
}

// Finds a module's file and loads it: pushes the chunk (1) or an error message (-1).
int loadModule(lua_State* L, const char* name) {
  std::string key(name);
  for (char& c : key)
    if (c == '.') c = '/';
  if (key.size() < 4 || key.compare(key.size() - 4, 4, "/lua") != 0) key += ".lua";
  else key[key.size() - 4] = '.';
  if (!Paths::isConfinedKey(key)) {
    lua_pushfstring(L, "module '%s' not found: access denied", name);
    return -1;
  }
  std::vector<std::string> places;
  lua_pushlightuserdata(L, &folderKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (const char* own = lua_tostring(L, -1); own && *own) places.push_back(std::string(own) + "/" + key);
  lua_pop(L, 1);
  places.push_back(Paths::modFolders(key));
  places.push_back("assets/shared/" + key);
  bool found = false;
  int status = 0;
  {
    std::string text, place;
    for (const std::string& p : places) {
      std::optional<std::string> read = ScriptSandbox::readFile(p, nullptr, &place);
      if (!read) continue;
      text = std::move(*read);
      found = true;
      break;
    }
    if (found) {
      const std::string chunk = "@" + place;
      status = luaL_loadbufferx(L, text.data(), text.size(), chunk.c_str(), "t");
      if (status != 0) {
        const std::string message = "error loading module '" + std::string(name) + "' from file '" + place +
                                    "':\n\t" + std::string(lua_tostring(L, -1));
        lua_pop(L, 1);
        lua_pushlstring(L, message.data(), message.size());
      }
    }
  }
  if (!found) lua_pushfstring(L, "module '%s' not found in the mod and asset folders", name);
  return found && status == 0 ? 1 : -1;
}

int b_require(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");  // 2
  lua_getfield(L, 2, name);                       // 3
  if (lua_toboolean(L, 3)) {
    lua_pushlightuserdata(L, &loadingKey);
    if (lua_rawequal(L, -1, 3)) return luaL_error(L, "loop or previous error loading module '%s'", name);
    lua_pop(L, 1);
    return 1;
  }
  lua_pop(L, 1);
  if (loadModule(L, name) < 0) return lua_error(L);  // 3: the chunk
  lua_pushlightuserdata(L, &loadingKey);
  lua_setfield(L, 2, name);
  lua_pushstring(L, name);
  lua_call(L, 1, 1);
  if (!lua_isnil(L, -1)) lua_setfield(L, 2, name);
  lua_getfield(L, 2, name);
  lua_pushlightuserdata(L, &loadingKey);
  if (lua_rawequal(L, -1, -2)) {
    lua_pushboolean(L, 1);
    lua_setfield(L, 2, name);
  }
  lua_getfield(L, 2, name);
  return 1;
}

int jit_off(lua_State*) { return 0; }
int jit_status(lua_State* L) {
  lua_pushboolean(L, 0);
  return 1;
}

// Copies the named fields of the table at `from` into a new table (pushed).
void keep(lua_State* L, int from, std::initializer_list<const char*> names) {
  lua_newtable(L);
  for (const char* n : names) {
    lua_getfield(L, from, n);
    lua_setfield(L, -2, n);
  }
}

void replaceGlobal(lua_State* L, const char* name, int loaded) {
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_GLOBALSINDEX, name);
  lua_setfield(L, loaded, name);
}

}  // namespace

void LuaSandbox::open(lua_State* L, const std::string& scriptFolder) {
  const lua_CFunction libs[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math,
                                luaopen_bit,  luaopen_io,    luaopen_os,     luaopen_debug};
  for (lua_CFunction f : libs) {
    lua_pushcfunction(L, f);
    lua_call(L, 0, 0);
  }
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  int loaded = lua_gettop(L);

  // io: files only through the sandbox.
  lua_getfield(L, LUA_GLOBALSINDEX, "io");
  int io = lua_gettop(L);
  keep(L, io, {"type", "write"});
  lua_getfield(L, io, "open");
  lua_pushcclosure(L, io_open, 1);
  lua_setfield(L, -2, "open");
  lua_getfield(L, io, "lines");
  lua_pushcclosure(L, io_lines, 1);
  lua_setfield(L, -2, "lines");
  lua_getfield(L, io, "close");
  lua_pushcclosure(L, io_close, 1);
  lua_setfield(L, -2, "close");
  replaceGlobal(L, "io", loaded);
  lua_pop(L, 1);

  // os: the clock and dates only.
  lua_getfield(L, LUA_GLOBALSINDEX, "os");
  keep(L, lua_gettop(L), {"clock", "time", "date", "difftime"});
  replaceGlobal(L, "os", loaded);
  lua_pop(L, 1);

  // debug: the traceback only.
  lua_getfield(L, LUA_GLOBALSINDEX, "debug");
  keep(L, lua_gettop(L), {"traceback"});
  replaceGlobal(L, "debug", loaded);
  lua_pop(L, 1);

  // jit: what it is, with the compiler kept off.
  lua_newtable(L);
  lua_pushstring(L, LUAJIT_VERSION);
  lua_setfield(L, -2, "version");
  lua_pushinteger(L, LUAJIT_VERSION_NUM);
  lua_setfield(L, -2, "version_num");
  lua_pushstring(L, "Linux");
  lua_setfield(L, -2, "os");
  lua_pushstring(L, "x64");
  lua_setfield(L, -2, "arch");
  lua_pushcfunction(L, jit_status);
  lua_setfield(L, -2, "status");
  for (const char* n : {"on", "off", "flush"}) {
    lua_pushcfunction(L, jit_off);
    lua_setfield(L, -2, n);
  }
  replaceGlobal(L, "jit", loaded);

  // Base functions that read files or load chunks.
  const luaL_Reg base[] = {{"loadfile", b_loadfile}, {"dofile", b_dofile},   {"load", b_load},
                           {"loadstring", b_loadstring}, {"require", b_require}, {nullptr, nullptr}};
  for (const luaL_Reg* r = base; r->name; ++r) {
    lua_pushcfunction(L, r->func);
    lua_setfield(L, LUA_GLOBALSINDEX, r->name);
  }

  // The loaded-library table holds only what scripts may have.
  lua_newtable(L);
  int clean = lua_gettop(L);
  for (const char* n : kLibraries) {
    lua_getfield(L, loaded, n);
    lua_setfield(L, clean, n);
  }
  lua_setfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_pop(L, 1);

  lua_pushlightuserdata(L, &folderKey);
  lua_pushlstring(L, scriptFolder.data(), scriptFolder.size());
  lua_rawset(L, LUA_REGISTRYINDEX);

  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
}

}  // namespace game
