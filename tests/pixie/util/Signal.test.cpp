// Listener lists: order, duplicates, once-listeners and changes made during a dispatch.
#include <gtest/gtest.h>

#include <string>

#include "pixie/util/PxSignal.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

using namespace pixie;
using rt::Ref;
using rt::Value;

namespace {

// Each listener appends its tag to one shared text, so that text reads as the order of calls. The
// functions hold a bare pointer to this log and to the tag's characters, so the log must stay in
// place while a dispatch can still reach them.
struct Log {
  std::string text;
  Ref<rt::Function> add(const char* tag) {
    return rt::fn([this, tag](rt::Args) {
      text += tag;
      return Value();
    });
  }
};

// Counts calls per object, which shows whose bound method a dispatch really ran.
class Listener : public rt::Object {
  RT_CLASS(Listener, rt::Object)
 public:
  int32_t hits = 0;
  void hit() { ++hits; }
};

}  // namespace

// Makes hit findable by name; the bound-method test reads it through reflection.
RT_REFLECT(Listener, "tests.SignalListener") { c.method("hit", &Listener::hit); }

TEST(Signal, EmptyDuplicatesAndOrder) {
  PxSignal s;
  s.dispatch();  // nothing registered: nothing happens
  Log log;
  auto a = log.add("a"), b = log.add("b");
  s.add(a);
  s.add(b);
  s.add(a);  // duplicate: ignored, position kept
  s.add(nullptr);
  EXPECT_EQ(s.object()->handlers->size(), 2u);
  s.dispatch();
  EXPECT_EQ(log.text, "ab");
  s.remove(a);
  s.remove(nullptr);
  s.dispatch();
  // The second dispatch adds only "b" to the earlier "ab".
  EXPECT_EQ(log.text, "abb");
  EXPECT_FALSE(s.has(a));
  EXPECT_FALSE(s.has(nullptr));
}

TEST(Signal, AddOnceAndAddConflict) {
  PxSignal s;
  Log log;
  auto a = log.add("a");
  s.addOnce(a);
  // The message itself is checked, so the exception is caught by hand; FAIL ends the test if add
  // returns normally.
  try {
    s.add(a);
    FAIL() << "expected a throw";
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "You cannot addOnce() then add() the same listener without removing the relationship first.");
  }
  auto b = log.add("b");
  s.add(b);
  // The opposite order is refused too, and neither refusal changes the list: a stays a
  // once-listener and b a plain one.
  EXPECT_THROW(s.addOnce(b), rt::Exception);
  EXPECT_EQ(s.object()->handlers->size(), 2u);

  // A once-listener is reported present until its dispatch ends.
  bool seenDuring = false;
  // Added last, so a has already been called when this asks about it.
  auto probe = rt::fn([&](rt::Args) {
    seenDuring = s.has(a);
    return Value();
  });
  s.add(probe);
  s.dispatch();
  EXPECT_TRUE(seenDuring);
  EXPECT_FALSE(s.has(a));
  s.dispatch();
  // The first dispatch gives "ab", the second only "b", as a is gone by then.
  EXPECT_EQ(log.text, "abb");
}

TEST(Signal, ChangesDuringDispatch) {
  PxSignal s;
  Log log;
  auto late = log.add("L"), extra = log.add("X");
  auto remover = rt::fn([&](rt::Args) {
    log.text += "r";
    s.remove(late);
    s.add(extra);
    return Value();
  });
  s.add(remover);
  s.add(late);
  s.dispatch();  // the removed one is still called, the added one at the end
  EXPECT_EQ(log.text, "rLX");
  log.text.clear();
  s.dispatch();
  // The remover runs again, but late is already gone and extra is a duplicate, so both of its
  // changes do nothing.
  EXPECT_EQ(log.text, "rX");

  PxSignal t;
  Log l2;
  auto after = l2.add("after");
  t.add(rt::fn([&](rt::Args) {
    l2.text += "clear;";
    t.removeAll();
    return Value();
  }));
  t.add(after);
  t.dispatch();
  // Unlike a single remove, removeAll also stops the running dispatch from reaching later
  // listeners.
  EXPECT_EQ(l2.text, "clear;");
  EXPECT_EQ(t.object()->handlers->size(), 0u);
}

