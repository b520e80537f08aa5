// By-name access through the one reflection mechanism, on a small test class.
#include <gtest/gtest.h>

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Record.h"

namespace {

// The members are public so a test can read them directly and compare them with what by-name
// access reports.
class Probe : public rt::Object {
  RT_CLASS(Probe, rt::Object)
 public:
  Probe() = default;
  Probe(double x, int32_t n) : x(x), count(n) {}
  double x = 0;
  int32_t count = 0;
  int32_t setterCalls = 0;
  std::string label = "probe";
  bool destroyed = false;
  double get_x() { return x; }
  // Doubling tells the two ways of writing apart: 3.0 set through here is stored as 6.0, while a
  // raw write or the constructor stores the number as given. setterCalls grows only here, so it
  // also shows whether the accessor ran.
  double set_x(double v) {
    ++setterCalls;
    return x = v * 2;  // visible difference between accessor and raw writes
  }
  // The optional parameter turns a missing or null argument into 100, so add(1) gives 101.
  int32_t add(int32_t a, std::optional<int32_t> b) { return a + b.value_or(100); }
  std::string greet(const std::string& who, int32_t times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += "hi " + who + ";";
    return s;
  }
  // Only marks the object and empties its label; the memory stays for as long as something holds a
  // reference.
  void destroy() { destroyed = true; label.clear(); }
  static int32_t created;
};
int32_t Probe::created = 7;

class SubProbe : public Probe {
  RT_CLASS(SubProbe, Probe)
 public:
  bool extra = true;
};

}  // namespace

// The order of registration matters, because reflect::fields lists the names in it. Default values
// belong to the last parameters: greet's single default fills times, and who must still be passed.
RT_REFLECT(Probe, "tests.Probe") {
  // With accessors named here, setProperty goes through set_x, while setField and getField touch
  // the member itself.
  c.property("x", &Probe::x, &Probe::get_x, &Probe::set_x)
      .field("count", &Probe::count)
      .field("label", &Probe::label)
      .readonlyField("setterCalls", &Probe::setterCalls)
      .method("add", &Probe::add)
      .method("greet", &Probe::greet, {rt::Value(1)})
      .method("destroy", &Probe::destroy)
      .staticField("created", &Probe::created)
      .constructor<double, int32_t>({rt::Value(0.0), rt::Value(0)});
}
RT_REFLECT(SubProbe, "tests.SubProbe") { c.field("extra", &SubProbe::extra); }

using rt::Value;
namespace reflect = rt::reflect;

TEST(Reflection, AccessorAndRawRoundTrips) {
  auto p = rt::make<Probe>();
  Value v(p);
  reflect::setProperty(v, "x", Value(3.0));  // through set_x
  EXPECT_EQ(p->x, 6.0);
  EXPECT_EQ(p->setterCalls, 1);
  // The member's type decides what is stored: the Int 3 becomes 3.0 and reads back as a Float. The
  // unchanged setterCalls proves that set_x was passed over.
  reflect::setField(v, "x", Value(3));  // raw, an Int into a Float field
  EXPECT_EQ(p->x, 3.0);
  EXPECT_EQ(p->setterCalls, 1);
  EXPECT_EQ(reflect::getProperty(v, "x").toFloat(), 3.0);
  EXPECT_TRUE(reflect::getProperty(v, "x").isFloat());
  reflect::setProperty(v, "count", Value(4.9));  // truncated into an Int field
  EXPECT_EQ(p->count, 4);
  EXPECT_TRUE(reflect::getProperty(v, "count").isInt());
  EXPECT_EQ(reflect::getProperty(v, "label").toString(), "probe");
}

TEST(Reflection, AbsentAndReadOnlyMembers) {
  Value v(rt::make<Probe>());
  // Reading an absent name gives null, but writing or calling one throws. A text is refused for an
  // Int field rather than parsed, and a null target has an exception type of its own.
  EXPECT_TRUE(reflect::getProperty(v, "nothing").isNull());
  EXPECT_THROW(reflect::setProperty(v, "nothing", Value(1)), rt::Exception);
  EXPECT_THROW(reflect::callMethod(v, "nothing", {}), rt::Exception);
  EXPECT_THROW(reflect::setProperty(v, "setterCalls", Value(1)), rt::Exception);
  EXPECT_THROW(reflect::setProperty(v, "count", Value("text")), rt::Exception);
  EXPECT_THROW(reflect::callMethod(Value(), "add", {}), rt::NullReference);
}

