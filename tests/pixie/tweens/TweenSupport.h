// Shared fixture of the tween tests: a manager of its own per test, emptied
// afterwards together with the global one, and small helpers for options and
// callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Record.h"

namespace tweentest {

using pixie::PxTween;
using pixie::PxTweenManager;
using rt::Value;

// A callback taking the tween that runs `body`.
inline rt::Ref<rt::Function> callback(std::function<void(PxTween*)> body) {
  return rt::fn([body](rt::Args a) {
    body(a.empty() ? nullptr : a[0].objectAs<PxTween>());
    return Value();
  });
}

// A callback that appends `label` to `log`.
inline rt::Ref<rt::Function> logTo(std::vector<std::string>& log, std::string label) {
  return callback([&log, label](PxTween*) { log.push_back(label); });
}

// The message of the runtime error that `f` raises, or "" when it raises none.
inline std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Exception& e) {
    return e.message();
  }
  return "";
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { m = rt::make<PxTweenManager>(); }
  void TearDown() override {
    m->clear();
    m->destroy();
    if (PxTween::globalManager) PxTween::globalManager->clear();
  }
  void step(double dt, int times = 1) {
    for (int i = 0; i < times; ++i) m->update(dt);
  }
  bool listed(const rt::Ref<PxTween>& t) const {
    for (const auto& x : m->_tweens)
      if (x == t) return true;
    return false;
  }

  rt::Ref<PxTweenManager> m;
};

}  // namespace tweentest
