// The save store: binding, status, merging, file placement and bad files.
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/Reflect.h"

using namespace pixie;
using namespace savetest;
using rt::Value;

TEST_F(SaveTest, NamesArePlacedInsideTheSaveFolder) {
  EXPECT_EQ(PxSharedObject::storageDirectory(), PxSharedObject::normalize(dataHome()) + "/Company/App/");
  EXPECT_EQ(root(), PxSharedObject::normalize(dataHome()) + "/");
  // An empty folder falls back to Company alone, whereas storageDirectory is Company/App.
  EXPECT_EQ(PxSharedObject::getPath("", "x"), root() + "Company/x.sol");
  EXPECT_EQ(PxSharedObject::getPath("Company/App", "x"), root() + "Company/App/x.sol");
  // storageDirectory already ends in a slash and the legacy path adds another, so the double slash
  // is expected.
  EXPECT_EQ(PxSharedObject::getLegacyPath("L", "x"), PxSharedObject::storageDirectory() + "/L/x.sol");
  // Empty parts are dropped and each part but the last gets a "#": "a//b/" has the parts a and b
  // and becomes "#a/b". A lone ".." needs no mark, because the extension turns it into the plain
  // file name "...sol".
  struct Case {
    const char* name;
    const char* encoded;
  } cases[] = {{"a//b/", "#a/b"}, {"/x", "x"},   {"a/b/c", "#a/#b/c"},           {"a///b", "#a/b"},
               {"../x", "#../x"}, {"/etc/passwd", "#etc/passwd"}, {"a/../../b", "#a/#../#../b"}, {"..", ".."}};
  for (const Case& c : cases) {
    EXPECT_EQ(PxSharedObject::encodeName(c.name), c.encoded) << c.name;
    // Every encoded part but the last starts with "#", so no part can climb out.
    std::string p = PxSharedObject::getPath("", c.name);
    EXPECT_EQ(p.rfind(root() + "Company/", 0), 0u) << p;
  }
}

TEST_F(SaveTest, EscapingNamesAndFoldersNeverLeaveTheSaveFolder) {
  for (const char* name : {"../x", "/etc/passwd", "a/../../b", "..\\..\\y"}) {
    PxSave save;
    ASSERT_TRUE(save.bind(name)) << name;
    save.data->set("v", Value(1));
    EXPECT_TRUE(save.flush()) << name;
    // The path is built from the bound name, not the one passed in, because bind validates it
    // first: "..\\..\\y" has its backslashes replaced by dashes.
    std::string file = PxSharedObject::getPath("", *save.get_name());
    EXPECT_TRUE(fs::exists(file)) << file;
    // weakly_canonical resolves dot parts and links, so this compares where the file really lies
    // and not just how its path is spelled.
    EXPECT_EQ(fs::weakly_canonical(file).string().rfind(fs::weakly_canonical(root()).string(), 0), 0u) << file;
  }
  // These are places just outside the data folder, where an unencoded "../" could have put the
  // files.
  EXPECT_FALSE(fs::exists(fs::path(dataHome()).parent_path() / "x.sol"));
  EXPECT_FALSE(fs::exists(fs::path(dataHome()).parent_path() / "b.sol"));

  // Unlike names, folders are not encoded: a ".." part is refused outright, even in "a/..", which
  // would not leave the root. bind logs the error and returns false, and the save stays unbound.
  for (const char* path : {"..", "../up", "a/..", "a/../b"}) {
    PxSave save;
    EXPECT_FALSE(save.bind("n", std::string(path))) << path;
    EXPECT_FALSE(save.get_isBound());
  }
  EXPECT_TRUE(PxG::log->contains("[ERROR] Error:../ not allowed in localPath name:\"n\", path:\"a/../b\"."));
  // Direct store calls are held to the same rule, backslashes included.
  EXPECT_THROW(PxSharedObject::getLocal("n", std::string("..\\up")), prism::Error);
  EXPECT_THROW(PxSharedObject::getLocal("", std::nullopt), prism::Error);
  // The explicit length of 3 keeps the zero byte inside the string. A plain literal would end at
  // "a" and be a valid name.
  EXPECT_THROW(PxSharedObject::getLocal(std::string("a\0b", 3), std::nullopt), prism::Error);
  try {
    PxSharedObject::getLocal("", std::nullopt);
  } catch (const prism::Error& e) {
    EXPECT_STREQ(e.what(), "Error: Invalid name:\"\".");
  }
  // An absolute folder is a folder under the save root.
  EXPECT_EQ(PxSharedObject::getPath("/abs", "x"), root() + "abs/x.sol");
}

