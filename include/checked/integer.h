// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// checked::Integer: a signed 32-bit whole number kept within
// -1,000,000,000..1,000,000,000 (both ends included).
//
// It reads like `std::int32_t` and differs where a value would leave its
// limits. Such an operation neither wraps, throws nor traps: it yields a NaN
// result, which is two things at once:
//
//   * the object (or returned value) holds the sentinel 1, and
//   * the process-wide flag `checked::nan` is raised.
//
// The flag, not the value, carries the NaN state. A NaN result computes on as
// the number 1, and the next output of *any* Integer (operator<<, to_chars,
// to_string, std::format, fmt::format) writes "NAN" instead of its value,
// then lowers the flag. Nothing else reads or lowers it, so a NaN raised
// anywhere in an expression shows at the next output.
//
// What each operation gives; every limit includes both its ends:
//
//   operation                    a NaN result exactly when
//   Integer(n), operator>>       n leaves -1,000,000,000..1,000,000,000
//   + - += -=                    the exact result leaves that range
//   * *=                         the exact product leaves
//                                -100,000,000..100,000,000
//   / /=                         the divisor is 0, or the quotient (truncated
//                                toward zero) leaves -100,000,000..100,000,000
//   % %=                         the divisor is 0 (the remainder takes the
//                                sign of the dividend)
//   prefix ++ --                 the new value leaves -100,000,000..100,000,000
//   postfix ++ --                the new value does (the object is the NaN
//                                result) or the old one does (the returned
//                                value is)
//   ~ (negation, not bitwise)    the negation leaves -100,000,000..100,000,000
//   unary + -, comparisons       never
//
// Binary +, - and * also pre-check their halved operands; those pre-checks
// refuse nothing that the exact tests above do not (each proof stands beside
// its operator), so the table is the whole rule.
//
// Conversions: every integer type (clang's _BitInt(N) included, and
// unscoped enumerations) converts implicitly and is tested on its whole
// value, so `Integer(~0ULL)` is a NaN result, not -1. A class that converts
// to Integer, or derives from it, converts that way. Nothing else converts.
// Floating point of every kind would lose its fraction silently; a class that
// converts to a number (an atomic, an integral_constant, a handle) would pick
// one of its conversions behind the caller's back. Say which value is meant:
// `Integer(std::lround(d))`, `Integer(a.load())`,
// `Integer(static_cast<long long>(c))`.
//
// Out, only explicitly: `static_cast<T>(x)` for a signed integer type that
// holds every value of the range (int of 32 bits, long, long long,
// __int128, _BitInt(31) and wider) and for float, double and long double
// (exact but for float, which rounds as it rounds an int). A NaN result
// converts as its 1; no conversion touches `nan`. A narrower, unsigned or
// character type is refused, and so is bool; `x.value()` gives the
// std::int32_t.
//
// Copies are trivial, byte for byte, and every Integer the library makes
// holds zeros in its 4 unused bytes, so that equal values are equal byte
// for byte: `std::atomic<Integer>`, `std::bit_cast` and `memcpy` work.
//
// Everything but text I/O is `constexpr`. A constant expression cannot raise
// the flag, so one that would give a NaN result does not compile.
//
// Threads: `nan` is one flag for the whole process. The library reads and
// writes it atomically, so using Integers on several threads is no data race,
// but a NaN result on one thread shows at the next output on any thread. Use
// Integer on one thread at a time, or accept that.
//
// Text beyond the streams lives in its own headers, so that this one stays
// cheap to include: checked/text.h (to_chars, from_chars, to_string),
// checked/format.h (std::format) and checked/fmt.h ({fmt}).

#ifndef CHECKED_INTEGER_H_
#define CHECKED_INTEGER_H_

#if __cplusplus < 202002L && (!defined(_MSVC_LANG) || _MSVC_LANG < 202002L)
#error "checked/integer.h needs C++20 (-std=c++20) or later"
#else

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <type_traits>
#include <typeindex>  // The primary std::hash, far cheaper than <functional>.
#if !defined(__GNUC__)
#include <atomic>
#endif

#include "checked/detail/export.h"

