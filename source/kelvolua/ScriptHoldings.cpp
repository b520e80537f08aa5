#include "source/kelvolua/ScriptHoldings.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Vector.h"
#include "prism/media/Sound.h"
#include "prism/text/TextField.h"
#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "tidescriptBase/Interp.h"

namespace game {

namespace {

using tidescriptBase::Interp;

// A record's field and a map's entry with what comes with them, as the
// script evaluator counts them.
constexpr size_t kFieldBytes = sizeof(std::pair<std::string, rt::Value>) + 24;
constexpr size_t kEntryBytes = 2 * sizeof(rt::Value) + 64;

// The walk over what kept things hold: each object counted once, the count
// given up as soon as it passes `stopAt`.
class Walk {
 public:
  explicit Walk(size_t stopAt) : stopAt_(stopAt) {}

  bool over() const noexcept { return total_ > stopAt_; }
  size_t total() const noexcept { return total_; }

  void object(const rt::Object* o) {
    if (o && seen_.insert(o).second) todo_.push_back(o);
  }
  void value(const rt::Value& v) {
    if (v.isHeap()) object(v.asObject());
  }
  void run() {
    while (!todo_.empty() && !over()) {
      const rt::Object* o = todo_.back();
      todo_.pop_back();
      count(*const_cast<rt::Object*>(o));
    }
  }

 private:
  // A bitmap that belongs to a counted thing, once.
  void bitmap(const prism::BitmapData* b) {
    if (b && seen_.insert(b).second) total_ += b->heldBytes();
  }
  void count(rt::Object& o) {
    switch (o.valueKind()) {
      case rt::Kind::String: total_ += Interp::textBytes(static_cast<rt::StringBox&>(o).text.capacity()); return;
      case rt::Kind::Array: {
        const auto& items = static_cast<rt::Array&>(o).items;
        total_ += Interp::listBytes(items.capacity());
        for (const rt::Value& v : items) value(v);
        return;
      }
      case rt::Kind::Record: {
        const auto& fields = static_cast<rt::Record&>(o).fields();
        total_ += sizeof(rt::Record) + fields.capacity() * kFieldBytes;
        for (const auto& f : fields) {
          total_ += f.first.capacity() > 15 ? f.first.capacity() : 0;
          value(f.second);
        }
        return;
      }
      case rt::Kind::Bytes: total_ += sizeof(rt::Bytes) + static_cast<rt::Bytes&>(o).size(); return;
      case rt::Kind::Object: break;
      default: return;  // functions, classes and enum values are the program's
    }
    if (auto* m = o.as<rt::Map>()) {
      total_ += sizeof(rt::Map) + m->size() * kEntryBytes;
      for (const auto& e : m->entries()) {
        value(e.first);
        value(e.second);
      }
    } else if (auto* t = o.as<pixie::PxText>()) {
      total_ += t->text.capacity() + (t->textField ? t->textField->heldBytes() : 0);
      if (t->graphic) bitmap(t->graphic->bitmap.get());
      bitmap(t->_borderPixels.get());
    } else if (auto* f = o.as<prism::TextField>()) {
      total_ += f->heldBytes();
    } else if (auto* b = o.as<prism::BitmapData>()) {
      total_ += b->heldBytes();
    } else if (auto* s = o.as<prism::Sound>()) {
      total_ += s->heldBytes();
    } else if (auto* p = o.as<pixie::PxSound>()) {
      total_ += p->heldBytes();
    } else {
      total_ += prism::vectorHeldBytes(o);
    }
    // Any other object of the game is the game's: a sprite's own graphic,
    // when the script had it made, is named on its own.
  }

  size_t stopAt_;
  size_t total_ = 0;
  std::vector<const rt::Object*> todo_;
  std::unordered_set<const rt::Object*> seen_;
};

}  // namespace

ScriptHoldings::ScriptHoldings(std::function<void(size_t)> grew, std::function<void(const std::string&)> warned)
    : grew_(std::move(grew)), warned_(std::move(warned)) {}

void ScriptHoldings::keep(rt::Object& object, size_t bytes) {
  auto it = at_.find(&object);
  if (it == at_.end() || it->second >= kept_.size() || kept_[it->second].object() != &object) {
    at_[&object] = kept_.size();
    kept_.emplace_back(&object);
    if (kept_.size() >= compactAt_) compact();
  }
  // Counted again when named again: a text set anew may have grown.
  since_ += bytes;
  if (grew_) grew_(bytes);
}

void ScriptHoldings::warn(const std::string& message) {
  if (warned_) warned_(message);
}

void ScriptHoldings::compact() {
  std::vector<rt::Weak<rt::Object>> live;
  live.reserve(kept_.size());
  at_.clear();
  for (rt::Weak<rt::Object>& w : kept_)
    if (rt::Object* o = w.object(); o && at_.emplace(o, live.size()).second) live.push_back(std::move(w));
  kept_.swap(live);
  compactAt_ = std::max<size_t>(256, kept_.size() * 2);
}

size_t ScriptHoldings::measure(size_t stopAt) {
  compact();
  Walk w(stopAt);
  for (const rt::Weak<rt::Object>& k : kept_) {
    w.object(k.object());
    w.run();
    if (w.over()) break;
  }
  measured_ = w.total();
  since_ = 0;
  return measured_;
}

void ScriptHoldings::stored(const rt::Value& value) {
  if (!value.isHeap() || !rt::ScriptAccount::running()) return;
  rt::ScriptAccount::made(*value.asObject(), sizeOf(*value.asObject()));
}

size_t ScriptHoldings::sizeOf(const rt::Object& object) {
  Walk w(SIZE_MAX);
  w.object(&object);
  w.run();
  return w.total();
}

}  // namespace game
