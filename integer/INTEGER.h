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
// Construction from a number and `operator>>` apply the range rule above.
//
// Not thread-safe: `nan` is one unsynchronised variable shared by all values.

#ifndef CHECKED_INTEGER_INTEGER_H_
#define CHECKED_INTEGER_INTEGER_H_

#include <cstdint>
#include <iosfwd>

namespace checked {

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
  constexpr Integer(
      long first) noexcept;  // NOLINT(google-explicit-constructor)

  // Copying carries the value over and never touches `nan`.
  constexpr Integer(const Integer& original) noexcept = default;
  ~Integer() = default;

  // Assignment --------------------------------------------------------------

  // Copies the value; leaves `nan` as it is.
  constexpr Integer& operator=(const Integer& rightside) noexcept = default;

  // Observers ---------------------------------------------------------------

  // The value held, without reading or lowering `nan`. A NaN result holds 1.
  [[nodiscard]] constexpr std::int32_t value() const noexcept { return dataIn; }

 private:
  friend std::ostream& operator<<(std::ostream& streamout,
                                  const Integer& value);
  friend std::istream& operator>>(std::istream& streamin, Integer& value);

  // The range rule.
  static constexpr std::int64_t kRange = 1'000'000'000;

  // Stores `candidate` when it lies within -limit..limit, else makes this a
  // NaN result.
  constexpr void store(std::int64_t candidate, std::int64_t limit) noexcept;

  std::int32_t dataIn = 0;
  char error[4]{};  // Unused: its content means nothing.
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

// Implementation details follow -------------------------------------------

constexpr Integer::Integer(long first) noexcept { store(first, kRange); }

constexpr void Integer::store(std::int64_t candidate,
                              std::int64_t limit) noexcept {
  if (candidate < -limit || candidate > limit) {
    nan = true;
    dataIn = 1;
  } else {
    dataIn = static_cast<std::int32_t>(candidate);
  }
}

}  // namespace checked

#endif  // CHECKED_INTEGER_INTEGER_H_