TEST_F(SaveTest, ValidationReplacesRunsOfInvalidCharacters) {
  EXPECT_EQ(PxSave::validate("Save:1"), "Save-1");
  // A run of invalid characters becomes a single dash, so different names such as "a:b" and "a::b"
  // end up as the same save.
  EXPECT_EQ(PxSave::validate("a::b"), "a-b");
  EXPECT_EQ(PxSave::validate("a b"), "a-b");
  EXPECT_EQ(PxSave::validate(" ~%&\\;:\"',<>?#x"), "-x");
  // Slashes and dots are valid and stay, so a name can still carry folders.
  EXPECT_EQ(PxSave::validate("dir/file.v2"), "dir/file.v2");
  EXPECT_TRUE(PxSave::hasInvalidChars("a#b"));
  EXPECT_FALSE(PxSave::hasInvalidChars("a/b.c"));

  PxSave save;
  ASSERT_TRUE(save.bind("Save:1"));
  EXPECT_EQ(save.get_name(), "Save-1");
  EXPECT_EQ(save.get_path(), std::nullopt);
  // save lives on the stack, so it is lent for this scope while a Ref to it is used for the
  // property read.
  rt::Borrow lend(save);
  EXPECT_EQ(rt::reflect::getProperty(Value(rt::Ref<PxSave>(&save)), "name").toString(), "Save-1");
  PxSave empty;
  EXPECT_FALSE(empty.bind(""));
  EXPECT_EQ(empty.status->index, PxSaveStatus::EMPTY);
  // "Error:" appears twice because bind puts its own prefix before the store's message, which
  // already begins with "Error: ".
  EXPECT_TRUE(PxG::log->contains("[ERROR] Error:Error: Invalid name:\"\". name:\"\", path:null."));
}

TEST_F(SaveTest, SharedDataStatusAndLifecycle) {
  std::string name = unique("life");
  PxSave a, b;
  ASSERT_TRUE(a.bind(name));
  ASSERT_TRUE(b.bind(name, std::string("")));  // no folder and an empty folder: one store object
  EXPECT_EQ(a._sharedObject, b._sharedObject);
  a.data->set("x", Value(2));
  // Both saves share one data record, so a change made through a is visible through b without a
  // flush.
  EXPECT_EQ(b.data->get("x").asInt(), 2);

  PxSave c;
  ASSERT_TRUE(c.bind(name, std::string("Company")));  // the default folder spelled out: another store object
  EXPECT_NE(c._sharedObject, a._sharedObject);

  // An empty save writes nothing.
  PxSave e;
  ASSERT_TRUE(e.bind(unique("empty")));
  EXPECT_TRUE(e.flush());
  EXPECT_FALSE(fs::exists(PxSharedObject::getPath("", *e.get_name())));

  ASSERT_TRUE(a.flush());
  std::string file = PxSharedObject::getPath("", name);
  ASSERT_TRUE(fs::exists(file));
  // erase deletes the file and empties the data but keeps the save bound, so it can be filled and
  // flushed again straight away. The reread file then holds only "fresh", with nothing left of
  // "x".
  ASSERT_TRUE(a.erase());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(a.isEmpty());
  a.data->set("fresh", Value(true));
  ASSERT_TRUE(a.flush());
  auto reread = PxSharedObject::codec.read(readFile(file));
  EXPECT_EQ(rt::reflect::fields(reread), (std::vector<std::string>{"fresh"}));

  // A flush of an emptied save after a write leaves the old file in place.
  a._sharedObject->data = rt::make<rt::Record>();
  // The flush reports FLUSHED even though nothing was written. Emptying the data does not remove a
  // file; erase does.
  EXPECT_EQ(a._sharedObject->flush(), prism::SharedObjectFlushStatus::FLUSHED);
  EXPECT_TRUE(fs::exists(file));

  // After close the data pointer is null and the status is EMPTY. Flush, erase and merge then
  // return false and log a warning until bind is called again.
  EXPECT_TRUE(a.close());
  EXPECT_EQ(a.status->index, PxSaveStatus::EMPTY);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_FALSE(a.flush());
  EXPECT_FALSE(a.erase());
  EXPECT_FALSE(a.mergeDataFrom("other"));
  EXPECT_TRUE(PxG::log->contains("[WARNING] You must call PxSave.bind() before you can read or write data."));
}

