// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// What holds at compile time: the shape of the interface, constant
// expressions, numeric_limits, the standard concepts and which types convert.

#include <atomic>
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

#include "checked/integer.h"

namespace checked::testing {

// Declared only, for use in unevaluated operands.
Integer& Lvalue() noexcept;
const Integer& Left() noexcept;
const Integer& Right() noexcept;

namespace {

// The shape of the interface ----------------------------------------------

// A small value type: nothing throws.
static_assert(std::is_nothrow_copy_constructible_v<Integer>);
static_assert(std::is_nothrow_copy_assignable_v<Integer>);
static_assert(std::is_nothrow_destructible_v<Integer>);
static_assert(std::is_nothrow_default_constructible_v<Integer>);
static_assert(std::is_nothrow_constructible_v<Integer, long>);
static_assert(std::is_convertible_v<long, Integer>);

// Assignment and the compound assignments return the object itself.
static_assert(std::is_same_v<decltype(Lvalue() = Right()), Integer&>);
static_assert(std::is_same_v<decltype(Lvalue() += Right()), Integer&>);
static_assert(std::is_same_v<decltype(Lvalue() -= Right()), Integer&>);
static_assert(std::is_same_v<decltype(Lvalue() *= Right()), Integer&>);
static_assert(std::is_same_v<decltype(Lvalue() /= Right()), Integer&>);
static_assert(std::is_same_v<decltype(Lvalue() %= Right()), Integer&>);

// Increments and decrements return copies, the prefix forms included; the
// postfix forms take the int marker.
static_assert(std::is_same_v<decltype(++Lvalue()), Integer>);
static_assert(std::is_same_v<decltype(--Lvalue()), Integer>);
static_assert(std::is_same_v<decltype(Lvalue()++), Integer>);
static_assert(std::is_same_v<decltype(Lvalue()--), Integer>);
[[maybe_unused]] constexpr Integer (Integer::*kPostfixIncrement)(int) noexcept =
    &Integer::operator++;
[[maybe_unused]] constexpr Integer (Integer::*kPostfixDecrement)(int) noexcept =
    &Integer::operator--;

// Unary and binary arithmetic make new values.
static_assert(std::is_same_v<decltype(+Left()), Integer>);
static_assert(std::is_same_v<decltype(-Left()), Integer>);
static_assert(std::is_same_v<decltype(~Left()), Integer>);
static_assert(std::is_same_v<decltype(Left() + Right()), Integer>);
static_assert(std::is_same_v<decltype(Left() - Right()), Integer>);
static_assert(std::is_same_v<decltype(Left() * Right()), Integer>);
static_assert(std::is_same_v<decltype(Left() / Right()), Integer>);
static_assert(std::is_same_v<decltype(Left() % Right()), Integer>);

// Comparisons answer with bool, as does ||.
static_assert(std::is_same_v<decltype(Left() < Right()), bool>);
static_assert(std::is_same_v<decltype(Left() <= Right()), bool>);
static_assert(std::is_same_v<decltype(Left() > Right()), bool>);
static_assert(std::is_same_v<decltype(Left() >= Right()), bool>);
static_assert(std::is_same_v<decltype(Left() == Right()), bool>);
static_assert(std::is_same_v<decltype(Left() != Right()), bool>);
static_assert(std::is_same_v<decltype(Left() || Right()), bool>);

// Nothing throws.
static_assert(noexcept(Lvalue() += Right()));
static_assert(noexcept(Left() * Right()));
static_assert(noexcept(Lvalue()++));

// Numbers convert on either side of a binary operator.
static_assert(std::is_same_v<decltype(Left() + 1), Integer>);
static_assert(std::is_same_v<decltype(1 + Left()), Integer>);

// Constant expressions ----------------------------------------------------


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

// numeric_limits: those of std::int32_t, except where the range makes them
// differ: its ends, `digits` (the bits of the largest 2^n - 1 that fits),
// `digits10`, and neither wrapping (is_modulo) nor trapping (traps).
using Limits = std::numeric_limits<Integer>;
using Int32 = std::numeric_limits<std::int32_t>;
static_assert(Limits::is_specialized && Limits::is_signed == Int32::is_signed &&
              Limits::is_integer == Int32::is_integer &&
              Limits::is_exact == Int32::is_exact &&
              Limits::has_infinity == Int32::has_infinity &&
              Limits::has_quiet_NaN == Int32::has_quiet_NaN &&
              Limits::has_signaling_NaN == Int32::has_signaling_NaN &&
              Limits::has_denorm == Int32::has_denorm &&
              Limits::has_denorm_loss == Int32::has_denorm_loss &&
              Limits::round_style == Int32::round_style &&
              Limits::is_iec559 == Int32::is_iec559 &&
              Limits::is_bounded == Int32::is_bounded &&
              Limits::max_digits10 == Int32::max_digits10 &&
              Limits::radix == Int32::radix &&
              Limits::min_exponent == Int32::min_exponent &&
              Limits::min_exponent10 == Int32::min_exponent10 &&
              Limits::max_exponent == Int32::max_exponent &&
              Limits::max_exponent10 == Int32::max_exponent10 &&
              Limits::tinyness_before == Int32::tinyness_before);
static_assert(!Limits::is_modulo && !Limits::traps);
static_assert(Limits::min().value() == -1'000'000'000 &&
              Limits::lowest().value() == -1'000'000'000 &&
              Limits::max().value() == 1'000'000'000);
static_assert((std::int64_t{1} << Limits::digits) - 1 <= 1'000'000'000 &&
              (std::int64_t{1} << (Limits::digits + 1)) - 1 > 1'000'000'000);
static_assert(Limits::digits10 == 9);  // 10^9 fits, 10^10 does not.
static_assert(Limits::epsilon().value() == 0 &&
              Limits::quiet_NaN().value() == 0);

// The standard concepts generic code asks for.
static_assert(std::regular<Integer>);
static_assert(std::totally_ordered<Integer>);
static_assert(std::three_way_comparable<Integer, std::strong_ordering>);
static_assert(std::is_nothrow_invocable_r_v<std::size_t, std::hash<Integer>,
                                            const Integer&>);
static_assert(std::hash<Integer>{}(Integer(-5)) == hash_value(Integer(-5)));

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
#ifdef __SIZEOF_FLOAT128__
static_assert(!std::is_constructible_v<Integer, __float128>);
#endif
// Nor does a class that converts to a number.
static_assert(!std::is_constructible_v<Integer, std::atomic<int> >);
static_assert(!std::is_convertible_v<std::integral_constant<int, 5>, Integer>);
// Unlike one that converts to an Integer, or derives from it.
struct Holder {
  constexpr operator Integer() const { return {5}; }
};
struct Derived : Integer {};
static_assert(Integer(Holder()).value() == 5);
static_assert(std::is_convertible_v<Derived, Integer>);
// Such a class converts to Integer even where it also converts to a number,
// in direct and copy initialisation alike, by value or by reference.
struct Both {
  constexpr operator Integer() const { return {3}; }
  constexpr operator int() const { return 4; }
};
struct BothByReference {
  Integer held{5};
  constexpr operator const Integer&() const { return held; }
  constexpr operator long() const { return 6; }
};
struct DerivedNumber : Integer {
  constexpr operator int() const { return 7; }
};
constexpr Integer kCopied = Both();
static_assert(Integer(Both()).value() == 3 && kCopied.value() == 3);
constexpr Integer kCopiedReference = BothByReference();
static_assert(Integer(BothByReference()).value() == 5 &&
              kCopiedReference.value() == 5);
static_assert(Integer(DerivedNumber()).value() == 0);
static_assert(std::is_convertible_v<Both, Integer> &&
              std::is_convertible_v<BothByReference, Integer> &&
              std::is_convertible_v<DerivedNumber, Integer>);
// Clang's bit-precise integers are integers.
#ifdef __BITINT_MAXWIDTH__
__extension__ using Bit8 = unsigned _BitInt(8);
__extension__ using SignedBit40 = _BitInt(40);
static_assert(std::is_nothrow_convertible_v<Bit8, Integer> &&
              std::is_nothrow_convertible_v<SignedBit40, Integer>);
static_assert(Integer(static_cast<SignedBit40>(-1'000'000'000)).value() ==
              -1'000'000'000);

#endif
static_assert(!std::is_assignable_v<Integer&, double>);
template <typename T>
concept Addable = requires(Integer x, T t) {
  x + t;
};
static_assert(Addable<unsigned> && Addable<long long> && !Addable<double>);
#ifdef __BITINT_MAXWIDTH__
static_assert(Addable<SignedBit40> && Addable<Bit8>);
#endif

}  // namespace
}  // namespace checked::testing
