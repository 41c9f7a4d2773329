// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// No operation of Integer touches the heap. This binary replaces the global
// allocation functions to count calls while the operators run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <istream>
#include <iterator>
#include <new>
#include <ostream>
#include <streambuf>

#include "checked/integer.h"

namespace {

bool counting = false;
int allocations = 0;

}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc): the allocator itself.
void* operator new(std::size_t size) {
  if (counting) {
    ++allocations;
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept {
  std::free(block);
}
// NOLINTEND(cppcoreguidelines-no-malloc)

namespace checked::testing {
namespace {

// A stream buffer over a fixed array, so that the streams themselves need no
// heap either.
class FixedBuffer : public std::streambuf {
 public:
  explicit FixedBuffer(const char* input) {
    std::size_t length = 0;
    while (length < sizeof storage_ && input[length] != '\0') {
      storage_[length] = input[length];
      ++length;
    }
    setg(storage_, storage_, storage_ + length);
    setp(output_, output_ + sizeof output_);
  }

 private:
  char storage_[64]{};
  char output_[64]{};
};

TEST(AllocationTest, NoOperatorAllocates) {
  FixedBuffer buffer("42 0x10 abc");
  std::istream in(&buffer);
  std::ostream out(&buffer);

  counting = true;
  Integer x;
  Integer y(4);
  Integer result(y);
  Integer failed(2'000'000'000);
  result = x;
  in >> x >> y;
  out << x << failed;
  result += y;
  result -= y;
  result *= y;
  result /= y;
  result %= y;
  result = x + y;
  result = x - y;
  result = x * y;
  result = x / y;
  result = x % y;
  result = x / Integer(0);
  result = -x;
  result = +x;
  result = ~x;
  ++x;
  --x;
  result = x++;
  result = x--;
  const bool answers[] = {x<y, x <= y, x> y, x >= y, x == y, x != y, x || y};
  in >> x;  // Fails on "abc".
  counting = false;

  EXPECT_EQ(allocations, 0);
  // 42 against 16: >, >=, != and || hold.
  EXPECT_EQ(std::count(std::begin(answers), std::end(answers), true), 4);
  EXPECT_TRUE(in.fail());
}

}  // namespace
}  // namespace checked::testing
