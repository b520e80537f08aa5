// Pools hand back the object given back last, never store a free object twice,
// and destroy helpers always return null.
#include <gtest/gtest.h>

#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxPool.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "pixie/PixieClasses.h"

using namespace pixie;
using rt::Ref;

namespace {

// Counts the calls it receives, so the tests can tell one destroy or put from a repeated one.
class Item : public rt::Object, public IPxPooled {
  RT_CLASS(Item, rt::Object)
 public:
  int32_t destroyed = 0, puts = 0;
  void destroy() override { ++destroyed; }
  void put() override { ++puts; }
};

// The factory captures this, so a copied or moved Fixture would still count into the old object.
// made is declared first so that it is initialised before the pool that uses it.
struct Fixture {
  int32_t made = 0;
  PxPool<Item> pool{[this] { ++made; return rt::make<Item>(); }};
};

}  // namespace

// Makes destroy and put callable by name, for code that holds an Item only as a Value.
RT_REFLECT(Item, "tests.PoolItem") { c.method("destroy", &Item::destroy).method("put", &Item::put); }

TEST(Pool, GetPutOrderAndDoubleReturns) {
  Fixture f;
  auto x = f.pool.get(), y = f.pool.get();
  EXPECT_NE(x, y);
  // length counts the free objects, not the ones handed out, so it is 0 after two gets.
  EXPECT_EQ(f.pool.length(), 0);
  EXPECT_EQ(f.made, 2);

  f.pool.put(x);
  f.pool.put(x);  // already free: nothing
  EXPECT_EQ(x->destroyed, 1);
  EXPECT_EQ(f.pool.length(), 1);
  EXPECT_EQ(f.pool.get(), x);  // handed out again; its entry goes stale
  f.pool.put(x);               // found in the stale tail and accepted again
  EXPECT_EQ(x->destroyed, 2);
  EXPECT_EQ(f.pool.length(), 1);
  // Takes x out again, so the next part starts with no free objects.
  f.pool.get();

  // The pool also accepts objects its own factory did not make. They come back in reverse order:
  // put a, b, c and get c, b, a.
  auto a = rt::make<Item>(), b = rt::make<Item>(), c = rt::make<Item>();
  f.pool.put(a);
  f.pool.put(b);
  f.pool.put(c);
  EXPECT_EQ(f.pool.get(), c);
  EXPECT_EQ(f.pool.get(), b);
  EXPECT_EQ(f.pool.get(), a);
  // Putting null is ignored and stores no entry.
  f.pool.put(nullptr);
  EXPECT_EQ(f.pool.length(), 0);

  // The same object is then handed out by two gets in a row, so callers of putUnsafe must know
  // that the object is not already free.
  f.pool.putUnsafe(a);
  f.pool.putUnsafe(a);  // no search: stored twice
  EXPECT_EQ(f.pool.get(), a);
  EXPECT_EQ(f.pool.get(), a);
}

TEST(Pool, PreAllocateAndClear) {
  Fixture f;
  // Zero and negative counts make nothing.
  f.pool.preAllocate(0);
  f.pool.preAllocate(-2);
  EXPECT_EQ(f.made, 0);
  f.pool.preAllocate(3);
  EXPECT_EQ(f.made, 3);
  EXPECT_EQ(f.pool.length(), 3);
  // get lowers the free count from 3 to 2 but leaves the entry in the underlying array. That is
  // why clear below returns 3 entries, one of them the object still held here.
  auto out = f.pool.get();
  EXPECT_EQ(out->destroyed, 0);  // pre-made objects are stored as made
  auto old = f.pool.clear();
  EXPECT_EQ(old.size(), 3u);  // free and stale entries alike
  EXPECT_EQ(f.pool.length(), 0);
  // After clear the pool has forgotten out, so get has to make a new object.
  EXPECT_EQ(f.pool.get() == out, false);
}

TEST(Pool, FactoryFromClass) {
  PxPool<Item> pool(PoolFactory<Item>::fromClass(Item::staticClass()));
  EXPECT_NE(pool.get(), nullptr);
}

TEST(DestroyUtil, ArraysAndNulls) {
  std::vector<Ref<Item>> items{rt::make<Item>(), nullptr, rt::make<Item>()};
  // These extra references keep the items alive once the vector is emptied, so their counters can
  // still be read.
  auto first = items[0], last = items[2];
  // The null element in the middle is skipped and the others are destroyed once each. Returning
  // null lets a caller clear its own variable in the same statement.
  EXPECT_EQ(PxDestroyUtil::destroyArray(&items), nullptr);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(first->destroyed, 1);
  EXPECT_EQ(last->destroyed, 1);
  EXPECT_EQ(PxDestroyUtil::destroyArray<Item>(nullptr), nullptr);
  EXPECT_EQ(PxDestroyUtil::destroy(Ref<Item>()), nullptr);

  auto arr = rt::make<rt::Array>();
  // One item and one null: put reaches the item once, the null is passed over, and the array ends
  // up empty.
  arr->push(rt::Value(first));
  arr->push(rt::Value());
  PxDestroyUtil::putArrayValue(arr.get());
  EXPECT_EQ(first->puts, 1);
  EXPECT_EQ(arr->size(), 0u);
}

