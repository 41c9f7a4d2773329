// What holds at compile time: constant expressions, numeric_limits, the
// standard concepts and which types convert.

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>

#include "integer/INTEGER.h"

namespace checked::testing {
namespace {

// Every operation works in a constant expression while it succeeds.
constexpr Integer kFive(5);
constexpr Integer kDefault;
static_assert(kFive.value() == 5 && kDefault.value() == 0);
static_assert(Integer(kFive).value() == 5);
static_assert((kFive + Integer(1'000'000'000 - 5)).value() == 1'000'000'000);
static_assert((kFive - Integer(7)).value() == -2);
static_assert((Integer(10'000) * Integer(-10'000)).value() == -100'000'000);
static_assert((Integer(-9'999) * Integer(10'001)).value() == -99'999'999);
static_assert((Integer(-7) / Integer(2)).value() == -3);
static_assert((Integer(-7) % Integer(2)).value() == -1);
static_assert((-kFive).value() == -5 && (+kFive).value() == 5);
static_assert((~Integer(100'000'000)).value() == -100'000'000);

// The mutating operators, each on a local copy.
template <typename Operation>
constexpr std::int32_t After(long start, Operation operation) {
  Integer object(start);
  operation(object);
  return object.value();
}
static_assert(After(999'999'999, [](Integer& a) { a += 1; }) == 1'000'000'000);
static_assert(After(0, [](Integer& a) { a -= 1'000'000'000; }) ==
              -1'000'000'000);
static_assert(After(65'536, [](Integer& a) { a *= 1'525; }) == 99'942'400);
static_assert(After(200'000'001, [](Integer& a) { a /= 2; }) == 100'000'000);
static_assert(After(500'000'000, [](Integer& a) { a %= 700'000'000; }) ==
              500'000'000);
static_assert(After(99'999'999, [](Integer& a) { ++a; }) == 100'000'000);
static_assert(After(-99'999'999, [](Integer& a) { a--; }) == -100'000'000);
static_assert(After(4, [](Integer& a) { a = Integer(-8); }) == -8);

// Comparisons, the three-way one included.
static_assert(Integer(-1) < Integer(0) && Integer(7) <= Integer(7));
static_assert(Integer(1) > Integer(0) && Integer(7) >= Integer(7));
static_assert(Integer(3) == Integer(3) && Integer(3) != Integer(4));
static_assert(!(Integer(0) || Integer(0)) && (Integer(0) || Integer(-1)));
static_assert((Integer(-65'536) <=> Integer(-65'535)) ==
              std::strong_ordering::less);
static_assert((Integer(4) <=> 4) == std::strong_ordering::equal);

// numeric_limits: a bounded, exact, signed integer type with no NaN value.
using Limits = std::numeric_limits<Integer>;
static_assert(Limits::is_specialized && Limits::is_signed &&
              Limits::is_integer && Limits::is_exact && Limits::is_bounded);
static_assert(!Limits::is_modulo && !Limits::is_iec559 && !Limits::traps);
static_assert(!Limits::has_infinity && !Limits::has_quiet_NaN &&
              !Limits::has_signaling_NaN);
static_assert(Limits::min().value() == -1'000'000'000);
static_assert(Limits::lowest().value() == -1'000'000'000);
static_assert(Limits::max().value() == 1'000'000'000);
static_assert(Limits::radix == 2 && Limits::digits == 29 &&
              Limits::digits10 == 9);
// digits: the bits of the largest 2^n - 1 that fits.
static_assert((std::int64_t{1} << Limits::digits) - 1 <= 1'000'000'000 &&
              (std::int64_t{1} << (Limits::digits + 1)) - 1 > 1'000'000'000);

// The standard concepts generic code asks for.
static_assert(std::regular<Integer>);
static_assert(std::totally_ordered<Integer>);
static_assert(std::three_way_comparable<Integer, std::strong_ordering>);
static_assert(std::is_nothrow_invocable_r_v<std::size_t, std::hash<Integer>,
                                            const Integer&>);

// Every integer type converts implicitly; floating point does not convert at
// all, neither as an argument nor as an operand.
static_assert(std::is_nothrow_convertible_v<int, Integer>);
static_assert(std::is_nothrow_convertible_v<long, Integer>);
static_assert(std::is_nothrow_convertible_v<unsigned long long, Integer>);
static_assert(std::is_nothrow_convertible_v<signed char, Integer>);
static_assert(std::is_nothrow_convertible_v<char, Integer>);
static_assert(std::is_nothrow_convertible_v<char8_t, Integer>);
static_assert(std::is_nothrow_convertible_v<bool, Integer>);
enum class Scoped { kOne = 1 };
static_assert(!std::is_constructible_v<Integer, Scoped>);
static_assert(!std::is_constructible_v<Integer, float>);
static_assert(!std::is_constructible_v<Integer, double>);
static_assert(!std::is_constructible_v<Integer, long double>);
static_assert(!std::is_assignable_v<Integer&, double>);
template <typename T>
concept Addable = requires(Integer x, T t) {
  x + t;
};
static_assert(Addable<unsigned> && Addable<long long> && !Addable<double>);

}  // namespace
}  // namespace checked::testing