namespace checked {

class Integer;

// Raised by every operation that produces a NaN result; read and lowered only
// by the outputs. Starts lowered. Callers may read and set it; the library's
// own accesses are atomic (nan_raised() reads it so).
extern CHECKED_API bool nan;

namespace detail {

// The range rule: every Integer holds a value within -kRange..kRange.
inline constexpr std::int32_t kRange = 1'000'000'000;
// The limit of *=, /=, the increments and decrements, and ~.
inline constexpr std::int32_t kNarrowLimit = 100'000'000;

// Whether an operation's result lies within low..high, as one unsigned
// compare.
constexpr bool WithinLimit(std::int32_t result, std::int32_t low,
                           std::int32_t high) noexcept {
  return static_cast<std::uint32_t>(result) - static_cast<std::uint32_t>(low) <=
         static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
}

constexpr bool WithinLimit(std::int32_t result, std::int32_t limit) noexcept {
  return WithinLimit(result, -limit, limit);
}

// The same for a 64-bit result (an exact product).
constexpr bool WithinLimit(std::int64_t result, std::int32_t limit) noexcept {
  return static_cast<std::uint64_t>(result) +
             static_cast<std::uint64_t>(limit) <=
         2 * static_cast<std::uint64_t>(limit);
}

// Whether T, not a class, is one of the compiler's integer types: the
// standard ones, extended ones such as __int128 (even where <type_traits> does
// not count them as integral) and the bit-precise _BitInt(N) and unsigned
// _BitInt(N), which libstdc++'s numeric_limits does not know. The compiler's
// own trait tells; clang has it, and g++ 12 has no bit-precise types in C++.
template <typename T>
inline constexpr bool kIsInteger =
#if defined(__has_builtin)
#if __has_builtin(__is_integral)
    __is_integral(T) ||
#endif
#endif
    std::numeric_limits<T>::is_integer;

// Whether an integer type is signed, for every one of them, whatever
// numeric_limits knows of it.
template <typename T>
inline constexpr bool kIsSigned = static_cast<T>(-1) < T{0};

// The built-in integer types but `long`, which has its own constructor.
// Class types are ruled out before numeric_limits is looked at, so that
// Integer's own specialisation is not needed early.
template <typename T>
concept OtherInteger =
    !std::is_class_v<T> && !std::same_as<T, long> && kIsInteger<T>;

// An enumeration that converts implicitly, as unscoped ones do.
template <typename E>
concept UnscopedEnum =
    std::is_enum_v<E> && std::is_convertible_v<E, std::underlying_type_t<E> >;

// Whether an lvalue of `From` can call a conversion function of its own to
// `To`. Tested without Integer's constructors, whose constraints would then
// depend on themselves.
template <typename From, typename To>
concept ConvertsByItsOwnFunction = requires(From& from) {
  from.operator To();
};

// A class that converts to Integer by a conversion function of its own (to
// Integer or to a reference to one), or derives from it.
template <typename T>
concept ConvertsToInteger =
    std::derived_from<T, Integer> || ConvertsByItsOwnFunction<T, Integer> ||
    ConvertsByItsOwnFunction<T, const Integer> ||
    ConvertsByItsOwnFunction<T, Integer&> ||
    ConvertsByItsOwnFunction<T, const Integer&> ||
    ConvertsByItsOwnFunction<T, Integer&&> ||
    ConvertsByItsOwnFunction<T, const Integer&&>;

// A class whose const conversion to Integer gives a reference, not a value.
// In direct initialisation that conversion ties with one to a number
// (compilers prefer one that gives the Integer itself), so it needs a
// constructor of its own.
template <typename T>
concept ConvertsToIntegerReference =
    !std::same_as<T, Integer> && !ConvertsByItsOwnFunction<const T, Integer> &&
    (ConvertsByItsOwnFunction<const T, const Integer&> ||
     ConvertsByItsOwnFunction<const T, Integer&> ||
     ConvertsByItsOwnFunction<const T, const Integer&&> ||
     ConvertsByItsOwnFunction<const T, Integer&&>);

// The character types, whose values are characters rather than numbers,
// whatever their width.
template <typename T>
concept CharacterType =
    std::same_as<T, char> || std::same_as<T, wchar_t> ||
#if defined(__cpp_char8_t)
    std::same_as<T, char8_t> ||
#endif
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// An integer or floating type, not bool nor a character type: a type an
// Integer might convert to.
template <typename T>
concept Number = !std::is_class_v<T> && !std::is_union_v<T> &&
                 !std::is_enum_v<T> && !std::same_as<T, bool> &&
                 !CharacterType<T> &&
                 (kIsInteger<T> || std::floating_point<T>);

// The types an Integer converts to: a signed integer type that holds both
// ends of the range (converted to a narrower one they wrap), or a floating
// type whose finite values reach beyond them.
template <typename T>
concept HoldsEveryValue =
    Number<T> && ((kIsInteger<T> && kIsSigned<T> &&
                   static_cast<T>(kRange) == kRange &&
                   static_cast<T>(-kRange) == -kRange) ||
                  (std::floating_point<T> &&
                   std::numeric_limits<T>::max_exponent > 30));

// The refused ones, by reason: a signed or floating type too narrow for the
// range, and an unsigned type, which has no negative values.
template <typename T>
concept NarrowerNumber =
    Number<T> && !HoldsEveryValue<T> &&
    (std::floating_point<T> || (kIsInteger<T> && kIsSigned<T>));
template <typename T>
concept UnsignedNumber = Number<T> && kIsInteger<T> && !kIsSigned<T>;

// A class or union that converts to a number by a conversion of its own, and
// not to Integer.
template <typename T>
concept ConvertingClass =
    (std::is_class_v<T> ||
     std::is_union_v<T>)&&std::is_convertible_v<T, long> &&
    !ConvertsToInteger<T>;

// Any other type that converts to a number without being an integer:
// floating point of every kind, the extended ones (__float128, _Float16)
// included, which neither std::floating_point nor std::is_scalar counts.
template <typename T>
concept NonIntegerNumber =
    !std::is_class_v<T> && !std::is_union_v<T> && !std::is_enum_v<T> &&
    !kIsInteger<T> && std::is_convertible_v<T, long>;

// Whether `value`, of any integer type, lies within the range rule, compared
// on its whole value in its own type (no conversion can wrap it into range
// first).
template <typename T>
constexpr bool FitsTheRange(T value) noexcept {
  // 2^29 <= 1,000,000,000: a type of at most 29 bits (bool, the chars,
  // short) holds nothing outside the range. Its size tells, not
  // numeric_limits, whose libstdc++ primary template gives a _BitInt(N) 0
  // digits.
  if constexpr (sizeof(T) * std::numeric_limits<unsigned char>::digits <= 29) {
    return true;
  } else if constexpr (kIsSigned<T>) {
    return value >= -kRange && value <= kRange;
  } else {
    return value <= static_cast<std::uint64_t>(kRange);
  }
}

// Not constexpr on purpose: a NaN result must raise `nan`, which a constant
// expression cannot do, so reaching this during constant evaluation makes
// the expression fail to compile, with this name in the error.
inline void NanResultInAConstantExpression() noexcept {}

// The library's accesses to the flag are relaxed atomics, which are plain
// loads and stores on x86 and ARM. (libc++ 16 has no std::atomic_ref; GCC and
// Clang share these builtins.)

// Whether the flag was raised; lowers it. Only a raised flag is written, so
// outputs of good values leave its cache line shared.
inline bool TakeNan() noexcept {
#if defined(__GNUC__)
  const bool raised = __atomic_load_n(&nan, __ATOMIC_RELAXED);
  if (raised) {
    __atomic_store_n(&nan, false, __ATOMIC_RELAXED);
  }
#else
  const std::atomic_ref<bool> flag(nan);
  const bool raised = flag.load(std::memory_order_relaxed);
  if (raised) {
    flag.store(false, std::memory_order_relaxed);
  }
#endif
  return raised;
}

// Raises the flag, for code outside a constant expression.
inline void RaiseNan() noexcept {
#if defined(__GNUC__)
  __atomic_store_n(&nan, true, __ATOMIC_RELAXED);
#else
  std::atomic_ref<bool>(nan).store(true, std::memory_order_relaxed);
#endif
}

}  // namespace detail

// Whether `nan` is raised, read as the library reads it (a relaxed atomic
// load, so no race with another thread's NaN result). Never lowers it.
[[nodiscard]] inline bool nan_raised() noexcept {
#if defined(__GNUC__)
  return __atomic_load_n(&nan, __ATOMIC_RELAXED);
#else
  return std::atomic_ref<bool>(nan).load(std::memory_order_relaxed);
#endif
}

class Integer {
 public:
  // Construction ------------------------------------------------------------

