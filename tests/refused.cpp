// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Code that must not compile. Each case is selected by defining its name;
// with REFUSED=1 it is the refused form, with REFUSED=0 a twin that differs
// only in the one value and must compile, so a slip in the case itself
// cannot pass for a refusal.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "checked/integer.h"

using checked::Integer;

#if REFUSED
#define PICK(refused, accepted) refused
#else
#define PICK(refused, accepted) accepted
#endif

// A class that converts to a number, and to one beyond 32 bits.
struct Handle {
  constexpr operator long long() const { return 5'000'000'000LL; }
};

#if defined(FLOAT_CONSTRUCTION)
const Integer x(PICK(2.9, 2));
#elif defined(FLOAT_ASSIGNMENT)
void Assign(Integer& x) { x = PICK(2.9F, 2); }
#elif defined(FLOAT_OPERAND)
Integer Add(const Integer& x) { return x + PICK(3.9L, 3); }
#elif defined(FLOAT_COMPOUND)
void AddTo(Integer& x) { x += PICK(0.5, 1); }
#elif defined(FLOAT128_OPERAND)
Integer Add(const Integer& x) {
  return x + PICK(static_cast<__float128>(2.9), 2);
}
#elif defined(FLOAT16_CONSTRUCTION)
const Integer x(PICK(static_cast<_Float16>(2.9), 2));
#elif defined(ATOMIC_CONSTRUCTION)
std::atomic<unsigned long long> a(~0ULL - 4);
const Integer x(PICK(a, a.load()));
#elif defined(INTEGRAL_CONSTANT_OPERAND)
Integer Add(const Integer& x) {
  return x + PICK((std::integral_constant<unsigned long long, ~0ULL>{}),
                  (std::integral_constant<unsigned long long, ~0ULL>::value));
}
#elif defined(CLASS_ASSIGNMENT)
void Assign(Integer& x) {
  constexpr Handle handle;
  x = PICK(handle, static_cast<long long>(handle));
}
#elif defined(NARROWER_CONVERSION)
const Integer x(5);
const auto narrowed = static_cast<PICK(short, long)>(x);
#elif defined(UNSIGNED_CONVERSION)
const Integer x(-5);
const auto wrapped = static_cast<PICK(unsigned long long, long long)>(x);
#elif defined(CHARACTER_CONVERSION)
// A character type, even one as wide as int, is no number.
const Integer x(65);
const auto character = static_cast<PICK(wchar_t, std::int32_t)>(x);
#elif defined(BOOL_CONVERSION)
const Integer x(2);
const auto truth = static_cast<PICK(bool, long)>(x);
#elif defined(IMPLICIT_CONVERSION)
const Integer x(7);
const long number = PICK(x, static_cast<long>(x));
#elif defined(CMATH_NAN)
// <cmath> puts the C library's `double nan(const char*)` in the global
// namespace too, so with checked's names brought in, an unqualified `nan` is
// ambiguous; the qualified name is not.
using namespace checked;
bool Raised() { return PICK(nan, checked::nan); }
#elif defined(FMT_SPEC)
#include <string>

#include "checked/fmt.h"
// {fmt} checks a format string at compile time, through Integer's parse.
std::string Text() { return fmt::format(PICK("{:q}", "{:x}"), Integer(1)); }
#elif defined(CONSTANT_ZERO_DIVISOR)
constexpr Integer kQuotient = Integer(1) / Integer(PICK(0, 1));
#elif defined(CONSTANT_SUM)
constexpr Integer kSum = Integer(600'000'000) + PICK(600'000'000, 400'000'000);
#elif defined(CONSTANT_PRODUCT)
constexpr Integer kProduct = [] {
  Integer a(PICK(131'072, 10'000));
  a *= PICK(131'072, 10'000);
  return a;
}();
#elif defined(CONSTANT_INCREMENT)
constexpr Integer kIncremented = [] {
  Integer a(PICK(100'000'000, 99'999'999));
  ++a;
  return a;
}();
#elif defined(CONSTANT_CONSTRUCTION)
constexpr Integer kBuilt(PICK(1'000'000'001LL, 1'000'000'000LL));
#elif defined(CONSTANT_BIT_PRECISE)
// A bit-precise integer is tested on its whole value: 2^32 + 5 does not pass
// for 5.
__extension__ using SignedBit40 = _BitInt(40);
constexpr Integer kBuilt(static_cast<SignedBit40>(PICK(4'294'967'301LL, 5LL)));
#elif defined(OLD_STANDARD)
// The standard itself is picked on the command line; this case only needs
// the header.
#else
#error "no case selected"
#endif