namespace {
struct Bitmap : rt::Object {
  double width, height;
  int disposed = 0;
  Bitmap(double w, double h) : width(w), height(h) {}
  void dispose() { ++disposed; }
};
// removeChild only counts and leaves child set, so removed shows whether the helper called it at
// all.
struct Container : rt::Object {
  Ref<rt::Object> child;
  int removed = 0;
  bool contains(const Ref<rt::Object>& o) const { return o == child; }
  void removeChild(const Ref<rt::Object>&) { ++removed; }
};
}  // namespace

TEST(DestroyUtil, DisposeIfNotEqualAndRemoveChild) {
  auto bmp = rt::make<Bitmap>(4, 2);
  EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(bmp, 4, 2), bmp);
  EXPECT_EQ(bmp->disposed, 0);
  // One differing side is enough: width 4 against 5 disposes the bitmap and returns null, although
  // the height matches.
  EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(bmp, 5, 2), nullptr);
  EXPECT_EQ(bmp->disposed, 1);
  EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(Ref<Bitmap>(), 1, 1), nullptr);

  auto box = rt::make<Container>();
  auto inside = rt::make<rt::Object>(), outside = rt::make<rt::Object>();
  box->child = inside;
  // The helper asks contains first, so an object that is not a child never reaches removeChild.
  PxDestroyUtil::removeChild(box, outside);
  EXPECT_EQ(box->removed, 0);
  PxDestroyUtil::removeChild(box, inside);
  EXPECT_EQ(box->removed, 1);
}

// A pool a script makes by name: its factory a function or a class, the
// objects it hands out and takes back, destroyed when they can be.
TEST(Pool, AScriptsPoolByName) {
  // The classes must be registered before findClass can look them up by name.
  pixie::PixieClasses::registerAll();
  const rt::ClassInfo* poolClass = rt::registry::findClass("pixie.util.PxPool");
  const rt::ClassInfo* factoryClass = rt::registry::findClass("pixie.util.PoolFactory");
  ASSERT_TRUE(poolClass && factoryClass);
  int32_t made = 0;
  // The function holds made by reference, so it may only run while this test's locals are alive.
  const rt::Value maker(rt::make<rt::NativeFunction>([&made](rt::Args) {
    ++made;
    return rt::Value(rt::make<Item>());
  }));
  const rt::Value factory = rt::reflect::callMethod(rt::Value(const_cast<rt::ClassInfo*>(factoryClass)),
                                                    "fromFunction", std::span(&maker, 1));
  EXPECT_EQ(rt::reflect::callMethod(factory, "getFunction", {}), maker);
  const rt::Value pool = rt::reflect::createInstance(*poolClass, std::span(&factory, 1));
  const rt::Value a = rt::reflect::callMethod(pool, "get", {}), b = rt::reflect::callMethod(pool, "get", {});
  EXPECT_EQ(made, 2);
  EXPECT_NE(a, b);
  rt::reflect::callMethod(pool, "put", std::span(&a, 1));
  rt::reflect::callMethod(pool, "put", std::span(&a, 1));  // already free: nothing
  EXPECT_EQ(a.objectAs<Item>()->destroyed, 1);
  EXPECT_EQ(rt::reflect::getProperty(pool, "length"), rt::Value(1));
  EXPECT_EQ(rt::reflect::callMethod(pool, "get", {}), a);
  const rt::Value two(2);
  rt::reflect::callMethod(pool, "preAllocate", std::span(&two, 1));
  EXPECT_EQ(made, 4);
  // The earlier get left a stale entry for a with a free count of 0. preAllocate writes from that
  // count, so its first object replaces the stale entry and the array holds 2 entries, not 3.
  EXPECT_EQ(rt::reflect::getProperty(pool, "_pool").asArray()->size(), 2u);
  EXPECT_EQ(rt::reflect::callMethod(pool, "clear", {}).asArray()->size(), 2u);
  EXPECT_EQ(rt::reflect::getProperty(pool, "_count"), rt::Value(0));
  // A class as the factory: its new instance, made as by-name creation makes it.
  const rt::Value cls(const_cast<rt::ClassInfo*>(&Item::staticClass()));
  const rt::Value byClass = rt::reflect::callMethod(rt::Value(const_cast<rt::ClassInfo*>(factoryClass)), "fromClass",
                                                    std::span(&cls, 1));
  const rt::Value classPool = rt::reflect::createInstance(*poolClass, std::span(&byClass, 1));
  EXPECT_TRUE(rt::reflect::callMethod(classPool, "get", {}).objectAs<Item>());
}
