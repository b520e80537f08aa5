// PropertyPaths: setProperty and getProperty of one Lua script, with where
// each dotted path led kept from call to call. A script names the same few
// thousand paths every frame ("spr17.x", "dad.alpha"): each is split once,
// and what its first name stands for (the play state, an object kept in
// one of its tag maps or its shared variables, a field of the play state)
// and the member each later name reads or writes (for the class it was
// found on) are kept with it.
//
// What is kept is used only while it still leads where the walk by name
// would: while the play state is the same, its sprite and text maps are
// unchanged, and its shared variables have gained or lost no key (when a
// path's first name came from them, or one of its names is a variable, any
// change of theirs counts); a member is used only on an object of the class
// it was found on. An object added, removed or put under another tag
// changes a map, so the next call walks the path by name again. The policy
// of what mods reach is asked on every call, of the object reached, never
// kept: a kept path grants nothing its walk by name would not. Each script
// has its own paths, found by the place of the script's copy of the text
// (Lua keeps one copy of each text while it is in use), else by the text.
//
// The walk by name is LuaUtils' (its getVarInArray and setVarInArray, name
// by name); paths with brackets, with the maps flag or with many names,
// names that are shared variables, and the first call of a path take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace game {

class PlayState;

class PX_GAME_API PropertyPaths {
 public:
  // setProperty(path, value, maps) and getProperty(path, maps) walked by name.
  static void setByName(const std::string& path, const rt::Value& value, bool maps);
  static rt::Value getByName(const std::string& path, bool maps);

  // The play state's object made by a script under the tag: a sprite, then
  // (with texts) a text, then a sprite kept in the shared variables; null
  // when there is none (or no play state).
  static rt::Value scriptObject(const rt::Value& tag, bool allowTexts);

  // setByName and getByName with the maps flag off. `path` must stay where
  // it is while it keeps its content (a Lua text): its place is the key.
  void set(std::string_view path, const rt::Value& value);
  rt::Value get(std::string_view path);

  // The paths kept (tests).
  size_t size() const noexcept { return paths_.size(); }

 private:
  static constexpr size_t kMaxNames = 6;
  static constexpr size_t kMaxPaths = 8192;

  // What the first name stands for, found once.
  enum class Head : uint8_t {
    Unknown,    // not found since the path was last forgotten
    ByName,     // walked by name on every call
    Play,       // "game", "instance", "this"
    Target,     // a path of one name: its member is the play state's (the game-over screen's while dead)
    Held,       // an object kept in a tag map or the shared variables
    PlayField,  // a field of the play state, read on every call
  };
  // A later name: the member it is on objects of one class.
  struct Step {
    const rt::ClassInfo* cls = nullptr;
    const rt::PropertyInfo* prop = nullptr;
  };
  // What every call reads comes first, so that a call touches few lines.
  struct Path {
    std::string text;
    const char* key = nullptr;  // the place of the caller's copy last seen
    // What the maps were when the path was last found.
    const PlayState* play = nullptr;
    uint64_t sprites = 0, texts = 0, variableKeys = 0, variableValues = 0;
    bool walkable = false;  // plain names, few enough
    bool byValues = false;  // the shared variables count by every change
    Head head = Head::Unknown;
    // Held: the map's own entry of the object, where it stays while the
    // map is unchanged (any change of it forgets the path).
    const rt::Value* held = nullptr;
    Step steps[kMaxNames];  // names[1..] (names[0] for a path of one name)
    const rt::PropertyInfo* headField = nullptr;
    std::vector<std::string> names;  // split at "."
    rt::Value tag;                   // names[0]
  };
  struct Slot {
    const char* key = nullptr;
    Path* path = nullptr;
  };
  // Counts the calls under way: what they use is not freed or moved.
  struct Busy {
    explicit Busy(int& n) : n_(n) { ++n_; }
    ~Busy() { --n_; }
    int& n_;
  };

  Path* find(std::string_view text);
  Path* add(std::string_view text);
  // Gives the path its slot under `key`; every path's slot is made anew
  // under its last key when the slots fill up.
  void place(Path& path, const char* key);
  void put(const Slot& slot);
  // Where a script object of a tag was found.
  enum class Source : uint8_t { None, Sprites, Texts, Variables };
  // scriptObject's entry in its map, or null.
  static const rt::Value* scriptEntry(const PlayState& ps, const rt::Value& tag, bool allowTexts, Source& from);
  static bool current(const Path& p, const PlayState& ps) noexcept;
  static void forget(Path& p, const PlayState& ps) noexcept;
  static rt::Value head(Path& p, PlayState& ps);
  static rt::Value findHead(Path& p, PlayState& ps);
  static rt::Value read(Path& p, Step& s, const rt::Value& obj, const std::string& name, const PlayState& ps);
  static void write(Path& p, Step& s, const rt::Value& obj, const std::string& name, const rt::Value& value,
                    const PlayState& ps);
  static void learn(Path& p, Step& s, const rt::Value& obj, const std::string& name, const PlayState& ps);
  // The step kept for the member on `obj`, when it may be used now; else null.
  static const rt::PropertyInfo* kept(const Path& p, const Step& s, const rt::Value& obj, const PlayState& ps) noexcept;

  std::vector<Slot> slots_;  // open addressing by the key's place; a power of two long
  size_t used_ = 0;          // slots taken (a text freed and made again takes a second)
  std::vector<std::unique_ptr<Path>> paths_;
  std::unordered_map<std::string_view, Path*> byText_;  // views of each path's own text
  int busy_ = 0;
};

}  // namespace game
