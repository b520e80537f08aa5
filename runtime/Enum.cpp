#include "runtime/Enum.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/text/TextWalk.h"

namespace rt {

RT_REFLECT(EnumInfo, "Enum") {}
RT_REFLECT(EnumValue, "EnumValue") {}

EnumInfo::EnumInfo(std::string fullName, std::vector<std::pair<std::string, int32_t>> list) : name(std::move(fullName)) {
  pin();
  for (auto& [n, arity] : list) ctors.push_back({n, arity, nullptr});
  for (size_t i = 0; i < ctors.size(); ++i)
    if (ctors[i].arity == 0) ctors[i].instance = make<EnumValue>(this, int32_t(i), std::vector<Value>{});
  registry::addEnum(*this);
}

int32_t EnumInfo::indexOf(std::string_view ctor) const noexcept {
  for (size_t i = 0; i < ctors.size(); ++i)
    if (ctors[i].name == ctor) return int32_t(i);
  return -1;
}

Ref<EnumValue> EnumInfo::create(int32_t index, std::vector<Value> params) const {
  if (index < 0 || size_t(index) >= ctors.size()) raise("No such constructor of " + name + ": " + std::to_string(index));
  const Ctor& c = ctors[index];
  if (int32_t(params.size()) != c.arity)
    raise(name + "." + c.name + " takes " + std::to_string(c.arity) + " parameters, got " + std::to_string(params.size()));
  if (c.arity == 0) return c.instance;
  return make<EnumValue>(this, index, std::move(params));
}

Ref<EnumValue> EnumInfo::create(std::string_view ctor, std::vector<Value> params) const {
  int32_t i = indexOf(ctor);
  if (i < 0) raise("No such constructor of " + name + ": " + std::string(ctor));
  return create(i, std::move(params));
}

std::string EnumValue::toString() const {
  std::string out = enumInfo->textPrefix + ctorName();
  if (params.empty()) return out;
  const TextWalk walk(this);
  if (!walk.entered()) return out + "(...)";
  out += '(';
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) out += ',';
    TextWalk::append(out, params[i].toString(), "an enum value's text");
  }
  return out + ')';
}

bool EnumValue::equals(const EnumValue& o) const noexcept {
  if (enumInfo != o.enumInfo || index != o.index || params.size() != o.params.size()) return false;
  for (size_t i = 0; i < params.size(); ++i)
    if (!(params[i] == o.params[i])) return false;
  return true;
}

}  // namespace rt
