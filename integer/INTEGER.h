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
// the number 1, and the next `operator<<` of *any* Integer prints "NAN"
// instead of its value, then lowers the flag. Nothing else reads or lowers it,
// so a NaN raised anywhere in an expression shows at the next output.
//
// Limits differ by operator family; both ends are always allowed:
//
//   construction, operator>>, +=, -=    -1,000,000,000..1,000,000,000
//   *=, /=, ++, --, ~                   -100,000,000..100,000,000
//   binary + and - also pre-check       half of left (+/-) half of right
//                                       within -500,000,000..500,000,000
//   binary * also pre-checks            (half of left) * (half of right),
//                                       low 32 bits, within +-25,000,000
//   %=                                  none
//
// A zero divisor gives a NaN result. Otherwise arithmetic is that of
// `std::int32_t`: division truncates toward zero, the remainder takes the sign
// of the dividend, and a product keeps the low 32 bits of the exact product.
//
// Every integer type (and unscoped enumeration) converts implicitly and is
// tested on its whole value, so `Integer(~0ULL)` is a NaN result, not -1.
// Floating point does not convert: a fraction would be dropped silently, so
// say with a cast what should happen to it.
//
// Everything but stream I/O is `constexpr`. A constant expression cannot
// raise the flag, so one that would give a NaN result does not compile.
//
// Not thread-safe: `nan` is one unsynchronised variable shared by all values.

#ifndef CHECKED_INTEGER_INTEGER_H_
#define CHECKED_INTEGER_INTEGER_H_

#if __cplusplus < 202002L && (!defined(_MSVC_LANG) || _MSVC_LANG < 202002L)
#error "integer/INTEGER.h needs C++20 (-std=c++20) or later"
#else

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace checked {

namespace detail {

// The range rule: every Integer holds a value within -kRange..kRange.
inline constexpr std::int32_t kRange = 1'000'000'000;
// The limit of *=, /=, the increments and decrements, and ~.
inline constexpr std::int32_t kNarrowLimit = 100'000'000;
// The pre-check of binary *, on the product of the halved operands.
inline constexpr std::int32_t kHalfProductLimit = 25'000'000;

// Whether low <= value <= high, as one unsigned compare.
constexpr bool Within(std::int32_t value, std::int32_t low,
                      std::int32_t high) noexcept {
  return static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(low) <=
         static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
}

constexpr bool Within(std::int32_t value, std::int32_t limit) noexcept {
  return Within(value, -limit, limit);
}

// The low 32 bits of the exact product, read as a two's complement value.
// Unsigned arithmetic wraps by definition, and its 32-bit product is those
// bits; a 64-bit product would cost a wider multiply and sign extensions.
constexpr std::int32_t LowProduct(std::int32_t left,
                                  std::int32_t right) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(left) *
                                   static_cast<std::uint32_t>(right));
}

// The built-in integer types, extended ones such as __int128 included even
// where <type_traits> does not count them as integral. Not `long`, which has
// its own constructor. Class types are ruled out before numeric_limits is
// looked at, so that Integer's own specialisation is not needed early.
template <typename T>
concept OtherInteger = !std::is_class_v<T> && !std::same_as<T, long> &&
                       std::numeric_limits<T>::is_integer;

// An enumeration that converts implicitly, as unscoped ones do.
template <typename E>
concept UnscopedEnum =
    std::is_enum_v<E> && std::is_convertible_v<E, std::underlying_type_t<E> >;

// Whether `value` lies within the range, compared on its whole value in its
// own type (no conversion can wrap it into range first).
template <typename T>
constexpr bool InRange(T value) noexcept {
  // 2^29 <= 1,000,000,000: a type of at most 29 value bits (bool, the chars,
  // short) holds nothing outside the range.
  if constexpr (std::numeric_limits<T>::digits <= 29) {
    return true;
  } else if constexpr (std::numeric_limits<T>::is_signed) {
    return value >= -kRange && value <= kRange;
  } else {
    return value <= static_cast<std::uint64_t>(kRange);
  }
}

// Not constexpr on purpose: a NaN result must raise `nan`, which a constant
// expression cannot do, so reaching this during constant evaluation makes
// the expression fail to compile, with this name in the error.
inline void NanResultInAConstantExpression() noexcept {}

}  // namespace detail

// Raised by every operation that produces a NaN result; read and lowered only
// by operator<<. Starts lowered.
extern bool nan;

