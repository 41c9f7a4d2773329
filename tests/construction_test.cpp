// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Construction and conversion, copying and assignment: the range rule on
// every way in, and the value carried over unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <sstream>
#include <thread>
#include <type_traits>
#include <vector>

#include "checked/integer.h"
#include "checked/text.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using ConstructionTest = IntegerTest;

#ifdef __SIZEOF_INT128__
__extension__ using Int128 = __int128;  // An extension, and as such fine.
#endif

// Clang's bit-precise integers, an extension in C++ that g++ 12 lacks.
#ifdef __BITINT_MAXWIDTH__
__extension__ using Bit1 = unsigned _BitInt(1);
__extension__ using SignedBit2 = _BitInt(2);
__extension__ using Bit8 = unsigned _BitInt(8);
__extension__ using Bit30 = unsigned _BitInt(30);
__extension__ using SignedBit37 = _BitInt(37);
#if __BITINT_MAXWIDTH__ >= 128
__extension__ using Bit128 = unsigned _BitInt(128);
__extension__ using SignedBit128 = _BitInt(128);
#endif
#endif

enum Wide : unsigned long long { kWide = 4'294'967'301ULL, kSmall = 7 };
enum Plain { kPlain = -3 };

// Each row builds an Integer from one value of one type. A constructor that
// saw the value only after a conversion to long or to 32 bits would keep the
// wrapped or truncated value given in the comment.
TEST_F(ConstructionTest, EveryIntegerTypeMeetsTheRangeRuleOnItsWholeValue) {
  struct Row {
    const char* what;
    Integer (*build)();
    Outcome expected;
  };
  const Row rows[] = {
      {"0", [] { return Integer(0); }, 0},
      {"default", [] { return Integer(); }, 0},
      {"1", [] { return Integer(1); }, 1},
      {"-4", [] { return Integer(-4); }, -4},
      {"1,000,000,000", [] { return Integer(1'000'000'000); }, 1'000'000'000},
      {"-1,000,000,000", [] { return Integer(-1'000'000'000); },
       -1'000'000'000},
      {"1,000,000,001", [] { return Integer(1'000'000'001); }, kNanResult},
      {"-1,000,000,001", [] { return Integer(-1'000'000'001); }, kNanResult},
      {"INT32_MAX", [] { return Integer(INT32_MAX); }, kNanResult},
      {"INT32_MIN", [] { return Integer(INT32_MIN); }, kNanResult},
      {"LONG_MAX", [] { return Integer(LONG_MAX); }, kNanResult},
      {"LONG_MIN", [] { return Integer(LONG_MIN); }, kNanResult},
      {"largest unsigned long long",  // -1
       [] { return Integer(ULLONG_MAX); }, kNanResult},
      {"std::size_t(-1)",  // -1
       [] { return Integer(static_cast<std::size_t>(-1)); }, kNanResult},
      {"unsigned 4,294,967,291",  // -5
       [] { return Integer(4'294'967'291U); }, kNanResult},
      {"5,000,000,000 as long long",  // 705,032,704
       [] { return Integer(5'000'000'000LL); }, kNanResult},
      {"-5,000,000,000 as long long",  // -705,032,704
       [] { return Integer(-5'000'000'000LL); }, kNanResult},
      {"2^32 + 5 as long long",  // 5
       [] { return Integer(4'294'967'301LL); }, kNanResult},
      {"-(2^32 - 1) as long long",  // 1
       [] { return Integer(-4'294'967'295LL); }, kNanResult},
      {"1,000,000,001 as unsigned long long",
       [] { return Integer(1'000'000'001ULL); }, kNanResult},
      {"1,000,000,000 as unsigned", [] { return Integer(1'000'000'000U); },
       1'000'000'000},
      {"-1,000,000,000 as long long", [] { return Integer(-1'000'000'000LL); },
       -1'000'000'000},
      {"1,000,000,000 as unsigned long",
       [] { return Integer(1'000'000'000UL); }, 1'000'000'000},
      {"-32,768 as short", [] { return Integer(SHRT_MIN); }, -32'768},
      {"65,535 as unsigned short", [] { return Integer(USHRT_MAX); }, 65'535},
      {"-128 as signed char",
       [] { return Integer(static_cast<signed char>(-128)); }, -128},
      {"255 as unsigned char",
       [] { return Integer(static_cast<unsigned char>(255)); }, 255},
      {"'a'", [] { return Integer('a'); }, 97},
      {"U'\\U0010FFFF'", [] { return Integer(U'\U0010FFFF'); }, 0x10FFFF},
      {"true", [] { return Integer(true); }, 1},
      {"2^32 + 5 as an unsigned long long enumerator",  // 5
       [] { return Integer(kWide); }, kNanResult},
      {"7 as an unsigned long long enumerator", [] { return Integer(kSmall); },
       7},
      {"-3 as an int enumerator", [] { return Integer(kPlain); }, -3},
#ifdef __SIZEOF_INT128__
      {"2^64 as __int128",  // 0
       [] { return Integer(static_cast<Int128>(1) << 64); }, kNanResult},
#endif
#ifdef __BITINT_MAXWIDTH__
      {"1 as unsigned _BitInt(1)", [] { return Integer(Bit1{1}); }, 1},
      {"-2 as _BitInt(2)",
       [] { return Integer(static_cast<SignedBit2>(-2)); }, -2},
      {"255 as unsigned _BitInt(8)",
       [] { return Integer(static_cast<Bit8>(255)); }, 255},
      {"1,000,000,000 as unsigned _BitInt(30)",
       [] { return Integer(static_cast<Bit30>(1'000'000'000)); },
       1'000'000'000},
      {"2^30 - 1 as unsigned _BitInt(30)",
       [] { return Integer(static_cast<Bit30>(~Bit30{0})); }, kNanResult},
      {"-1,000,000,000 as _BitInt(37)",
       [] { return Integer(static_cast<SignedBit37>(-1'000'000'000)); },
       -1'000'000'000},
      {"1,000,000,001 as _BitInt(37)",
       [] { return Integer(static_cast<SignedBit37>(1'000'000'001)); },
       kNanResult},
      {"-(2^32 - 3) as _BitInt(37)",  // 3
       [] { return Integer(static_cast<SignedBit37>(-4'294'967'293LL)); },
       kNanResult},
#if __BITINT_MAXWIDTH__ >= 128
      {"2^64 + 5 as unsigned _BitInt(128)",  // 5
       [] { return Integer((static_cast<Bit128>(1) << 64) + 5); },
       kNanResult},
      {"-(2^100) as _BitInt(128)",  // 0
       [] { return Integer(-(static_cast<SignedBit128>(1) << 100)); },
       kNanResult},
      {"-7 as _BitInt(128)",
       [] { return Integer(static_cast<SignedBit128>(-7)); }, -7},
#endif
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nan = false;
    ExpectOutcome(row.build(), row.expected);
  }
}

TEST_F(ConstructionTest, ConstructionLeavesARaisedFlagRaised) {
  nan = true;
  EXPECT_EQ(Integer().value(), 0);
  EXPECT_EQ(Integer(5).value(), 5);
  EXPECT_TRUE(nan);
}

TEST_F(ConstructionTest, NumbersOfAnyTypeConvertAsOperands) {
  const Integer x(7);
  ExpectOutcome(x + 3U, 10);
  ExpectOutcome(3 + x, 10);
  ExpectOutcome(x * static_cast<short>(-2), -14);
  // An operand out of range enters as a NaN result, 1 with the flag raised.
  const Integer sum = x + 5'000'000'000LL;
  EXPECT_EQ(sum.value(), 8);
  EXPECT_EQ(Print(sum), "NAN");
  const Integer difference = x - ULLONG_MAX;  // Not 7 - (-1).
  EXPECT_EQ(difference.value(), 6);
  EXPECT_EQ(Print(difference), "NAN");
}

#ifdef __BITINT_MAXWIDTH__
TEST_F(ConstructionTest, BitPreciseIntegersConvertAsOperands) {
  const Integer x(7);
  ExpectOutcome(x + static_cast<SignedBit37>(-10), -3);
  ExpectOutcome(x * static_cast<Bit8>(3), 21);
  // 2^32 enters as a NaN result, 1 with the flag raised, not as 0.
  const Integer difference = x - static_cast<SignedBit37>(4'294'967'296LL);
  EXPECT_EQ(difference.value(), 6);
  EXPECT_EQ(Print(difference), "NAN");
}
#endif

// A class that converts to Integer and to a number converts to Integer, in
// copy and direct initialisation alike, whichever way it spells the
// conversion; so does one derived from Integer that converts to a number.
struct ByValue {
  operator Integer() const { return {3}; }
  operator int() const { return 4; }
};
struct ByReference {
  Integer held{5};
  operator const Integer&() const { return held; }
  operator long long() const { return 6; }
};
struct NotConst {
  operator Integer() { return {7}; }
  operator unsigned() { return 8; }
};
struct DerivedNumber : Integer {
  DerivedNumber() : Integer(9) {}
  operator int() const { return 10; }
};

TEST_F(ConstructionTest, AClassThatConvertsToIntegerConvertsThatWay) {
  const ByValue by_value;
  const ByReference by_reference;
  NotConst not_const;
  const DerivedNumber derived;
  const Integer copied[] = {by_value,   by_reference,   not_const,
                            derived,    ByValue(),      ByReference(),
                            NotConst(), DerivedNumber()};
  const Integer direct[] = {Integer(by_value),   Integer(by_reference),
                            Integer(not_const),  Integer(derived),
                            Integer(ByValue()),  Integer(ByReference()),
                            Integer(NotConst()), Integer(DerivedNumber())};
  const Integer braced[] = {Integer{by_value},   Integer{by_reference},
                            Integer{not_const},  Integer{derived},
                            Integer{ByValue()},  Integer{ByReference()},
                            Integer{NotConst()}, Integer{DerivedNumber()}};
  const std::int32_t expected[] = {3, 5, 7, 9, 3, 5, 7, 9};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(::testing::Message() << "case " << i);
    EXPECT_EQ(copied[i].value(), expected[i]);
    EXPECT_EQ(direct[i].value(), expected[i]);
    EXPECT_EQ(braced[i].value(), expected[i]);
  }
  Integer assigned;
  assigned = by_reference;
  EXPECT_EQ(assigned.value(), 5);
  EXPECT_EQ((Integer(1) + by_value).value(), 4);
  EXPECT_FALSE(nan);
}

// Copies and assignments carry the value, a NaN result's 1 included, and
// never touch the flag, whichever way it stands.
TEST_F(ConstructionTest, CopyingAndAssigningCarryTheValueAndLeaveTheFlag) {
  const Integer failed(2'000'000'000);
  ASSERT_TRUE(nan);
  nan = false;
  // The copy is under test.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const Integer copy(failed);
  Integer assigned(5);
  assigned = failed;
  EXPECT_EQ(copy.value(), 1);
  EXPECT_EQ(assigned.value(), 1);
  EXPECT_FALSE(nan);

  nan = true;
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const Integer twelve_copy(Integer(12));
  assigned = twelve_copy;
  { [[maybe_unused]] const Integer destroyed(5); }
  EXPECT_EQ(assigned.value(), 12);
  EXPECT_TRUE(nan);
}

// Every constructor fills the 4 unused bytes, so that no byte of an Integer
// is indeterminate: the bulk kernels load whole Integers. Each row builds one
// into storage first filled with a pattern that no constructor writes.
TEST_F(ConstructionTest, EveryConstructorFillsTheUnusedBytes) {
  using Build = Integer* (*)(void* where, const Integer& seven,
                             const ByReference& by_reference);
  struct Row {
    const char* what;
    Build build;
  };
  const Row rows[] = {
      {"default", [](void* where, const Integer&,
                     const ByReference&) { return new (where) Integer; }},
      {"long", [](void* where, const Integer&,
                  const ByReference&) { return new (where) Integer(12L); }},
      {"other integer type",
       [](void* where, const Integer&, const ByReference&) {
         return new (where) Integer(static_cast<unsigned char>(200));
       }},
      {"NaN result",
       [](void* where, const Integer&, const ByReference&) {
         return new (where) Integer(5'000'000'000LL);
       }},
      {"copy", [](void* where, const Integer& seven,
                  const ByReference&) { return new (where) Integer(seven); }},
      {"operator result",
       [](void* where, const Integer& seven, const ByReference&) {
         return new (where) Integer(seven * seven + seven);
       }},
      {"class",
       [](void* where, const Integer&, const ByReference& by_reference) {
         return new (where) Integer(by_reference);
       }},
  };
  const Integer seven(7);
  const ByReference by_reference;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    alignas(Integer) unsigned char storage[sizeof(Integer)];
    std::fill(std::begin(storage), std::end(storage), 0xA5);
    Integer* const built = row.build(storage, seven, by_reference);
    *built = Integer(3);  // Assignment carries the value and the zeros.
    for (std::size_t i = sizeof(std::int32_t); i < sizeof(Integer); ++i) {
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
      EXPECT_EQ(reinterpret_cast<const unsigned char*>(built)[i], 0) << i;
    }
    EXPECT_EQ(built->value(), 3);
    built->~Integer();
  }
  nan = false;
}

// Copies are the bytes' copies, so the standard library treats an Integer as
// it treats an int: atomics, bit_cast, memcpy, relocation by memmove.
static_assert(std::is_trivially_copyable_v<Integer>);
static_assert(std::is_trivially_copy_constructible_v<Integer> &&
              std::is_trivially_move_constructible_v<Integer> &&
              std::is_trivially_copy_assignable_v<Integer> &&
              std::is_trivially_move_assignable_v<Integer> &&
              std::is_trivially_destructible_v<Integer>);
static_assert(std::is_nothrow_copy_constructible_v<Integer> &&
              std::is_nothrow_copy_assignable_v<Integer>);
// No padding: every byte belongs to a member, so zeros in the unused ones
// make one byte pattern per value.
static_assert(std::has_unique_object_representations_v<Integer>);
// Where 8-byte atomics are lock-free (x86, x86-64, ARMv7, AArch64), so is
// std::atomic<Integer>.
#if defined(__GCC_ATOMIC_LLONG_LOCK_FREE) && __GCC_ATOMIC_LLONG_LOCK_FREE == 2
static_assert(sizeof(Integer) == sizeof(long long));
static_assert(std::atomic<Integer>::is_always_lock_free);
#endif

// The bytes std::bit_cast sees: the value, then the 4 unused bytes, zeros.
struct Bytes {
  std::int32_t value;
  std::array<unsigned char, 4> unused;
};
static_assert(sizeof(Bytes) == sizeof(Integer));
constexpr Bytes kNegative = std::bit_cast<Bytes>(Integer(-7));
static_assert(kNegative.value == -7 &&
              kNegative.unused == std::array<unsigned char, 4>{});
static_assert(std::bit_cast<Integer>(Bytes{123, {}}) == Integer(123));
static_assert(std::bit_cast<Integer>(std::bit_cast<Bytes>(Integer(-1'000'000'000))) ==
              Integer(-1'000'000'000));

// Four threads each add 1 to one atomic Integer 25,000 times by
// compare-exchange, which compares bytes; a final compare-exchange against a
// freshly built 100,000 succeeds only if the sums' bytes are its bytes.
TEST_F(ConstructionTest, AnAtomicIntegerCountsByCompareExchange) {
  constexpr int kThreads = 4;
  constexpr int kSteps = 25'000;
  std::atomic<Integer> counter(Integer(0));
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&counter] {
      for (int i = 0; i < kSteps; ++i) {
        Integer seen = counter.load(std::memory_order_relaxed);
        while (!counter.compare_exchange_weak(seen, seen + 1)) {
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  Integer expected(kThreads * kSteps);
  EXPECT_TRUE(counter.compare_exchange_strong(expected, Integer(-1)));
  EXPECT_EQ(counter.load().value(), -1);
#if defined(__cpp_lib_atomic_ref)
  // An Integer aligned as std::atomic_ref asks works through one too.
  alignas(std::atomic_ref<Integer>::required_alignment) Integer plain(5);
  const std::atomic_ref<Integer> reference(plain);
  Integer five(5);
  EXPECT_TRUE(reference.compare_exchange_strong(five, Integer(6)));
  EXPECT_EQ(plain.value(), 6);
#endif
  EXPECT_FALSE(nan);
}

// Equal values are equal byte for byte, however they were made: by a
// constructor, an operator, reading, or assigning, into an object whose
// bytes were scribbled over first. A NaN result is the bytes of 1.
TEST_F(ConstructionTest, EqualValuesAreEqualByteForByte) {
  struct Row {
    const char* what;
    void (*make)(Integer& target);
    std::int32_t expected;
  };
  const Row rows[] = {
      {"long", [](Integer& target) { target = Integer(6L); }, 6},
      {"unsigned char",
       [](Integer& target) {
         target = Integer(static_cast<unsigned char>(6));
       },
       6},
      {"copy",
       [](Integer& target) {
         const Integer six(6);
         const Integer copy(six);  // NOLINT(performance-unnecessary-copy-initialization)
         target = copy;
       },
       6},
      {"2 * 3", [](Integer& target) { target = Integer(2) * Integer(3); }, 6},
      {"3 + 3", [](Integer& target) { target = Integer(3) + 3; }, 6},
      {"9 - 3", [](Integer& target) { target = Integer(9) - 3; }, 6},
      {"12 / 2", [](Integer& target) { target = Integer(12) / 2; }, 6},
      {"20 % 7", [](Integer& target) { target = Integer(20) % 7; }, 6},
      {"-(-6)", [](Integer& target) { target = -Integer(-6); }, 6},
      {"~(-6)", [](Integer& target) { target = ~Integer(-6); }, 6},
      {"+6", [](Integer& target) { target = +Integer(6); }, 6},
      {"++5",
       [](Integer& target) {
         Integer five(5);
         target = ++five;
       },
       6},
      {"6++",
       [](Integer& target) {
         Integer six(6);
         target = six++;
       },
       6},
      {"*=",
       [](Integer& target) {
         target = Integer(2);
         target *= 3;
       },
       6},
      {"operator>>",
       [](Integer& target) {
         std::istringstream in("6");
         in >> target;
       },
       6},
      {"from_chars",
       [](Integer& target) {
         const char text[] = "0x6";
         from_chars(std::begin(text), std::end(text) - 1, target);
       },
       6},
      {"from_chars in base 2",
       [](Integer& target) {
         const char text[] = "110";
         from_chars(std::begin(text), std::end(text) - 1, target, 2);
       },
       6},
      {"NaN result of construction",
       [](Integer& target) { target = Integer(5'000'000'000LL); }, 1},
      {"NaN result of division",
       [](Integer& target) { target = Integer(7) / 0; }, 1},
      {"NaN result of operator>>",
       [](Integer& target) {
         std::istringstream in("-99999999999");
         in >> target;
       },
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Integer target;
    std::array<unsigned char, sizeof(Integer)> scribble{};
    scribble.fill(0xA5);
    std::memcpy(&target, scribble.data(), sizeof target);
    row.make(target);
    const Integer fresh(row.expected);
    EXPECT_EQ(target.value(), row.expected);
    EXPECT_EQ(std::memcmp(&target, &fresh, sizeof(Integer)), 0);
    nan = false;
  }
}

// Conversions out: explicit to every type that holds every value, refused
// to the rest, implicit to none.
template <typename... T>
constexpr bool kAllConstructible =
    (std::is_nothrow_constructible_v<T, Integer> && ...);
static_assert(kAllConstructible<long, long long, std::int32_t, std::int64_t,
                                float, double, long double>);
static_assert(std::is_constructible_v<int, Integer> == (INT_MAX >= 1'000'000'000));
#ifdef __SIZEOF_INT128__
static_assert(std::is_constructible_v<Int128, Integer>);
#endif
#ifdef __BITINT_MAXWIDTH__
__extension__ using SignedBit31 = _BitInt(31);
__extension__ using SignedBit30 = _BitInt(30);
static_assert(std::is_constructible_v<SignedBit31, Integer> &&
              std::is_constructible_v<SignedBit37, Integer> &&
              !std::is_constructible_v<SignedBit30, Integer> &&
              !std::is_constructible_v<Bit30, Integer>);
#endif
template <typename... T>
constexpr bool kNoneConstructible = (!std::is_constructible_v<T, Integer> && ...);
static_assert(kNoneConstructible<bool, short, signed char, unsigned char,
                                 unsigned, unsigned long, unsigned long long,
                                 std::uint32_t, std::size_t, char, wchar_t,
                                 char8_t, char16_t, char32_t>);
template <typename... T>
constexpr bool kNoneConvertible = (!std::is_convertible_v<Integer, T> && ...);
static_assert(kNoneConvertible<bool, short, int, long, long long, unsigned,
                               unsigned long long, char, float, double,
                               long double>);
static_assert(static_cast<long>(Integer(-5)) == -5L &&
              static_cast<double>(Integer(1'000'000'000)) == 1e9);

// Each conversion gives what the same conversion of the std::int32_t held
// gives, float's rounding included, and never touches the flag; a NaN result
// converts as its 1.
template <typename T>
void ExpectConversions(const char* type) {
  SCOPED_TRACE(type);
  const std::int32_t values[] = {0,           1,          -1,
                                 16'777'217,  -123'456'789, 999'999'999,
                                 1'000'000'000, -1'000'000'000};
  for (const bool raised : {false, true}) {
    for (const std::int32_t value : values) {
      SCOPED_TRACE(::testing::Message()
                   << value << (raised ? ", flag raised" : ""));
      const Integer held(value);
      nan = raised;
      EXPECT_TRUE(static_cast<T>(held) == static_cast<T>(value));
      EXPECT_EQ(nan, raised);
    }
  }
  const Integer failed(5'000'000'000LL);
  EXPECT_TRUE(static_cast<T>(failed) == T{1});
  EXPECT_TRUE(nan);
  nan = false;
}

TEST_F(ConstructionTest, ConversionsOutGiveTheValueHeld) {
  if constexpr (INT_MAX >= 1'000'000'000) {
    ExpectConversions<int>("int");
  }
  ExpectConversions<long>("long");
  ExpectConversions<long long>("long long");
#ifdef __SIZEOF_INT128__
  ExpectConversions<Int128>("__int128");
#endif
#ifdef __BITINT_MAXWIDTH__
  ExpectConversions<SignedBit31>("_BitInt(31)");
#endif
  ExpectConversions<float>("float");
  ExpectConversions<double>("double");
  ExpectConversions<long double>("long double");
  // float rounds to nearest, as from an int: 2^24 + 1 has no float.
  EXPECT_EQ(static_cast<float>(Integer(16'777'217)), 16'777'216.0F);
  EXPECT_EQ(static_cast<float>(Integer(999'999'999)), 1e9F);
  EXPECT_EQ(static_cast<double>(Integer(999'999'999)), 999'999'999.0);
  EXPECT_EQ(static_cast<long double>(Integer(-123'456'789)), -123'456'789.0L);
}

TEST_F(ConstructionTest, AssigningANumberAppliesTheRangeRuleFirst) {
  Integer x(7);
  x = 1'000'000'001;
  ExpectOutcome(x, kNanResult);
  x = 5'000'000'000LL;
  ExpectOutcome(x, kNanResult);
  x = 12;
  x += static_cast<unsigned char>(200);
  ExpectOutcome(x, 212);
}

TEST_F(ConstructionTest, AssignmentReturnsTheObjectAssignedTo) {
  Integer x;
  Integer y;
  (y = x = Integer(9)) = Integer(3);
  EXPECT_EQ(x.value(), 9);
  EXPECT_EQ(y.value(), 3);

  Integer self(6);
  const Integer& alias = self;
  self = alias;
  EXPECT_EQ(self.value(), 6);
}

}  // namespace
}  // namespace checked::testing
