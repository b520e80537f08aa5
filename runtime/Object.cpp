#include "runtime/Object.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/EmbedVisitor.h"

namespace rt {

// Every object pays for the base's fields: they fit in two words.
static_assert(sizeof(Object) <= 2 * sizeof(void*));

ClassInfo& Object::staticClass() {
  static ClassInfo* slot = nullptr;
  if (!slot) {
    slot = new ClassInfo("Object", nullptr);
    slot->pin();
    slot->finish();
    registry::addClass(*slot);
  }
  return *slot;
}

std::string Object::toString() const { return classInfo().name; }

void Object::visitEmbedded(EmbedVisitor&) {}

void Object::embed(Object& member) noexcept {
  const auto distance = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(this);
  // Only data members can be embedded (their offsets fit the field), and a
  // member must not embed others: its own members' holders would not keep
  // the outer owner alive.
  if (distance <= 0 || distance > 0xFFFF || member.hasEmbedded_ || member.embedOffset_) {
    std::fprintf(stderr, "fatal: %s cannot be embedded in %s\n", member.classInfo().name.c_str(),
                 classInfo().name.c_str());
    std::abort();
  }
  member.embedOffset_ = uint16_t(distance);
  member.refs_ += kEmbedBias;
  hasEmbedded_ = true;
}

namespace {

// Freeing an object frees what it alone held, and a script may build a
// chain of them a million deep (an array in an array in an array...): past
// this depth of frees within frees, an object is freed once the outermost
// free is done, by a loop rather than on the stack.
constexpr int kMaxFreeDepth = 1000;
// Every free reads both: the library is loaded with the program, so a
// thread's own are read in place, with no call to find them. The objects
// put off wait in a list made at the first one and kept for good: frees
// come after the thread's own objects are gone too (a long list of the
// program's own, freed at its exit).
__attribute__((tls_model("initial-exec"))) thread_local int freeDepth = 0;
__attribute__((tls_model("initial-exec"))) thread_local std::vector<Object*>* laterFrees = nullptr;

void release(Object* o) noexcept {
  if (freeDepth >= kMaxFreeDepth) {
    try {
      if (!laterFrees) laterFrees = new std::vector<Object*>();
      laterFrees->push_back(o);
      return;
    } catch (const std::bad_alloc&) {
      // No room to put it off: it is freed here.
    }
  }
  ++freeDepth;
  delete o;
  if (--freeDepth > 0 || !laterFrees) return;
  while (!laterFrees->empty()) {
    Object* next = laterFrees->back();
    laterFrees->pop_back();
    ++freeDepth;
    delete next;
    --freeDepth;
  }
}

}  // namespace

void Object::freeOrKeep() const noexcept {
  auto* self = const_cast<Object*>(this);
  // Nobody holds it any more: a weak reference must not hand it out again,
  // whether it is freed now or kept as a husk.
  if (weaklyHeld_) dropWeakReferences();
  if (embedOffset_) {
    // Only an owner husk takes the bias off its members, so only then can a
    // member's count reach zero.
    auto* owner = reinterpret_cast<Object*>(reinterpret_cast<char*>(self) - embedOffset_);
    owner->checkHusk();
    return;
  }
  if (husk_) {
    // A husk briefly held again (through a raw back pointer) only checks.
    self->checkHusk();
    return;
  }
  if (hasEmbedded_ && self->keepForEmbedded()) return;
  release(self);
}

bool Object::keepForEmbedded() noexcept {
  EmbedVisitor v;
  visitEmbedded(v);
  if (v.outsideHolders() <= 0) {
    // The members' destructors then run with no handle of the owner left
    // pointing at one that is already gone.
    v.dropOwnHandles();
    return false;
  }
  v.dropOwnHandlesAndBias();
  husk_ = true;
  return true;
}

void Object::checkHusk() noexcept {
  if (!husk_) return;
  EmbedVisitor v;
  visitEmbedded(v);
  if (!v.anyMemberHeld()) delete this;
}

bool Object::isInstanceOf(const ClassInfo& cls) const { return classInfo().isSubclassOf(cls); }

}  // namespace rt