  // Holds 0.
  constexpr Integer() noexcept = default;

  // Holds `first`; a NaN result when `first` lies outside the range. The
  // whole `long` is tested, so no value is truncated to 32 bits first.
  // Implicit on purpose: a number used as an operand meets the range rule
  // before the operation runs.
  constexpr Integer(long first) noexcept;

  // The same for every other integer type, tested on its whole value: an
  // unsigned or wider argument outside the range is a NaN result, never a
  // truncated or reinterpreted one.
  template <detail::OtherInteger T>
  constexpr Integer(T first) noexcept;

  // An unscoped enumerator, tested as a value of its underlying type.
  template <detail::UnscopedEnum E>
  constexpr Integer(E first) noexcept
      : Integer(static_cast<std::underlying_type_t<E> >(first)) {}

  // Refused, floating point of every kind: the fraction would be dropped
  // silently. The parameter's name is what compilers print.
  template <detail::NonIntegerNumber FloatingPointIsRefused>
  Integer(FloatingPointIsRefused first) = delete;

  // A class that converts to a reference to Integer converts that way, in
  // direct initialisation as in copy initialisation, even where it also
  // converts to a number. (One that converts to an Integer value, or derives
  // from Integer, does so anyway.)
  template <detail::ConvertsToIntegerReference Class>
  constexpr Integer(const Class& first) : Integer(ReferenceFrom(first)) {}