TEST_F(SaveTest, MergeDataAndMergeDataFrom) {
  PxSave s;
  ASSERT_TRUE(s.bind(unique("merge")));
  s.data->set("a", Value(1));
  Value src = rt::record({{"a", Value(10)}, {"b", Value(20)}});
  // By default existing fields win: a stays 1 and only b is added. With the overwrite flag set, a
  // becomes 10.
  EXPECT_TRUE(s.mergeData(src));
  EXPECT_EQ(s.data->get("a").asInt(), 1);
  EXPECT_EQ(s.data->get("b").asInt(), 20);
  EXPECT_TRUE(s.mergeData(src, true));
  EXPECT_EQ(s.data->get("a").asInt(), 10);
  // The test never flushes s itself, so the file on disk shows that mergeData does.
  EXPECT_TRUE(fs::exists(PxSharedObject::getPath("", *s.get_name())));
  EXPECT_TRUE(s.mergeData(rt::record()));

  // A source with no file: nothing copied, true, no file left behind.
  std::string none = unique("nosuch");
  EXPECT_TRUE(s.mergeDataFrom(none));
  EXPECT_FALSE(fs::exists(PxSharedObject::getPath("", none)));

  // A source with a file is copied without overwriting and erased by default.
  std::string from = unique("source");
  PxSave src2;
  ASSERT_TRUE(src2.bind(from));
  src2.data->set("a", Value(99));
  src2.data->set("c", Value("kept"));
  ASSERT_TRUE(src2.flush());
  // Here a stays 10 although the source has 99, c is new and is copied, and then the source file
  // is deleted.
  EXPECT_TRUE(s.mergeDataFrom(from));
  EXPECT_EQ(s.data->get("a").asInt(), 10);
  EXPECT_EQ(s.data->get("c").toString(), "kept");
  EXPECT_FALSE(fs::exists(PxSharedObject::getPath("", from)));
}

