// The shape of the interface: what each operator takes and returns.

#include <type_traits>
#include <utility>

#include "integer/INTEGER.h"

namespace checked::testing {

// Declared only, for use in unevaluated operands.
Integer& Lvalue() noexcept;
const Integer& Left() noexcept;
const Integer& Right() noexcept;

namespace {

// A small value type: nothing throws.
static_assert(std::is_nothrow_copy_constructible_v<Integer>);
static_assert(std::is_nothrow_copy_assignable_v<Integer>);
static_assert(std::is_nothrow_destructible_v<Integer>);
static_assert(std::is_nothrow_default_constructible_v<Integer>);
static_assert(std::is_nothrow_constructible_v<Integer, long>);
static_assert(std::is_convertible_v<long, Integer>);
static_assert(Integer().value() == 0);
static_assert(Integer(-1'000'000'000).value() == -1'000'000'000);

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

}  // namespace
}  // namespace checked::testing