  // Refused, a class that converts to a number: which conversion, and when,
  // is the class's business; name the value (`a.load()`, a cast) instead.
  template <detail::ConvertingClass ClassIsRefused>
  Integer(ClassIsRefused first) = delete;

  // Copying carries the value over and never touches `nan`. Trivial: the
  // unused bytes are copied too, so a copy is equal to its original byte for
  // byte. Moves are copies.
  constexpr Integer(const Integer& original) noexcept = default;
  constexpr ~Integer() = default;

  // Assignment --------------------------------------------------------------

  // Copies the value, and the unused bytes, as the copy does; leaves `nan` as
  // it is.
  constexpr Integer& operator=(const Integer& rightside) noexcept = default;

  // Conversions out ---------------------------------------------------------

  // The value as a signed integer type of 32 bits or more, or as a floating
  // type: exact, but for float, which rounds as it rounds an int. A NaN
  // result converts as its 1. Never touches `nan`.
  template <detail::HoldsEveryValue T>
  explicit constexpr operator T() const noexcept {
    return static_cast<T>(dataIn);
  }

  // Refused, each for the reason the parameter's name gives, which compilers
  // print: a narrower type would wrap or overflow, an unsigned one wrap the
  // negative values, and a character is not a number. bool has no conversion
  // at all: even a deleted one would make `x || 0` ambiguous with the
  // built-in ||.
  template <detail::NarrowerNumber NarrowerTypeIsRefused>
  explicit operator NarrowerTypeIsRefused() const = delete;
  template <detail::UnsignedNumber UnsignedTypeIsRefused>
  explicit operator UnsignedTypeIsRefused() const = delete;
  template <detail::CharacterType CharacterTypeIsRefused>
  explicit operator CharacterTypeIsRefused() const = delete;

  // Unary, increment and decrement ------------------------------------------

  // A negated copy; cannot fail.
  [[nodiscard]] constexpr Integer operator-() const noexcept;

  // Adds 1 and returns a copy of the new value (by value, not a reference).
  // The object becomes a NaN result when it leaves -100,000,000..100,000,000.
  constexpr Integer operator++() noexcept;

  // Adds 1 as prefix ++ does and returns the old value, which is a NaN result
  // itself when it lies outside -100,000,000..100,000,000.
  constexpr Integer operator++(int ignore) noexcept;

  // As the increments, subtracting 1.
  constexpr Integer operator--() noexcept;
  constexpr Integer operator--(int ignore) noexcept;

  // A copy; cannot fail.
  [[nodiscard]] constexpr Integer operator+() const noexcept;

  // Compound assignment -----------------------------------------------------
  //
  // Each returns *this and reads both operands before writing, so `rightside`
  // may be *this. On failure *this becomes a NaN result.

  // Fails when the sum leaves the range.
  constexpr Integer& operator+=(const Integer& rightside) noexcept;

  // Fails when the difference leaves the range.
  constexpr Integer& operator-=(const Integer& rightside) noexcept;