class Integer {
 public:
  // Construction ------------------------------------------------------------

  // Holds 0.
  constexpr Integer() noexcept { initUnused(); }

  // Holds `first`; a NaN result when `first` lies outside the range. The
  // whole `long` is tested, so no value is truncated to 32 bits first.
  // Implicit on purpose: a number used as an operand meets the range rule
  // before the operation runs.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  constexpr Integer(long first) noexcept;

  // The same for every other integer type, tested on its whole value: an
  // unsigned or wider argument outside the range is a NaN result, never a
  // truncated or reinterpreted one.
  template <detail::OtherInteger T>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  constexpr Integer(T first) noexcept;

  // An unscoped enumerator, tested as a value of its underlying type.
  template <detail::UnscopedEnum E>
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  constexpr Integer(E first) noexcept
      : Integer(static_cast<std::underlying_type_t<E> >(first)) {}

  // Refused: converting would drop the fraction silently. Round or cast.
  // Compilers quote this line when they refuse, hence its own comment.
  template <std::floating_point F>
  Integer(F first) = delete;  // Floating point is refused: cast it first.

  // Copying carries the value over and never touches `nan`.
  constexpr Integer(const Integer& original) noexcept
      : dataIn(original.dataIn) {
    initUnused();
  }
  constexpr ~Integer() = default;

  // Assignment --------------------------------------------------------------

  // Copies the value; leaves `nan` as it is. Copying one int onto itself is
  // harmless, so self-assignment needs no test.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment,cert-oop54-cpp)
  constexpr Integer& operator=(const Integer& rightside) noexcept {
    dataIn = rightside.dataIn;
    return *this;
  }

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

  // Keeps the low 32 bits of the product; fails when they, read as signed,
  // leave -100,000,000..100,000,000.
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
  friend std::ostream& operator<<(std::ostream& streamout,
                                  const Integer& value);
  friend std::istream& operator>>(std::istream& streamin, Integer& value);
  friend constexpr Integer operator+(const Integer& left,
                                     const Integer& right) noexcept;
  friend constexpr Integer operator-(const Integer& left,
                                     const Integer& right) noexcept;
  friend constexpr Integer operator*(const Integer& left,
                                     const Integer& right) noexcept;
  friend constexpr Integer operator/(const Integer& left,
                                     const Integer& right) noexcept;
  friend constexpr Integer operator%(const Integer& left,
                                     const Integer& right) noexcept;

  // A constant expression may not leave the unused field indeterminate; at
  // run time it is never written, which keeps copies to one 4-byte move.
  constexpr void initUnused() noexcept {
    if (std::is_constant_evaluated()) {
      error[0] = error[1] = error[2] = error[3] = '\0';
    }
  }

  // Raises `nan` and holds the sentinel 1.
  constexpr void becomeNan() noexcept;

  // Holds `first` when it lies within the range, else becomes a NaN result.
  template <typename T>
  constexpr void storeInRange(T first) noexcept;

  // Holds `candidate` when it lies within -limit..limit, else becomes a NaN
  // result.
  constexpr void store(std::int32_t candidate, std::int32_t limit) noexcept;

  std::int32_t dataIn = 0;
  char error[4];  // Unused: never set, copied or read at run time.
};

// Stream I/O ----------------------------------------------------------------

// Writes "NAN" while `nan` is raised, else the value in the stream's format
// (decimal by default). Lowers `nan` every time, whether or not the write
// succeeded.
std::ostream& operator<<(std::ostream& streamout, const Integer& value);

// Reads a whole number whose base follows its prefix ("0x" hex, "0" octal,
// else decimal), whatever the stream's own base setting. A number outside the
// range, of any length, is a NaN result and leaves the stream good. Text that
// does not begin a number stores 0 and fails the stream; a stream that is not
// good stores nothing. Never lowers `nan`.
std::istream& operator>>(std::istream& streamin, Integer& value);

// Binary arithmetic ---------------------------------------------------------
//
// Each copies `left` and applies the matching compound assignment to the
// copy, behind a guard of its own; a failing guard gives a NaN result without
// calling it. The operands are never changed.

// Guard: half of `left` plus half of `right` (each truncated toward zero)
// within -500,000,000..500,000,000. Gives a NaN result exactly when the exact
// sum leaves the range.
[[nodiscard]] constexpr Integer operator+(const Integer& left,
                                          const Integer& right) noexcept;

