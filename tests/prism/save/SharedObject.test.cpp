// The platform shared object: its fields, the bare flush, and the class names of older files.
#include <gtest/gtest.h>

#include "prism/net/SharedObject.h"
#include "runtime/ClassBuilder.h"

// An object made directly, without a name or place to store to, accepts fields but flush answers
// PENDING.
TEST(SharedObject, BareObjectHoldsFieldsButCannotStoreThem) {
  auto so = rt::make<prism::SharedObject>();
  ASSERT_NE(so->data, nullptr);
  so->data->set("a", rt::Value(1));
  EXPECT_EQ(so->flush(), prism::SharedObjectFlushStatus::PENDING);
  auto before = so->data;
  so->clear();
  // clear puts a new data object in place, so code that kept the old one no longer sees the
  // current fields.
  EXPECT_NE(so->data, before);
  EXPECT_EQ(so->data->size(), 0u);
  // The numbers themselves are fixed here, since they can be compared as plain integers.
  EXPECT_EQ(prism::SharedObjectFlushStatus::FLUSHED, 0);
  EXPECT_EQ(prism::SharedObjectFlushStatus::PENDING, 1);
}

TEST(SharedObject, OldPackageNamesResolveToPrism) {
  prism::SharedObject::staticClass();
  for (const char* old : {"neash.net.SharedObject", "native.net.SharedObject", "flash.net.SharedObject",
                          "prism._v2.net.SharedObject", "prism._legacy.net.SharedObject", "prism.net.SharedObject"}) {
    EXPECT_EQ(prism::SharedObject::modernClassName(old), "prism.net.SharedObject") << old;
    EXPECT_EQ(prism::SharedObject::resolveClass(old), &prism::SharedObject::staticClass()) << old;
  }
  EXPECT_EQ(prism::SharedObject::resolveClass("nowhere.Thing"), nullptr);
  // The package must match up to its dot: flashy begins with flash but is another name, so it
  // comes back unchanged.
  EXPECT_EQ(prism::SharedObject::modernClassName("flashy.X"), "flashy.X");
}

TEST(SharedObject, ErrorIsARuntimeException) {
  try {
    // Caught by its base type, so handlers for rt::Exception also receive it with the message
    // intact.
    throw prism::Error("refused");
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "refused");
  }
}