  // Fails when the exact product leaves -100,000,000..100,000,000; a product
  // beyond 32 bits never wraps back into it.
  constexpr Integer& operator*=(const Integer& rightside) noexcept;

  // Truncates toward zero; fails on a zero divisor (without dividing) or when
  // the quotient leaves -100,000,000..100,000,000.
  constexpr Integer& operator/=(const Integer& rightside) noexcept;

  // The remainder takes the sign of the dividend; fails only on a zero
  // divisor.
  constexpr Integer& operator%=(const Integer& rightside) noexcept;

  // Negation under the narrow limit -----------------------------------------

  // Not a bitwise complement: a negated copy, which is a NaN result when it
  // leaves -100,000,000..100,000,000. The object is unchanged.
  [[nodiscard]] constexpr Integer operator~() const noexcept;

  // Observers ---------------------------------------------------------------

  // The value held, without reading or lowering `nan`. A NaN result holds 1.
  [[nodiscard]] constexpr std::int32_t value() const noexcept { return dataIn; }

 private:
  friend constexpr Integer operator/(const Integer& left,
                                     const Integer& right) noexcept;
  friend constexpr Integer operator%(const Integer& left,
                                     const Integer& right) noexcept;

  // The Integer that `from` refers to by its own conversion function, called
  // by name, as a conversion would reach this class's constructors again.
  template <typename Class>
  static constexpr const Integer& ReferenceFrom(const Class& from) {
    if constexpr (detail::ConvertsByItsOwnFunction<const Class,
                                                   const Integer&>) {
      return from.operator const Integer&();
    } else if constexpr (detail::ConvertsByItsOwnFunction<const Class,
                                                          Integer&>) {
      return from.operator Integer&();
    } else if constexpr (detail::ConvertsByItsOwnFunction<const Class,
                                                          const Integer&&>) {
      return from.operator const Integer&&();
    } else {
      return from.operator Integer&&();
    }
  }

  // Raises `nan` and holds the sentinel 1.
  constexpr void becomeNan() noexcept;

  // Holds `first`, of any integer type, when its whole value lies within the
  // range; else becomes a NaN result.
  template <typename T>
  constexpr void convertFrom(T first) noexcept;

  // Holds an operation's `result` when it lies within -limit..limit; else
  // becomes a NaN result.
  template <typename Result>
  constexpr void keepWithin(Result result, std::int32_t limit) noexcept;