// Guard: half of `left` minus half of `right` within
// -500,000,000..500,000,000. Gives a NaN result exactly when the exact
// difference leaves the range.
[[nodiscard]] constexpr Integer operator-(const Integer& left,
                                          const Integer& right) noexcept;

// Guard: the low 32 bits of the product of the halves within
// -25,000,000..25,000,000. Gives the exact product whenever it lies within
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

// Comparison ----------------------------------------------------------------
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

// Implementation details follow -------------------------------------------

template <typename T>
constexpr void Integer::storeInRange(T first) noexcept {
  if (detail::InRange(first)) [[likely]] {
    // The value is in range, so it converts exactly, whatever its type.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse,cert-str34-c)
    dataIn = static_cast<std::int32_t>(first);
  } else {
    becomeNan();
  }
}

constexpr Integer::Integer(long first) noexcept {
  initUnused();
  storeInRange(first);
}

template <detail::OtherInteger T>
constexpr Integer::Integer(T first) noexcept {
  initUnused();
  storeInRange(first);
}

constexpr void Integer::becomeNan() noexcept {
  if (std::is_constant_evaluated()) {
    detail::NanResultInAConstantExpression();
  }
  nan = true;
  dataIn = 1;
}

constexpr void Integer::store(std::int32_t candidate,
                              std::int32_t limit) noexcept {
  if (detail::Within(candidate, limit)) [[likely]] {
    dataIn = candidate;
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
  store(dataIn + 1, detail::kNarrowLimit);
  return *this;
}

// The old value and the new one both pass exactly when the old one lies
// within -limit..limit - 1; only otherwise does each need its own test.
constexpr Integer Integer::operator++([[maybe_unused]] int ignore) noexcept {
  Integer temp(*this);
  if (detail::Within(dataIn, -detail::kNarrowLimit, detail::kNarrowLimit - 1))
      [[likely]] {
    ++dataIn;
  } else {
    ++*this;
    temp.store(temp.dataIn, detail::kNarrowLimit);
  }
  return temp;
}

constexpr Integer Integer::operator--() noexcept {
  store(dataIn - 1, detail::kNarrowLimit);
  return *this;
}

// As for ++: one test, within -limit + 1..limit, decides both.
constexpr Integer Integer::operator--([[maybe_unused]] int ignore) noexcept {
  Integer temp(*this);
  if (detail::Within(dataIn, -detail::kNarrowLimit + 1, detail::kNarrowLimit))
      [[likely]] {
    --dataIn;
  } else {
    --*this;
    temp.store(temp.dataIn, detail::kNarrowLimit);
  }
  return temp;
}

constexpr Integer Integer::operator+() const noexcept {
  Integer temp(*this);
  return temp;
}

constexpr Integer& Integer::operator+=(const Integer& rightside) noexcept {
  store(dataIn + rightside.dataIn, detail::kRange);
  return *this;
}

constexpr Integer& Integer::operator-=(const Integer& rightside) noexcept {
  store(dataIn - rightside.dataIn, detail::kRange);
  return *this;
}

constexpr Integer& Integer::operator*=(const Integer& rightside) noexcept {
  store(detail::LowProduct(dataIn, rightside.dataIn), detail::kNarrowLimit);
  return *this;
}

constexpr Integer& Integer::operator/=(const Integer& rightside) noexcept {
  if (rightside.dataIn != 0) [[likely]] {
    store(dataIn / rightside.dataIn, detail::kNarrowLimit);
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
  temp.store(-dataIn, detail::kNarrowLimit);
  return temp;
}

// The pre-check of + and - on the halved operands needs no code of its own:
// the range test of += and -= refuses everything it refuses. Halving moves
// each operand at most 1/2 toward zero, so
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

constexpr Integer operator*(const Integer& left,
                            const Integer& right) noexcept {
  Integer temp(left);
  const std::int32_t q = detail::LowProduct(left.dataIn / 2, right.dataIn / 2);
  if (detail::Within(q, detail::kHalfProductLimit)) [[likely]] {
    temp *= right;
  } else {
    temp.becomeNan();
  }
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

// Hashes the value held, so equal Integers hash alike; never touches `nan`.
template <>
struct std::hash<checked::Integer> {
  std::size_t operator()(const checked::Integer& value) const noexcept {
    return std::hash<std::int32_t>{}(value.value());
  }
};

#endif  // C++20
#endif  // CHECKED_INTEGER_INTEGER_H_
