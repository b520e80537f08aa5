// Saves across processes: a later run reads what an earlier one flushed, and a
// process killed in the middle of a flush leaves the old save or the new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

#include "SaveFixture.h"
#include "pixie/util/LabelValuePair.h"
#include "runtime/Bytes.h"
#include "runtime/Reflect.h"
#include "runtime/serial/Serializer.h"

using namespace pixie;
using namespace savetest;
using rt::Value;

namespace {

// Runs one disabled test of this program in a new process and returns its exit status.
int runChild(const char* test, const std::string& arg) {
  return runInChild(std::string("SaveChild.DISABLED_") + test, "PX_SAVE_CHILD_ARG", arg);
}

const char* childArg() {
  const char* a = std::getenv("PX_SAVE_CHILD_ARG");
  return a ? a : "";
}

// Each flush writes a file of a quarter megabyte; the kills land at random
// points of serializing, writing and renaming.
void fillEveryKind(rt::Record& r) {
  r.set("n", Value());
  r.set("t", Value(true));
  r.set("f", Value(false));
  r.set("zero", Value(0));
  r.set("int", Value(42));
  r.set("neg", Value(-1));
  r.set("half", Value(0.5));
  r.set("whole", Value(3.0));  // whole floats from -1 to 255 are written as integers
  r.set("big", Value(1.5e21));
  r.set("nan", Value(std::nan("")));
  r.set("inf", Value(HUGE_VAL));
  r.set("ninf", Value(-HUGE_VAL));
  r.set("text", Value("a b"));
  r.set("again", Value("a b"));
  r.set("list", rt::list({Value(1), Value(), Value(), Value(), Value("text"), Value(), Value(2)}));
  r.set("rec", rt::record({{"x", Value(1)}}));
  r.set("bytes", Value(rt::make<rt::Bytes>(std::vector<uint8_t>{1, 2, 3})));
  r.set("status", Value(PxSaveStatus::error("oops")));
  r.set("cls", Value(&PxSave::staticClass()));
  auto pair = rt::make<LabelValuePair>();
  pair->create(std::string("L"), Value(1));
  r.set("obj", Value(pair));
}

std::string everyKindText() {
  return "o"
         "y1:nn" "y1:tt" "y1:ff" "y4:zeroz" "y3:inti42" "y3:negi-1" "y4:halfd0.5" "y5:wholei3" "y3:bigd1.5e+21"
         "y3:nank" "y3:infp" "y4:ninfm"
         "y4:texty5:a%20b" "y5:againR13"
         "y4:listai1u3R12ni2h"
         "y3:recoy1:xi1g"
         "y5:bytess4:AQID"
         "y6:statuswy23:pixie.util.PxSaveStatusy5:ERROR:1y4:oops"
         "y3:clsAy17:pixie.util.PxSave"
         "y3:objcy25:pixie.util.LabelValuePairy5:labely1:Ly5:valuei1g"
         "g";
}

constexpr size_t BLOB = 256 << 10;

void fillGeneration(PxSave& s, int gen) {
  s.data->set("gen", Value(gen));
  s.data->set("blob", Value(std::string(BLOB, char('a' + gen % 26))));
}

}  // namespace

// Entry points of the child processes, run only through runChild.
class SaveChild : public SaveTest {};

TEST_F(SaveChild, DISABLED_ReadBack) {
  // Classes and enums are found by name once their records exist.
  LabelValuePair::staticClass();
  PxSave::staticClass();
  PxSaveStatus::info();
  PxSave s;
  ASSERT_TRUE(s.bind(childArg()));
  ASSERT_FALSE(s.isEmpty());
  EXPECT_TRUE(s.data->get("n").isNull());
  EXPECT_TRUE(s.data->get("half").isFloat());
  EXPECT_TRUE(s.data->get("whole").isInt());
  EXPECT_TRUE(std::isnan(s.data->get("nan").asFloat()));
  EXPECT_EQ(s.data->get("again").toString(), "a b");
  EXPECT_TRUE(s.data->get("bytes").isBytes());
  EXPECT_TRUE(s.data->get("status").isEnum());
  EXPECT_TRUE(s.data->get("cls").isClass());
  ASSERT_NE(s.data->get("obj").objectAs<LabelValuePair>(), nullptr);
  // Written again, the data read back gives the very same text.
  EXPECT_EQ(rt::Serializer::run(Value(s.data)), everyKindText());
}

TEST_F(SaveTest, SaveFileTextOfEveryValueKind) {
  std::string name = unique("everykind");
  PxSave s;
  ASSERT_TRUE(s.bind(name));
  fillEveryKind(*s.data);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(readFile(PxSharedObject::getPath("", name)), everyKindText());
  EXPECT_EQ(runChild("ReadBack", name), 0);
}

TEST_F(SaveTest, VolumeAndMuteFile) {
  std::string name = unique("tray");
  PxSave s;
  ASSERT_TRUE(s.bind(name));
  s.data->set("volume", Value(0.5));
  s.data->set("mute", Value(false));
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(readFile(PxSharedObject::getPath("", name)), "oy6:volumed0.5y4:mutefg");

  PxSave fn;
  ASSERT_TRUE(fn.bind(unique("fn")));
  fn.data->set("f", Value(rt::fn([](rt::Args) { return Value(); })));
  EXPECT_FALSE(fn.flush());  // a function cannot be written: the save reports it
  EXPECT_EQ(fn.status->index, PxSaveStatus::ERROR);
}

// Whether a save file's text is the whole text of one generation (cheap enough
// to run on every read while a writer is busy).
bool wholeGeneration(const std::string& text) {
  std::string blobHead = "y4:bloby" + std::to_string(BLOB) + ":";
  size_t at = text.find(blobHead);
  if (text.rfind("oy3:gen", 0) != 0 || at == std::string::npos) return false;
  size_t body = at + blobHead.size();
  // The blob is one letter repeated; it may be 'g', the letter that also ends the record.
  return text.size() == body + BLOB + 1 && text.back() == 'g' &&
         text.find_first_not_of(text[body], body) >= body + BLOB;
}

TEST_F(SaveTest, KillDuringFlushLeavesAWholeSave) {
  std::string name = unique("killed");
  std::string file = PxSharedObject::getPath("", name);
  {
    // An old save is on disk before the first kill.
    PxSave first;
    ASSERT_TRUE(first.bind(name));
    fillGeneration(first, 0);
    ASSERT_TRUE(first.flush());
  }
  std::mt19937 rng(12345);
  int reads = 0;
  for (int round = 0; round < 30; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      PxSave s;
      if (!s.bind(name)) _exit(2);
      for (int gen = 1;; ++gen) {
        fillGeneration(s, gen);
        s.flush();
      }
    }
    // While the child flushes, every read sees a whole save or none.
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::microseconds(std::uniform_int_distribution<int>(5000, 200000)(rng));
    std::string partial;
    while (partial.empty() && std::chrono::steady_clock::now() < until) {
      std::string text = readFile(file);
      ++reads;
      if (!wholeGeneration(text)) partial = std::to_string(text.size()) + " bytes";
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(partial.empty()) << "a reader saw a partial save of " << partial;
    ASSERT_TRUE(fs::exists(file)) << "round " << round;
    Value v = PxSharedObject::codec.read(readFile(file));  // throws on a half-written file
    ASSERT_TRUE(v.isRecord());
    int gen = v.get("gen").toInt();
    ASSERT_EQ(v.get("blob").toString(), std::string(BLOB, char('a' + gen % 26))) << "round " << round;
  }
  EXPECT_GT(reads, 0);
}