  std::int32_t dataIn = 0;
  // Unused: no operator reads it. Every constructor fills it with zeros and
  // copies carry them, so that no byte of an Integer is indeterminate and one
  // value has one byte pattern; the bulk kernels load whole Integers.
  [[maybe_unused]] char error[4] = {};
};

static_assert(std::is_trivially_copyable_v<Integer>);

// Stream I/O ----------------------------------------------------------------

// Writes "NAN" while `nan` is raised, else the value in the stream's format
// (decimal by default); a negative value in hex or octal as '-' and its
// magnitude, as to_chars and std::format write it, not as a bit pattern.
// Lowers `nan` every time: when the write succeeds, fails, or throws.
CHECKED_API std::ostream& operator<<(std::ostream& streamout,
                                     const Integer& value);
CHECKED_API std::wostream& operator<<(std::wostream& streamout,
                                      const Integer& value);

// Reads a whole number in the stream's base, as `>> long` does: after
// std::hex hexadecimal (a "0x" or "0X" first allowed), after std::oct octal,
// else (std::dec, the default) the base its prefix gives ("0x" hex, "0"
// octal, else decimal). So what operator<< writes in any of these bases reads
// back. A number outside the range, of any length, is a NaN result and
// leaves the stream good. Text that does not begin a number stores 0 and
// fails the stream; a stream that is not good stores nothing. A stream buffer
// that throws, at any point, makes the stream bad, and the exception goes on
// only if the stream's exception mask asks for badbit. Never lowers `nan`.
CHECKED_API std::istream& operator>>(std::istream& streamin, Integer& value);
CHECKED_API std::wistream& operator>>(std::wistream& streamin,
                                      Integer& value);

// Binary arithmetic ---------------------------------------------------------
//
// Each behaves as if it copied `left` and applied the matching compound
// assignment to the copy behind a guard of its own (a pre-check on the
// halved operands for +, - and *, a test of the divisor for zero for / and
// %), a failing guard giving a NaN result without the assignment: no guard
// refuses what the assignment accepts, so each gives what the assignment
// gives. The operands are never changed.

// Gives a NaN result exactly when the exact sum leaves the range.
[[nodiscard]] constexpr Integer operator+(const Integer& left,
                                          const Integer& right) noexcept;

// Gives a NaN result exactly when the exact difference leaves the range.
[[nodiscard]] constexpr Integer operator-(const Integer& left,
                                          const Integer& right) noexcept;

// Gives a NaN result exactly when the exact product leaves
// -100,000,000..100,000,000.
[[nodiscard]] constexpr Integer operator*(const Integer& left,
                                          const Integer& right) noexcept;

// Guard: `right` is not 0. Gives a NaN result for a zero divisor and for a
// quotient beyond -100,000,000..100,000,000.
[[nodiscard]] constexpr Integer operator/(const Integer& left,
                                          const Integer& right) noexcept;

// Guard: `right` is not 0. Gives a NaN result only for a zero divisor.
[[nodiscard]] constexpr Integer operator%(const Integer& left,
                                          const Integer& right) noexcept;

// Comparison and hashing ----------------------------------------------------
//
// Signed comparison of the values held (a NaN result compares as 1). They
// never fail and never touch `nan`.

[[nodiscard]] constexpr bool operator<(const Integer& left,
                                       const Integer& right) noexcept;
[[nodiscard]] constexpr bool operator<=(const Integer& left,
                                        const Integer& right) noexcept;
[[nodiscard]] constexpr bool operator>(const Integer& left,
                                       const Integer& right) noexcept;
[[nodiscard]] constexpr bool operator>=(const Integer& left,
                                        const Integer& right) noexcept;
[[nodiscard]] constexpr bool operator==(const Integer& left,
                                        const Integer& right) noexcept;
[[nodiscard]] constexpr bool operator!=(const Integer& left,
                                        const Integer& right) noexcept;

// The same order as one answer, for generic code and defaulted comparisons of
// types that hold an Integer.
[[nodiscard]] constexpr std::strong_ordering operator<=>(
    const Integer& left, const Integer& right) noexcept;

// True when either value is non-zero. Being an overloaded operator it does not
// short-circuit: both operand expressions are evaluated.
[[nodiscard]] constexpr bool operator||(const Integer& left,
                                        const Integer& right) noexcept;

// The hash of the value held, equal to std::hash<std::int32_t> of it, so
// equal Integers hash alike; never touches `nan`. Found by ADL, as
// boost::hash looks for it; std::hash<Integer> gives the same.
[[nodiscard]] constexpr std::size_t hash_value(const Integer& value) noexcept {
  // What libstdc++ and libc++ give for an int: the value itself.
  return static_cast<std::size_t>(value.value());
}

// Implementation details follow -------------------------------------------

template <typename T>
constexpr void Integer::convertFrom(T first) noexcept {
  if (detail::FitsTheRange(first)) [[likely]] {
    // The value is in range, so it converts exactly, whatever its type.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse,cert-str34-c)
    dataIn = static_cast<std::int32_t>(first);
  } else {
    becomeNan();
  }
}

constexpr Integer::Integer(long first) noexcept { convertFrom(first); }

template <detail::OtherInteger T>
constexpr Integer::Integer(T first) noexcept {
  convertFrom(first);
}

constexpr void Integer::becomeNan() noexcept {
  if (std::is_constant_evaluated()) {
    detail::NanResultInAConstantExpression();
  } else {
    // The builtin itself, not RaiseNan: g++ refuses an `if` whose branches
    // both call functions that are not constexpr.
#if defined(__GNUC__)
    __atomic_store_n(&nan, true, __ATOMIC_RELAXED);
#else
    std::atomic_ref<bool>(nan).store(true, std::memory_order_relaxed);
#endif
  }
  dataIn = 1;
}

template <typename Result>
constexpr void Integer::keepWithin(Result result, std::int32_t limit) noexcept {
  if (detail::WithinLimit(result, limit)) [[likely]] {
    dataIn = static_cast<std::int32_t>(result);
  } else {
    becomeNan();
  }
}

// Every value lies within the range, so negating, stepping by 1, and adding
// or subtracting two values all stay within 32 bits.

constexpr Integer Integer::operator-() const noexcept {
  Integer temp(*this);
  temp.dataIn = -dataIn;
  return temp;
}

constexpr Integer Integer::operator++() noexcept {
  keepWithin(dataIn + 1, detail::kNarrowLimit);
  return *this;
}

// The old value and the new one both pass exactly when the old one lies
// within -limit..limit - 1; only otherwise does each need its own test.
constexpr Integer Integer::operator++([[maybe_unused]] int ignore) noexcept {
  Integer temp(*this);
  if (detail::WithinLimit(dataIn, -detail::kNarrowLimit,
                          detail::kNarrowLimit - 1)) [[likely]] {
    ++dataIn;
  } else {
    ++*this;
    temp.keepWithin(temp.dataIn, detail::kNarrowLimit);
  }
  return temp;
}

constexpr Integer Integer::operator--() noexcept {
  keepWithin(dataIn - 1, detail::kNarrowLimit);
  return *this;
}

// As for ++: one test, within -limit + 1..limit, decides both.
constexpr Integer Integer::operator--([[maybe_unused]] int ignore) noexcept {
  Integer temp(*this);
  if (detail::WithinLimit(dataIn, -detail::kNarrowLimit + 1,
                          detail::kNarrowLimit)) [[likely]] {
    --dataIn;
  } else {
    --*this;
    temp.keepWithin(temp.dataIn, detail::kNarrowLimit);
  }
  return temp;
}

constexpr Integer Integer::operator+() const noexcept {
  Integer temp(*this);
  return temp;
}

constexpr Integer& Integer::operator+=(const Integer& rightside) noexcept {
  keepWithin(dataIn + rightside.dataIn, detail::kRange);
  return *this;
}

constexpr Integer& Integer::operator-=(const Integer& rightside) noexcept {
  keepWithin(dataIn - rightside.dataIn, detail::kRange);
  return *this;
}

// The product in 32 bits with its overflow flag, then the range test: a
// product beyond 32 bits fails, and one within them is exact. That keeps a
// chain of products in 32-bit registers. Elsewhere the exact product, at
// most 10^18 in size, fits 64 bits.
constexpr Integer& Integer::operator*=(const Integer& rightside) noexcept {
#if defined(__GNUC__)
  std::int32_t product = 0;
  const bool wraps = __builtin_mul_overflow(dataIn, rightside.dataIn, &product);
  if (!wraps && detail::WithinLimit(product, detail::kNarrowLimit)) [[likely]] {
    dataIn = product;
  } else {
    becomeNan();
  }
#else
  keepWithin(std::int64_t{dataIn} * rightside.dataIn, detail::kNarrowLimit);
#endif
  return *this;
}

constexpr Integer& Integer::operator/=(const Integer& rightside) noexcept {
  if (rightside.dataIn != 0) [[likely]] {
    keepWithin(dataIn / rightside.dataIn, detail::kNarrowLimit);
  } else {
    becomeNan();
  }
  return *this;
}

constexpr Integer& Integer::operator%=(const Integer& rightside) noexcept {
  if (rightside.dataIn != 0) [[likely]] {
    dataIn %= rightside.dataIn;
  } else {
    becomeNan();
  }
  return *this;
}

constexpr Integer Integer::operator~() const noexcept {
  Integer temp(*this);
  temp.keepWithin(-dataIn, detail::kNarrowLimit);
  return temp;
}

// Binary + and - pre-check the halved operands: half of left plus (minus)
// half of right, each truncated toward zero, within
// -500,000,000..500,000,000. That needs no code of its own, as the range test
// of += and -= refuses everything it refuses. Halving moves each operand at
// most 1/2 toward zero, so
//   * a sum within the range has halves summing to within +-500,000,000
//     (the pre-check passes), and
//   * halves summing beyond it, to 500,000,001 or more in size, come from
//     operands of one sign whose sum is 1,000,000,002 or more in size
//     (the range test refuses).
// A difference is the sum with the negated right operand, which halves to the
// negated half.

constexpr Integer operator+(const Integer& left,
                            const Integer& right) noexcept {
  Integer temp(left);
  temp += right;
  return temp;
}

constexpr Integer operator-(const Integer& left,
                            const Integer& right) noexcept {
  Integer temp(left);
  temp -= right;
  return temp;
}

// Binary * pre-checks the product of the halved operands against
// -25,000,000..25,000,000. That needs no code either: it refuses nothing that
// the exact test of *= passes. Halving truncates toward zero, so each half is
// at most half its operand in size, and the halves' product at most a quarter
// of the exact product. An exact product within -100,000,000..100,000,000
// thus has a halves' product within -25,000,000..25,000,000, which fits 32
// bits exactly (its low 32 bits are itself), and the pre-check passes.

constexpr Integer operator*(const Integer& left,
                            const Integer& right) noexcept {
  Integer temp(left);
  temp *= right;
  return temp;
}

constexpr Integer operator/(const Integer& left,
                            const Integer& right) noexcept {
  Integer temp(left);
  if (right != Integer(0)) [[likely]] {
    temp /= right;
  } else {
    temp.becomeNan();
  }
  return temp;
}

constexpr Integer operator%(const Integer& left,
                            const Integer& right) noexcept {
  Integer temp(left);
  if (right != Integer(0)) [[likely]] {
    temp %= right;
  } else {
    temp.becomeNan();
  }
  return temp;
}

constexpr bool operator<(const Integer& left, const Integer& right) noexcept {
  return left.value() < right.value();
}

constexpr bool operator<=(const Integer& left, const Integer& right) noexcept {
  return left.value() <= right.value();
}

constexpr bool operator>(const Integer& left, const Integer& right) noexcept {
  return left.value() > right.value();
}

constexpr bool operator>=(const Integer& left, const Integer& right) noexcept {
  return left.value() >= right.value();
}

constexpr bool operator==(const Integer& left, const Integer& right) noexcept {
  return left.value() == right.value();
}

constexpr bool operator!=(const Integer& left, const Integer& right) noexcept {
  return left.value() != right.value();
}

constexpr std::strong_ordering operator<=>(const Integer& left,
                                           const Integer& right) noexcept {
  return left.value() <=> right.value();
}

constexpr bool operator||(const Integer& left, const Integer& right) noexcept {
  return left.value() != 0 || right.value() != 0;
}

}  // namespace checked