TEST_F(SaveTest, FailedWriteSetsTheErrorStatusUntilTheNextBind) {
  std::string name = unique("blocked");
  PxSave s;
  ASSERT_TRUE(s.bind(name));
  // A folder where the file should go: the rename cannot replace it.
  fs::create_directories(PxSharedObject::getPath("", name));
  s.data->set("v", Value(1));
  // The failed write returns false and leaves its message as the first parameter of the ERROR
  // status.
  EXPECT_FALSE(s.flush());
  ASSERT_EQ(s.status->index, PxSaveStatus::ERROR);
  EXPECT_EQ(s.status->params[0].toString(), "PxSave is requesting extra storage space.");
  EXPECT_TRUE(PxG::log->contains("[ERROR] PxSave is requesting extra storage space."));
  EXPECT_EQ(s.data->get("v").asInt(), 1);  // the fields stay
  // erase is refused in the error state too.
  EXPECT_FALSE(s.erase());
  // Clearing the obstacle is not enough, because the error status itself blocks the flush. Only a
  // new bind resets it.
  fs::remove_all(PxSharedObject::getPath("", name));
  EXPECT_FALSE(s.flush());  // still refused
  ASSERT_TRUE(s.bind(name));
  EXPECT_TRUE(s.flush());
  // No temporary file is left beside the save.
  for (auto& e : fs::directory_iterator(fs::path(PxSharedObject::getPath("", name)).parent_path()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SaveTest, CorruptOrForeignFileIsKeptAndTheSaveStartsEmpty) {
  // Three ways to be unreadable: bytes that are no save at all, an object that breaks off after a
  // field name, and a complete value that is a number where an object is needed.
  struct Case {
    const char* tag;
    std::string text;
  } cases[] = {{"garbage", "\x01\x02not a save"}, {"cut", "oy1:ai1y1:b"}, {"notobject", "i42"}};
  for (const Case& c : cases) {
    std::string name = unique(c.tag);
    std::string file = PxSharedObject::getPath("", name);
    writeFile(file, c.text);
    PxSave s;
    // An unreadable file does not make bind fail. The save starts empty and a warning is logged.
    ASSERT_TRUE(s.bind(name)) << c.tag;
    EXPECT_TRUE(s.isEmpty()) << c.tag;
    EXPECT_EQ(readFile(file), c.text) << c.tag;  // untouched by reading
    EXPECT_TRUE(PxG::log->contains("[WARNING] The save file \"" + file + "\" could not be read")) << c.tag;
    s.data->set("new", Value(1));
    ASSERT_TRUE(s.flush());
    // The old contents move to a ".bad" file when the first flush writes, so the unreadable data
    // is not lost.
    EXPECT_EQ(readFile(file + ".bad"), c.text) << c.tag;  // kept beside the new save
    EXPECT_EQ(PxSharedObject::codec.read(readFile(file)).get("new").asInt(), 1);
  }
}

TEST_F(SaveTest, LegacyFileIsReadButNeverWrittenOrCleared) {
  std::string name = unique("legacy");
  std::string legacy = PxSharedObject::getLegacyPath("old", name);
  PxSave writer;
  ASSERT_TRUE(writer.bind(unique("legacywriter")));
  writer.data->set("score", Value(7));
  writer.flush();
  // Saves are never written to the legacy place, so the test makes an ordinary save and copies its
  // bytes there.
  writeFile(legacy, readFile(PxSharedObject::getPath("", *writer.get_name())));

  PxSave s;
  ASSERT_TRUE(s.bind(name, std::string("old")));
  EXPECT_EQ(s.data->get("score").asInt(), 7);
  // Mind the argument order: legacyExists and newExists take the name first, while exists takes
  // the folder first.
  EXPECT_TRUE(PxSharedObject::legacyExists(name, "old"));
  EXPECT_FALSE(PxSharedObject::newExists(name, "old"));
  EXPECT_TRUE(PxSharedObject::exists("old", name));
  // erase succeeds, yet it reaches only the new location, so the legacy file remains.
  ASSERT_TRUE(s.erase());
  EXPECT_TRUE(fs::exists(legacy));
}

TEST_F(SaveTest, ExitFlushesEveryStoreObjectWithData) {
  std::string name = unique("atexit"), empty = unique("atexitempty");
  PxSave s, e;
  ASSERT_TRUE(s.bind(name));
  ASSERT_TRUE(e.bind(empty));
  s.data->set("unsaved", Value(3));
  s.destroy();  // the store object outlives the save
  // Called directly to run the exit handling without ending the process. The data was never
  // flushed and its save is already destroyed, so only the store object can still write it.
  PxSharedObject::onExit(0);
  EXPECT_EQ(PxSharedObject::codec.read(readFile(PxSharedObject::getPath("", name))).get("unsaved").asInt(), 3);
  // A store object without data is skipped, so exit leaves no empty files behind.
  EXPECT_FALSE(fs::exists(PxSharedObject::getPath("", empty)));
}
