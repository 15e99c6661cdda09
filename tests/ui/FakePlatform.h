// A whole platform for tests of the text screens: the test machine on a
// text screen, with its scripted keyboard and quiet services for the rest.
#pragma once

#include "tests/support/TestMachine.h"

namespace kelvors::testing {

struct FakePlatform : TestMachine {
  FakePlatform() : TestMachine({.mode = VideoMode::Text}) {}
};

}  // namespace kelvors::testing
