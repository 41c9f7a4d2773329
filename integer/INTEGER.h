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
// Not thread-safe: `nan` is one unsynchronised variable shared by all values.

#ifndef CHECKED_INTEGER_INTEGER_H_
#define CHECKED_INTEGER_INTEGER_H_

#include <cstdint>
#include <iosfwd>

namespace checked {

namespace detail {

// The range rule: every Integer holds a value within -kRange..kRange.
inline constexpr std::int64_t kRange = 1'000'000'000;
// The limit of *=, /=, the increments and decrements, and ~.
inline constexpr std::int64_t kNarrowLimit = 100'000'000;
// The pre-checks of binary + and - (on the halved operands) and of binary *.
inline constexpr std::int64_t kHalfSumLimit = 500'000'000;
inline constexpr std::int64_t kHalfProductLimit = 25'000'000;

constexpr bool Within(std::int64_t candidate, std::int64_t limit) noexcept {
  return -limit <= candidate && candidate <= limit;
}

// The low 32 bits of `wide`, read as a two's complement value.
constexpr std::int32_t Low32(std::int64_t wide) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

}  // namespace detail

// Raised by every operation that produces a NaN result; read and lowered only
// by operator<<. Starts lowered.
extern bool nan;

class Integer {
 public:
  // Construction ------------------------------------------------------------

  // Holds 0.
  constexpr Integer() noexcept = default;

  // Holds `first`; a NaN result when `first` lies outside the range. The
  // whole `long` is tested, so no value is truncated to 32 bits first.
  // Implicit on purpose: a number used as an operand meets the range rule
  // before the operation runs.
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  constexpr Integer(long first) noexcept;

  // Copying carries the value over and never touches `nan`.
  constexpr Integer(const Integer& original) noexcept
      : dataIn(original.dataIn) {}
  ~Integer() = default;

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
  [[nodiscard]] Integer operator-() const noexcept;

  // Adds 1 and returns a copy of the new value (by value, not a reference).
  // The object becomes a NaN result when it leaves -100,000,000..100,000,000.
  Integer operator++() noexcept;

  // Adds 1 as prefix ++ does and returns the old value, which is a NaN result
  // itself when it lies outside -100,000,000..100,000,000.
  Integer operator++(int ignore) noexcept;

  // As the increments, subtracting 1.
  Integer operator--() noexcept;
  Integer operator--(int ignore) noexcept;

  // A copy; cannot fail.
  [[nodiscard]] Integer operator+() const noexcept;

  // Compound assignment -----------------------------------------------------
  //
  // Each returns *this and reads both operands before writing, so `rightside`
  // may be *this. On failure *this becomes a NaN result.

  // Fails when the sum leaves the range.
  Integer& operator+=(const Integer& rightside) noexcept;

  // Fails when the difference leaves the range.
  Integer& operator-=(const Integer& rightside) noexcept;

  // Keeps the low 32 bits of the product; fails when they, read as signed,
  // leave -100,000,000..100,000,000.
  Integer& operator*=(const Integer& rightside) noexcept;

  // Truncates toward zero; fails on a zero divisor (without dividing) or when
  // the quotient leaves -100,000,000..100,000,000.
  Integer& operator/=(const Integer& rightside) noexcept;

  // The remainder takes the sign of the dividend; fails only on a zero
  // divisor.
  Integer& operator%=(const Integer& rightside) noexcept;

  // Negation under the narrow limit -----------------------------------------

  // Not a bitwise complement: a negated copy, which is a NaN result when it
  // leaves -100,000,000..100,000,000. The object is unchanged.
  [[nodiscard]] Integer operator~() const noexcept;

  // Observers ---------------------------------------------------------------

  // The value held, without reading or lowering `nan`. A NaN result holds 1.
  [[nodiscard]] constexpr std::int32_t value() const noexcept { return dataIn; }

 private:
  friend std::ostream& operator<<(std::ostream& streamout,
                                  const Integer& value);
  friend std::istream& operator>>(std::istream& streamin, Integer& value);
  friend Integer operator+(const Integer& left, const Integer& right) noexcept;
  friend Integer operator-(const Integer& left, const Integer& right) noexcept;
  friend Integer operator*(const Integer& left, const Integer& right) noexcept;
  friend Integer operator/(const Integer& left, const Integer& right) noexcept;
  friend Integer operator%(const Integer& left, const Integer& right) noexcept;

  // Raises `nan` and holds the sentinel 1.
  void becomeNan() noexcept;

  // Holds `candidate` when it lies within -limit..limit, else becomes a NaN
  // result.
  constexpr void store(std::int64_t candidate, std::int64_t limit) noexcept;

