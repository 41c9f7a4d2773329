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
#include <locale>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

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
template <typename CharT>
class FixedBuffer : public std::basic_streambuf<CharT> {
 public:
  explicit FixedBuffer(const char* input) {
    std::size_t length = 0;
    while (length < kSize && input[length] != '\0') {
      storage_[length] = static_cast<CharT>(input[length]);
      ++length;
    }
    this->setg(storage_, storage_, storage_ + length);
    this->setp(output_, output_ + kSize);
  }

  // What was written, as narrow text.
  [[nodiscard]] std::string_view Written(char (&text)[1024]) const {
    const auto size = static_cast<std::size_t>(this->pptr() - this->pbase());
    for (std::size_t i = 0; i < size; ++i) {
      text[i] = static_cast<char>(output_[i]);
    }
    return {text, size};
  }

 private:
  static constexpr std::size_t kSize = 1024;
  CharT storage_[kSize]{};
  CharT output_[kSize]{};
};

// Groups digits by three, for a locale made before counting begins.
template <typename CharT>
class GroupsOfThree : public std::numpunct<CharT> {
 protected:
  CharT do_thousands_sep() const override { return CharT(','); }
  [[nodiscard]] std::string do_grouping() const override { return "\3"; }
};

// Writes negative Integers in every base, with every adjustment, showbase,
// uppercase, a width and a fill, to a stream under `locale`; counts the
// allocations made while they are written. The width leaves at most 4 fill
// characters, which libc++ pads from a string of its own, as for an int.
template <typename CharT>
int AllocationsWritingNegatives(const std::locale& locale,
                                std::string_view& written,
                                char (&text)[1024]) {
  FixedBuffer<CharT> buffer("");
  std::basic_ostream<CharT> out(&buffer);
  out.imbue(locale);
  out << 1234567 << -1234567 << 0x1234567;  // The locale's caches, made.
  out.fill(CharT('*'));
  const std::ios_base::fmtflags forms[] = {
      std::ios_base::dec,
      std::ios_base::hex,
      std::ios_base::oct,
      std::ios_base::hex | std::ios_base::showbase | std::ios_base::left,
      std::ios_base::hex | std::ios_base::showbase | std::ios_base::uppercase |
          std::ios_base::internal,
      std::ios_base::oct | std::ios_base::showbase | std::ios_base::right,
      std::ios_base::oct | std::ios_base::internal,
  };
  nan = false;
  allocations = 0;
  counting = true;
  for (const std::ios_base::fmtflags form : forms) {
    out.flags(form);
    out.width(12);
    out << Integer(-123'456'789) << CharT(' ');
  }
  counting = false;
  written = buffer.Written(text);
  return allocations;
}

TEST(AllocationTest, NoOperatorAllocates) {
  FixedBuffer<char> buffer("42 0x10 abc");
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
  allocations = 0;
  // 42 against 16: >, >=, != and || hold.
  EXPECT_EQ(std::count(std::begin(answers), std::end(answers), true), 4);
  EXPECT_TRUE(in.fail());
}

// Negative numbers in every base, under every adjustment, narrow and wide,
// under the classic locale and one that groups digits.
TEST(AllocationTest, NegativeNumbersInEveryBaseAllocateNothing) {
  const std::locale classic = std::locale::classic();
  const std::locale narrow(classic, new GroupsOfThree<char>);
  const std::locale grouping(narrow, new GroupsOfThree<wchar_t>);
  for (const std::locale* locale : {&classic, &grouping}) {
    SCOPED_TRACE(locale == &classic ? "classic" : "grouping");
    char text[1024];
    std::string_view written;
    EXPECT_EQ(AllocationsWritingNegatives<char>(*locale, written, text), 0);
    EXPECT_NE(written.find("-0x7"), std::string_view::npos) << written;
    EXPECT_EQ(AllocationsWritingNegatives<wchar_t>(*locale, written, text), 0);
    EXPECT_NE(written.find("-0X"), std::string_view::npos) << written;
  }
}

}  // namespace
}  // namespace checked::testing
