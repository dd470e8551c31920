// A failed allocation ends the process at once with one line naming the size, never with code 101.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <vector>

namespace {

TEST(AllocationFailureDeathTest, WritesTheSizeAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::size_t huge = std::size_t{1} << 60;
  EXPECT_EXIT(
      {
        std::vector<char> block;
        block.reserve(huge);
      },
      ::testing::KilledBySignal(SIGABRT), "memory allocation of 1152921504606846976 bytes failed");
}

}  // namespace