TEST(Signal, BoundMethodsOfDifferentObjectsAreDifferentListeners) {
  auto o1 = rt::make<Listener>(), o2 = rt::make<Listener>();
  PxSignal s;
  auto m1 = rt::reflect::getProperty(Value(o1), "hit"), m2 = rt::reflect::getProperty(Value(o2), "hit");
  s.add(Ref<rt::Function>(m1.asFunction()));
  s.add(Ref<rt::Function>(m2.asFunction()));
  // the same method of the same object, read again, is the same listener
  s.add(Ref<rt::Function>(rt::reflect::getProperty(Value(o1), "hit").asFunction()));
  EXPECT_EQ(s.object()->handlers->size(), 2u);
  s.remove(Ref<rt::Function>(rt::reflect::getProperty(Value(o1), "hit").asFunction()));
  s.dispatch();
  EXPECT_EQ(o1->hits, 0);
  // A freshly read function was enough to remove o1's entry, so only o2 is called.
  EXPECT_EQ(o2->hits, 1);
}

TEST(Signal, NestedDispatchAppliesRemovalsForTheRestOfTheOuterWalk) {
  PxSignal s;
  std::string log;
  int depth = 0;
  auto once = rt::fn([&](rt::Args) { log += "o"; return Value(); });
  auto tail = rt::fn([&](rt::Args) { log += "t"; return Value(); });
  auto nest = rt::fn([&](rt::Args) {
    log += "n";
    // Only the first call nests: depth is 0 then and 1 in the inner call. Without the test the
    // dispatches would recurse without end.
    if (depth++ == 0) s.dispatch();
    return Value();
  });
  s.add(nest);
  s.addOnce(once);
  s.add(tail);
  s.dispatch();
  // outer: n -> inner: n o t (once removed when the inner walk ends);
  // back in the outer walk the list is [nest, tail], index 1 is tail.
  EXPECT_EQ(log, "nnott");
  EXPECT_EQ(s.object()->handlers->size(), 2u);
}

TEST(Signal, ThrowingListenerAndDestroyInsideDispatch) {
  PxSignal s;
  // The return type is spelled out because the body has no return statement to deduce it from.
  auto boom = rt::fn([](rt::Args) -> Value { rt::raise("boom"); });
  Log log;
  auto after = log.add("a");
  s.add(boom);
  s.add(after);
  EXPECT_THROW(s.dispatch(), rt::Exception);
  EXPECT_EQ(log.text, "");
  // The flag must be cleared even when a listener throws, or the signal would go on looking busy
  // after the dispatch.
  EXPECT_FALSE(s.object()->processingListeners);
  s.remove(boom);  // applies at once: no dispatch is running any more
  s.dispatch();
  EXPECT_EQ(log.text, "a");

  auto owner = rt::make<PxSignal0>();
  // The local reference keeps the object alive while its own listener destroys it; the walk must
  // then stop, as the handler list is gone.
  owner->add(rt::fn([&](rt::Args) { owner->destroy(); return Value(); }));
  owner->add(log.add("never"));
  owner->dispatch0();
  EXPECT_EQ(owner->handlers, nullptr);
  EXPECT_EQ(log.text, "a");
}

TEST(Signal, TypedArgumentsAndByNameDispatch) {
  PxTypedSignal<void(int32_t, std::string)> s;
  std::string got;
  auto l = decltype(s)::listener([&](int32_t n, std::string t) { got += std::to_string(n) + t; });
  s.add(l);
  s.dispatch(3, std::string("x"));
  Value args[] = {Value(4), Value("y"), Value("ignored")};
  rt::reflect::callMethod(Value(s.object()), "dispatch", args);
  // Both names reach the same listener. The first call drops the third argument, this one passes
  // just two, and each adds "4y".
  rt::reflect::callMethod(Value(s.object()), "dispatch2", rt::Args(args, 2));
  EXPECT_EQ(got, "3x4y4y");
  EXPECT_EQ(s.object()->classInfo().name, "pixie.util.PxSignal2");
}