TEST(Reflection, CallsWithOptionalAndDefaultArguments) {
  Value v(rt::make<Probe>());
  Value two[] = {Value(1), Value(2)};
  EXPECT_EQ(reflect::callMethod(v, "add", two).asInt(), 3);
  // The 1 is a count: only the first element of two is passed, so the sum is 1 + 100.
  EXPECT_EQ(reflect::callMethod(v, "add", rt::Args(two, 1)).asInt(), 101);  // left out, not null
  Value withNull[] = {Value(1), Value()};
  EXPECT_EQ(reflect::callMethod(v, "add", withNull).asInt(), 101);
  Value who[] = {Value("bo")};
  EXPECT_EQ(reflect::callMethod(v, "greet", who).toString(), "hi bo;");
  // who has no default, so an empty argument list throws instead of greeting nobody.
  EXPECT_THROW(reflect::callMethod(v, "greet", {}), rt::Exception);
  // Accessors are methods too, and a method read by name is a bound function value.
  Value five[] = {Value(5.0)};
  // 5.0 goes through the doubling setter, and the raw read that follows finds 10.0.
  reflect::callMethod(v, "set_x", five);
  EXPECT_EQ(reflect::getField(v, "x").toFloat(), 10.0);
  // Each read yields a function value, and the two count as the same function because object and
  // method are the same.
  Value m1 = reflect::getProperty(v, "add"), m2 = reflect::getProperty(v, "add");
  EXPECT_TRUE(m1.isFunction());
  EXPECT_TRUE(rt::sameFunction(m1, m2));
  EXPECT_FALSE(rt::sameFunction(m1, reflect::getProperty(v, "greet")));
  EXPECT_EQ(reflect::call(m1, two).asInt(), 3);
}

TEST(Reflection, ClassesByNameInheritanceAndCreation) {
  // Asking for the class first means the lookup by name does not rest on when registration
  // happens.
  SubProbe::staticClass();
  rt::ClassInfo* cls = rt::registry::findClass("tests.SubProbe");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->super, &Probe::staticClass());
  EXPECT_EQ(cls->shortName, "SubProbe");
  Value sub = reflect::createEmptyInstance(*cls);
  EXPECT_TRUE(reflect::isOfType(sub, Probe::staticClass()));
  EXPECT_FALSE(reflect::isOfType(Value(rt::make<Probe>()), SubProbe::staticClass()));
  // The base's fields come first, then the subclass's own, and neither methods nor the static
  // appear.
  EXPECT_EQ(reflect::fields(sub), (std::vector<std::string>{"x", "count", "label", "setterCalls", "extra"}));
  reflect::setProperty(sub, "x", Value(1.5));  // inherited accessor
  EXPECT_EQ(sub.objectAs<Probe>()->x, 3.0);

  Value args[] = {Value(2.5), Value(9)};
  // The constructor writes x directly, so 2.5 stays 2.5 and is not doubled.
  Value made = reflect::createInstance(Probe::staticClass(), args);
  EXPECT_EQ(made.objectAs<Probe>()->x, 2.5);
  EXPECT_EQ(made.objectAs<Probe>()->count, 9);
  // A value that holds the class itself is the way to its statics.
  Value cv(&Probe::staticClass());
  EXPECT_EQ(reflect::getProperty(cv, "created").asInt(), 7);
  reflect::setProperty(cv, "created", Value(8));
  EXPECT_EQ(Probe::created, 8);
  EXPECT_TRUE(reflect::getProperty(sub, "created").isNull());  // statics are not instance fields
}

TEST(Reflection, ScriptHeldReferenceOutlivesDestroy) {
  Value held;
  {
    auto p = rt::make<Probe>();
    held = Value(p);
    reflect::callMethod(held, "destroy", {});
  }  // the game lets go of its handle
  // p is gone with the block, so held is the one holder left and the object can still be read and
  // written.
  EXPECT_EQ(held.asObject()->refCount(), 1);
  EXPECT_TRUE(reflect::getProperty(held, "label").toString().empty());
  reflect::setProperty(held, "count", Value(3));
  EXPECT_EQ(reflect::getProperty(held, "count").asInt(), 3);
}

TEST(Reflection, RecordsAndPaths) {
  Value r = rt::record({{"a", Value(1)}, {"inner", rt::record({{"b", Value("x")}})}});
  EXPECT_EQ(reflect::getPath(r, "inner.b").toString(), "x");
  // The path is walked through inner, so c is added there and the outer record still has just its
  // two fields.
  reflect::setPath(r, "inner.c", Value(2.5));
  EXPECT_EQ(reflect::getPath(r, "inner.c").toFloat(), 2.5);
  EXPECT_TRUE(reflect::getPath(r, "missing.deeper").isNull());
  EXPECT_EQ(reflect::fields(r), (std::vector<std::string>{"a", "inner"}));
  // Records past the indexing threshold keep finding every field.
  auto big = rt::make<rt::Record>();
  for (int i = 0; i < 40; ++i) big->set("f" + std::to_string(i), Value(i));
  for (int i = 0; i < 40; ++i) ASSERT_EQ(big->get("f" + std::to_string(i)).asInt(), i);
  // Looking up f39 after removing f3 shows that fields behind the removed one are still found.
  big->remove("f3");
  EXPECT_TRUE(big->get("f3").isNull());
  EXPECT_EQ(big->get("f39").asInt(), 39);
}
