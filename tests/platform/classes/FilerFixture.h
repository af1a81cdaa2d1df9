#pragma once
// The fixture of the component streaming tests: the test classes registered, and none of their instances
// left behind by a test.
#include <gtest/gtest.h>

#include "FilerClasses.h"

namespace FilerTest {
class TFilerFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    RegisterFilerClasses();
    LiveBefore = Live;
  }
  void TearDown() override { EXPECT_EQ(Live, LiveBefore) << "objects left behind"; }
  int LiveBefore = 0;
};
}  // namespace FilerTest
