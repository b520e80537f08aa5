// The pending chart events: moved earlier and sorted once, due in time order,
// removed once fired wherever they moved, a burst taken at once, entries that are no event dropped,
// each name announced once, and a script's early-trigger answer read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "source/states/ChartEventRunner.h"

using game::ChartEventRunner;
using game::EventNoteRecord;
using rt::Value;

namespace {

rt::Ref<EventNoteRecord> event(double time, const std::string& name) {
  return rt::make<EventNoteRecord>(time, name, Value(), Value());
}

int32_t byTime(const Value& a, const Value& b) {
  auto t = [](const Value& v) { return v.objectAs<EventNoteRecord>() ? v.objectAs<EventNoteRecord>()->strumTime : 0; };
  return t(a) < t(b) ? -1 : t(a) > t(b) ? 1 : 0;
}

std::vector<std::string> names(const rt::Array& list) {
  std::vector<std::string> out;
  for (const Value& v : list.items)
    if (auto* e = v.objectAs<EventNoteRecord>()) out.push_back(e->event);
  return out;
}

}  // namespace

TEST(ChartEventRunner, EarlyTriggersMoveEventsBeforeTheSortOnlyWhenThereAreTwo) {
  ChartEventRunner runner;
  auto pending = rt::make<rt::Array>();
  pending->push(Value(event(1000, "Hey!")));
  pending->push(Value(event(1200, "Kill Henchmen")));
  pending->push(Value(event(1000, "Tie")));
  runner.schedule(*pending, [](EventNoteRecord& e) { return e.event == "Kill Henchmen" ? 280.0 : 0.0; }, &byTime);
  EXPECT_EQ(names(*pending), (std::vector<std::string>{"Kill Henchmen", "Hey!", "Tie"}));  // ties keep their order
  EXPECT_DOUBLE_EQ(pending->items[0].objectAs<EventNoteRecord>()->strumTime, 920);

  auto one = rt::make<rt::Array>();
  one->push(Value(event(1000, "Solo")));
  runner.schedule(*one, [](EventNoteRecord&) { return 500.0; }, &byTime);
  EXPECT_DOUBLE_EQ(one->items[0].objectAs<EventNoteRecord>()->strumTime, 1000);
}

TEST(ChartEventRunner, DueInTimeOrderDroppingWhatIsNoEvent) {
  ChartEventRunner runner;
  auto pending = rt::make<rt::Array>();
  pending->push(Value("a script's text"));
  pending->push(Value(event(500, "first")));
  pending->push(Value());
  pending->push(Value(event(900, "second")));
  EXPECT_FALSE(runner.due(*pending, 499));
  EXPECT_EQ(pending->size(), 3u);  // the text went, the event waits
  rt::Ref<EventNoteRecord> first = runner.due(*pending, 500);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->event, "first");
  EXPECT_EQ(pending->size(), 3u);  // pending until fired
  // A script moved it while it fired: it still goes.
  std::swap(pending->items[0], pending->items[2]);
  runner.fired(*pending, first.get());
  EXPECT_EQ(names(*pending), (std::vector<std::string>{"second"}));
  rt::Ref<EventNoteRecord> second = runner.due(*pending, 2000);
  ASSERT_TRUE(second);
  runner.fired(*pending, second.get());
  runner.fired(*pending, second.get());  // twice: nothing more to take
  EXPECT_EQ(pending->size(), 1u);
  EXPECT_FALSE(runner.due(*pending, 5000));  // what is left is no event: dropped
  EXPECT_EQ(pending->size(), 0u);
}

// Many events due at once leave the list together, in order, with what is no
// event dropped; fewer are left to fire one by one.
TEST(ChartEventRunner, ABurstOfDueEventsLeavesTheListInOneCut) {
  ChartEventRunner runner;
  for (size_t due : {ChartEventRunner::kBurst - 1, ChartEventRunner::kBurst, size_t(200000)}) {
    auto pending = rt::make<rt::Array>();
    pending->push(Value("a script's text"));
    for (size_t i = 0; i < due; ++i) {
      pending->push(Value(event(1000, std::to_string(i))));
      if (i == 3) pending->push(Value());
    }
    pending->push(Value(event(1001, "later")));
    std::vector<rt::Ref<EventNoteRecord>> burst = runner.takeBurst(*pending, 1000);
    if (due < ChartEventRunner::kBurst) {
      EXPECT_TRUE(burst.empty());
      EXPECT_EQ(pending->size(), due + 2) << "only the text ahead went";
      continue;
    }
    ASSERT_EQ(burst.size(), due);
    for (size_t i = 0; i < due; i += 997) EXPECT_EQ(burst[i]->event, std::to_string(i));
    EXPECT_EQ(names(*pending), (std::vector<std::string>{"later"}));
  }
}

TEST(ChartEventRunner, NamesAnnouncedOnceAndScriptAnswersRead) {
  ChartEventRunner runner;
  auto seen = rt::make<rt::Array>();
  EXPECT_TRUE(runner.firstOfName(seen.get(), "Hey!"));
  EXPECT_FALSE(runner.firstOfName(seen.get(), "Hey!"));
  EXPECT_TRUE(runner.firstOfName(seen.get(), "Play Sound"));
  EXPECT_EQ(seen->size(), 2u);
  EXPECT_TRUE(runner.firstOfName(nullptr, "Hey!"));  // after the scripts started, every push is announced

  struct Case {
    Value answer;
    double ms;
  };
  const std::vector<Case> cases = {{Value(), 0},         {Value(120), 120},          {Value(-40.5), -40.5},
                                   {Value("250"), 250},   {Value("soon"), 0},        {Value(0), 0},
                                   {Value(true), 0},      {Value(std::nan("")), 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ChartEventRunner::scriptEarlyTrigger(c.answer), c.ms) << c.answer.toString();
}
