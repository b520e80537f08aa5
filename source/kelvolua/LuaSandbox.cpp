#include "source/kelvolua/LuaSandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "runtime/fs/File.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/ScriptSandbox.h"

namespace game {

namespace {

using Access = ScriptSandbox::Access;

char folderKey;    // registry: the script's own folder
char loadingKey;   // registry: the marker of a module being loaded

// The libraries a script may ask `require` for by name.
constexpr const char* kLibraries[] = {"_G", "coroutine", "table", "string", "math", "bit", "io", "os", "debug", "jit"};

// Pushes the granted path of the path argument at `arg` (1) or an error
// message (-1); no C++ object outlives the call, so the caller may raise.
int pushGranted(lua_State* L, int arg, Access access, const char* what) {
  size_t len = 0;
  const char* s = lua_tolstring(L, arg, &len);
  if (!s) {
    lua_pushfstring(L, "%s: a file name is needed", what);
    return -1;
  }
  ScriptSandbox::Grant g = ScriptSandbox::check(std::string_view(s, len), access);
  if (!g.allowed) {
    lua_pushfstring(L, "%s: %s", what, g.error.c_str());
    return -1;
  }
  lua_pushlstring(L, g.path.data(), g.path.size());
  return 1;
}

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

// Calls the library's own io function (upvalue 1) with the granted path at
// the top of the stack and `mode` (or none), on the very file checked to be
// a regular one: it opens that file again through its descriptor, so a FIFO
// or a device never makes the game wait, nor can one be swapped in between.
// Leaves the function's results above `base`; a refused file leaves nil and
// the message, as a file the library cannot open does.
int callOnRegular(lua_State* L, int base, const char* what, const char* mode) {
  int fd;
  {
    std::string why;
    fd = rt::File::openRegular(lua_tostring(L, -1), &why, mode ? openFlags(mode) : 0);
    if (fd < 0) {
      lua_pushfstring(L, "%s: %s: %s", what, lua_tostring(L, -1), why.c_str());
      lua_remove(L, -2);
      lua_pushnil(L);
      lua_insert(L, -2);
      return 2;
    }
  }
  lua_pop(L, 1);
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
  if (pushGranted(L, 1, writes(mode) ? Access::Write : Access::Read, "io.open") < 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return callOnRegular(L, 2, "io.open", mode);
}

// io.lines(path): a file name is required (no standard input).
int io_lines(lua_State* L) {
  if (pushGranted(L, 1, Access::Read, "io.lines") < 0) return lua_error(L);
  const int top = lua_gettop(L) - 1;
  const int n = callOnRegular(L, top, "io.lines", nullptr);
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

// Loads the text of the script file at `path` as the library's loadfile
// does (the chunk named "@path"), reading only a regular file; pushes the
// chunk, or the message, and gives the status.
int loadRegularFile(lua_State* L, const char* path) {
  int status;
  {
    std::string text, why;
    const int fd = rt::File::openRegular(path, &why);
    if (fd >= 0 && !rt::File::readFrom(fd, text)) why = "read error";
    if (fd >= 0) ::close(fd);
    if (!why.empty()) {
      lua_pushfstring(L, "cannot open %s: %s", path, why.c_str());
      return LUA_ERRFILE;
    }
    const std::string chunk = std::string("@") + path;
    status = luaL_loadbufferx(L, text.data(), text.size(), chunk.c_str(), "t");
  }
  return status;
}

int load_text_file(lua_State* L, const char* what) {
  if (pushGranted(L, 1, Access::Read, what) < 0) return -1;
  return loadRegularFile(L, lua_tostring(L, -1)) == 0 ? 1 : -1;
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
      lua_call(L, 0, 1);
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

// Finds a module's file: pushes its path (1) or an error message (-1).
int findModule(lua_State* L, const char* name) {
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
  std::error_code ec;
  for (const std::string& p : places) {
    ScriptSandbox::Grant g = ScriptSandbox::check(p, Access::Read);
    if (g.allowed && std::filesystem::is_regular_file(g.path, ec)) {
      lua_pushlstring(L, g.path.data(), g.path.size());
      return 1;
    }
  }
  lua_pushfstring(L, "module '%s' not found in the mod and asset folders", name);
  return -1;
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
  if (findModule(L, name) < 0) return lua_error(L);  // 3: the path
  if (loadRegularFile(L, lua_tostring(L, 3)) != 0)
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, lua_tostring(L, 3),
                      lua_tostring(L, -1));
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
