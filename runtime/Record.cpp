#include "runtime/Record.h"

#include <algorithm>
#include <tuple>

#include "runtime/ClassBuilder.h"
#include "runtime/text/TextWalk.h"

namespace rt {

namespace {
constexpr size_t kIndexFrom = 12;  // below this a linear scan is faster than hashing

// Names of a record's size mostly differ in length or first letter: those
// are looked at before the bytes are compared.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
}
}

RT_REFLECT(Record, "Record") {}

int Record::find(std::string_view name) const noexcept {
  if (!index_.empty()) {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].first == name) return int(i);
  return -1;
}

void Record::reindex() {
  index_.clear();
  if (fields_.size() < kIndexFrom) return;
  for (size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].first, int(i));
}

Value Record::get(std::string_view name) const {
  int i = find(name);
  return i < 0 ? Value() : fields_[i].second;
}

const Value* Record::getPtr(std::string_view name) const {
  int i = find(name);
  return i < 0 ? nullptr : &fields_[i].second;
}

void Record::set(std::string_view name, Value v) {
  int i = find(name);
  if (i >= 0) {
    fields_[i].second = std::move(v);
    return;
  }
  // Growing the vector moves the strings that the index views: rebuild it.
  bool rebuild = fields_.size() + 1 >= kIndexFrom && (fields_.size() == fields_.capacity() || index_.empty());
  fields_.emplace_back(std::string(name), std::move(v));
  if (rebuild) reindex();
  else if (!index_.empty()) index_.emplace(fields_.back().first, int(fields_.size() - 1));
}

void Record::reserve(size_t n) {
  if (n <= fields_.capacity()) return;
  fields_.reserve(n);
  if (!index_.empty()) reindex();  // the moved names were what it viewed
}

Ref<Record> Record::of(std::span<const std::string_view> names, std::span<Value> values) {
  auto r = make<Record>();
  auto& fields = r->fields_;
  const size_t n = std::min(names.size(), values.size());
  fields.reserve(n);
  if (n < kIndexFrom) {
    for (size_t i = 0; i < n; ++i) {
      // Earlier names are looked at among the given ones, which are at hand.
      const std::string_view& name = names[i];
      size_t j = 0;
      while (j < i && !sameName(names[j], name)) ++j;
      if (j == i) {
        fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(std::move(values[i])));
      } else {
        int at = r->find(name);
        fields[size_t(at)].second = std::move(values[i]);
      }
    }
    return r;
  }
  // The storage never grows past n, so the index may view the names it holds.
  r->index_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(names[i]), std::forward_as_tuple(std::move(values[i])));
    auto [it, fresh] = r->index_.try_emplace(fields.back().first, int(fields.size() - 1));
    if (!fresh) {
      fields[size_t(it->second)].second = std::move(fields.back().second);
      fields.pop_back();
    }
  }
  if (fields.size() < kIndexFrom) r->index_.clear();
  return r;
}

bool Record::remove(std::string_view name) {
  int i = find(name);
  if (i < 0) return false;
  fields_.erase(fields_.begin() + i);
  reindex();
  return true;
}

std::vector<std::string> Record::keys() const {
  std::vector<std::string> out;
  out.reserve(fields_.size());
  for (const auto& f : fields_) out.push_back(f.first);
  return out;
}

Ref<Record> Record::copy() const {
  auto r = make<Record>();
  r->fields_ = fields_;
  r->reindex();
  return r;
}

std::string Record::toString() const {
  const TextWalk walk(this);
  if (!walk.entered()) return "{...}";
  std::string out = "{";
  for (size_t i = 0; i < fields_.size(); ++i) {
    out += i ? ", " : " ";
    out += fields_[i].first;
    out += ": ";
    TextWalk::append(out, fields_[i].second.toString(), "an object's text");
  }
  out += fields_.empty() ? "}" : " }";
  return out;
}

}  // namespace rt