// The standard library's hooks --------------------------------------------

// An integer type of 29 value bits' worth of range (2^29 - 1 is the largest
// such number within 1,000,000,000), bounded, exact and not modulo. It has
// no NaN of its own: a NaN result is the ordinary value 1 plus the
// process-wide flag, so has_quiet_NaN is false and quiet_NaN() is 0, as for
// every integer type.
template <>
class std::numeric_limits<checked::Integer> {
 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = true;
  static constexpr bool is_exact = true;
  static constexpr bool has_infinity = false;
  static constexpr bool has_quiet_NaN = false;
  static constexpr bool has_signaling_NaN = false;
  static constexpr std::float_denorm_style has_denorm = std::denorm_absent;
  static constexpr bool has_denorm_loss = false;
  static constexpr std::float_round_style round_style = std::round_toward_zero;
  static constexpr bool is_iec559 = false;
  static constexpr bool is_bounded = true;
  static constexpr bool is_modulo = false;
  static constexpr int digits = 29;
  static constexpr int digits10 = 9;
  static constexpr int max_digits10 = 0;
  static constexpr int radix = 2;
  static constexpr int min_exponent = 0;
  static constexpr int min_exponent10 = 0;
  static constexpr int max_exponent = 0;
  static constexpr int max_exponent10 = 0;
  static constexpr bool traps = false;
  static constexpr bool tinyness_before = false;

  static constexpr checked::Integer min() noexcept {
    return {-checked::detail::kRange};
  }
  static constexpr checked::Integer lowest() noexcept { return min(); }
  static constexpr checked::Integer max() noexcept {
    return {checked::detail::kRange};
  }
  static constexpr checked::Integer epsilon() noexcept { return {}; }
  static constexpr checked::Integer round_error() noexcept { return {}; }
  static constexpr checked::Integer infinity() noexcept { return {}; }
  static constexpr checked::Integer quiet_NaN() noexcept { return {}; }
  static constexpr checked::Integer signaling_NaN() noexcept { return {}; }
  static constexpr checked::Integer denorm_min() noexcept { return {}; }
};

// As checked::hash_value.
template <>
struct std::hash<checked::Integer> {
  constexpr std::size_t operator()(
      const checked::Integer& value) const noexcept {
    return checked::hash_value(value);
  }
};

#endif  // C++20
#endif  // CHECKED_INTEGER_H_