  std::int32_t dataIn = 0;
  char error[4];  // Unused: never set, copied or read.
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
[[nodiscard]] Integer operator+(const Integer& left,
                                const Integer& right) noexcept;

// Guard: half of `left` minus half of `right` within
// -500,000,000..500,000,000. Gives a NaN result exactly when the exact
// difference leaves the range.
[[nodiscard]] Integer operator-(const Integer& left,
                                const Integer& right) noexcept;

// Guard: the low 32 bits of the product of the halves within
// -25,000,000..25,000,000. Gives the exact product whenever it lies within
// -100,000,000..100,000,000.
[[nodiscard]] Integer operator*(const Integer& left,
                                const Integer& right) noexcept;

// Guard: `right` is not 0. Gives a NaN result for a zero divisor and for a
// quotient beyond -100,000,000..100,000,000.
[[nodiscard]] Integer operator/(const Integer& left,
                                const Integer& right) noexcept;

// Guard: `right` is not 0. Gives a NaN result only for a zero divisor.
[[nodiscard]] Integer operator%(const Integer& left,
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

// True when either value is non-zero. Being an overloaded operator it does not
// short-circuit: both operand expressions are evaluated.
[[nodiscard]] constexpr bool operator||(const Integer& left,
                                        const Integer& right) noexcept;

// Implementation details follow -------------------------------------------

constexpr Integer::Integer(long first) noexcept {
  store(first, detail::kRange);
}

inline void Integer::becomeNan() noexcept {
  nan = true;
  dataIn = 1;
}

constexpr void Integer::store(std::int64_t candidate,
                              std::int64_t limit) noexcept {
  if (detail::Within(candidate, limit)) {
    dataIn = static_cast<std::int32_t>(candidate);
  } else {
    becomeNan();
  }
}

// Negating or stepping by 1 cannot leave 32 bits: every value lies within the
// range rule.

inline Integer Integer::operator-() const noexcept {
  Integer temp(*this);
  temp.dataIn = -dataIn;
  return temp;
}

inline Integer Integer::operator++() noexcept {
  store(dataIn + 1, detail::kNarrowLimit);
  return *this;
}

inline Integer Integer::operator++([[maybe_unused]] int ignore) noexcept {
  Integer temp(*this);
  ++*this;
  temp.store(temp.dataIn, detail::kNarrowLimit);
  return temp;
}

inline Integer Integer::operator--() noexcept {
  store(dataIn - 1, detail::kNarrowLimit);
  return *this;
}

inline Integer Integer::operator--([[maybe_unused]] int ignore) noexcept {
  Integer temp(*this);
  --*this;
  temp.store(temp.dataIn, detail::kNarrowLimit);
  return temp;
}

inline Integer Integer::operator+() const noexcept {
  Integer temp(*this);
  return temp;
}

inline Integer& Integer::operator+=(const Integer& rightside) noexcept {
  store(std::int64_t{dataIn} + rightside.dataIn, detail::kRange);
  return *this;
}

inline Integer& Integer::operator-=(const Integer& rightside) noexcept {
  store(std::int64_t{dataIn} - rightside.dataIn, detail::kRange);
  return *this;
}

inline Integer& Integer::operator*=(const Integer& rightside) noexcept {
  store(detail::Low32(std::int64_t{dataIn} * rightside.dataIn),
        detail::kNarrowLimit);
  return *this;
}

inline Integer& Integer::operator/=(const Integer& rightside) noexcept {
  if (rightside.dataIn == 0) {
    becomeNan();
  } else {
    store(dataIn / rightside.dataIn, detail::kNarrowLimit);
  }
  return *this;
}

inline Integer& Integer::operator%=(const Integer& rightside) noexcept {
  if (rightside.dataIn == 0) {
    becomeNan();
  } else {
    dataIn %= rightside.dataIn;
  }
  return *this;
}

inline Integer Integer::operator~() const noexcept {
  Integer temp(*this);
  temp.store(-std::int64_t{dataIn}, detail::kNarrowLimit);
  return temp;
}

inline Integer operator+(const Integer& left, const Integer& right) noexcept {
  Integer temp(left);
  const std::int32_t q = left.dataIn / 2 + right.dataIn / 2;
  if (detail::Within(q, detail::kHalfSumLimit)) {
    temp += right;
  } else {
    temp.becomeNan();
  }
  return temp;
}

inline Integer operator-(const Integer& left, const Integer& right) noexcept {
  Integer temp(left);
  const std::int32_t q = left.dataIn / 2 - right.dataIn / 2;
  if (detail::Within(q, detail::kHalfSumLimit)) {
    temp -= right;
  } else {
    temp.becomeNan();
  }
  return temp;
}

inline Integer operator*(const Integer& left, const Integer& right) noexcept {
  Integer temp(left);
  const std::int32_t q =
      detail::Low32(std::int64_t{left.dataIn / 2} * (right.dataIn / 2));
  if (detail::Within(q, detail::kHalfProductLimit)) {
    temp *= right;
  } else {
    temp.becomeNan();
  }
  return temp;
}

inline Integer operator/(const Integer& left, const Integer& right) noexcept {
  Integer temp(left);
  if (right == Integer(0)) {
    temp.becomeNan();
  } else {
    temp /= right;
  }
  return temp;
}

inline Integer operator%(const Integer& left, const Integer& right) noexcept {
  Integer temp(left);
  if (right == Integer(0)) {
    temp.becomeNan();
  } else {
    temp %= right;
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

constexpr bool operator||(const Integer& left, const Integer& right) noexcept {
  return left.value() != 0 || right.value() != 0;
}

}  // namespace checked

#endif  // CHECKED_INTEGER_INTEGER_H_
