// The flag lives in its own namespace, so the header sits beside the C
// library's global `double nan(const char*)` that <cmath> and GoogleMock
// bring in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "integer/INTEGER.h"

namespace {

TEST(CmathCoexistenceTest, BothNansAreUsable) {
  checked::nan = false;
  const checked::Integer failed(2'000'000'000);
  EXPECT_TRUE(checked::nan);
  EXPECT_TRUE(std::isnan(::nan("")));
  EXPECT_TRUE(std::isnan(std::nan("")));
  EXPECT_THAT(failed.value(), ::testing::Eq(1));
}

}  // namespace
