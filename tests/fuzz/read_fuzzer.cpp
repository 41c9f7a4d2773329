// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Feeds arbitrary bytes to operator>>, read after read on one stream set to
// dec, hex, oct or no base by the first byte, and checks each read against
// the reading rule: white space, one sign, the base by prefix (or the
// stream's hex, with an optional 0x, or oct), strtol's value for the digits
// taken, the range rule, and a failed stream that stays failed and stores
// nothing. from_chars, at the first character after the white space, must
// read the same; from_chars in a base taken from the second byte must read
// what std::from_chars reads. Under a locale that groups digits (a bit of the
// first byte), every read must be libstdc++'s `>> long`'s.

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

#include "checked/integer.h"
#include "checked/text.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::cerr << "broken: " << what << '\n';
    std::abort();
  }
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool IsDigitIn(char c, int base) {
  if (c >= '0' && c <= '9') {
    return c - '0' < base;
  }
  return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// from_chars in `base` at `start` against std::from_chars into a long long:
// the same end, and its value or, beyond the range, a NaN result; no number
// (or a base outside 2..36) leaves the value.
void CheckBaseForm(const char* start, const char* last, int base) {
  checked::Integer parsed(7);
  checked::nan = false;
  const std::from_chars_result result =
      checked::from_chars(start, last, parsed, base);
  if (base < 2 || base > 36) {
    Require(result.ec == std::errc::invalid_argument && result.ptr == start &&
                parsed.value() == 7 && !checked::nan,
            "from_chars refuses a base outside 2..36");
    return;
  }
  long long number = 0;
  const std::from_chars_result standard =
      std::from_chars(start, last, number, base);
  if (standard.ec == std::errc::invalid_argument) {
    Require(result.ec == std::errc::invalid_argument && result.ptr == start &&
                parsed.value() == 7 && !checked::nan,
            "from_chars in a base finds no number where std::from_chars does");
    return;
  }
  const bool outside = standard.ec != std::errc() || number > 1'000'000'000 ||
                       number < -1'000'000'000;
  Require(result.ec == std::errc() && result.ptr == standard.ptr,
          "from_chars in a base takes what std::from_chars takes");
  Require(
      checked::nan == outside &&
          parsed.value() == (outside ? 1 : static_cast<std::int32_t>(number)),
      "from_chars in a base gives std::from_chars's value, or a NaN "
      "result");
}

// What one read from `text` at `position` should do.
struct Expected {
  enum class Kind { kNothing, kFailure, kNumber } kind;
  std::size_t end;        // Where the next read starts.
  std::size_t start = 0;  // Where the number (or the failure) begins.
  long number = 0;  // For kNumber; LONG_MAX or LONG_MIN when it overflows.
  bool overflow = false;
};

// The base the stream reads in: 16 or 8 after hex or oct, else 0, the prefix
// rule.
Expected Predict(const std::string& text, std::size_t position,
                 int stream_base) {
  std::size_t at = position;
  while (at < text.size() && IsSpace(text[at])) {
    ++at;
  }
  if (at == text.size()) {
    return {Expected::Kind::kNothing, at};
  }
  const std::size_t sign = at;
  Expected expected{Expected::Kind::kFailure, at, sign};
  if (text[at] == '+' || text[at] == '-') {
    ++at;
  }
  int base = stream_base == 0 ? 10 : stream_base;
  std::size_t digits = at;
  if (stream_base != 8 && at < text.size() && text[at] == '0') {
    if (at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
      base = 16;
      digits = at + 2;
    } else if (stream_base == 0) {
      base = 8;
    }
  }
  std::size_t end = digits;
  while (end < text.size() && IsDigitIn(text[end], base)) {
    ++end;
  }
  expected.end = end;
  if (end == digits) {
    return expected;
  }
  // The same characters through strtol, in the stream's base.
  const std::string numeral = text.substr(sign, end - sign);
  errno = 0;
  char* stop = nullptr;
  const long number = std::strtol(numeral.c_str(), &stop, stream_base);
  Require(stop == numeral.c_str() + numeral.size(),
          "strtol takes the same characters");
  expected.kind = Expected::Kind::kNumber;
  expected.number = number;
  expected.overflow = errno == ERANGE;
  return expected;
}

#if defined(__GLIBCXX__)
// Digits grouped by three with ','.
class GroupsOfThree : public std::numpunct<char> {
 protected:
  char do_thousands_sep() const override { return ','; }
  [[nodiscard]] std::string do_grouping() const override { return "\3"; }
};

// Reads `text` read after read under a locale that groups digits, with or
// without skipws, into an Integer and, on a stream of its own, into a long
// (the base by prefix being no basefield there): the same state and the
// same characters taken each time, and the long's value under the range
// rule, until a read fails or one overflows the long, which the Integer
// reads whole.
void CheckGroupedAgainstLong(const std::string& text,
                             std::ios_base::fmtflags basefield, bool skipws) {
  static const std::locale grouping(std::locale::classic(), new GroupsOfThree);
  std::istringstream in(text);
  std::istringstream as_long(text);
  in.imbue(grouping);
  as_long.imbue(grouping);
  in.setf(basefield, std::ios_base::basefield);
  as_long.setf(basefield == std::ios_base::dec ? std::ios_base::fmtflags{}
                                               : basefield,
               std::ios_base::basefield);
  if (!skipws) {
    in >> std::noskipws;
    as_long >> std::noskipws;
  }
  while (in.good()) {
    // 7 in both before each read: where nothing is stored, both keep it.
    checked::Integer value(7);
    long number = 7;
    const std::streamoff start = in.tellg();
    checked::nan = false;
    in >> value;
    as_long >> number;
    const std::ios_base::iostate read_state = in.rdstate();
    in.clear();
    const std::streamoff taken = std::streamoff(in.tellg()) - start;
    in.setstate(read_state);
    if (taken > 15 || number == LONG_MAX || number == LONG_MIN) {
      // Maybe beyond long, where libstdc++ gives up (and counts no digits
      // toward a group), and the Integer reads on, as far as the digits go.
      break;
    }
    const bool outside = number > 1'000'000'000 || number < -1'000'000'000;
    Require(value.value() ==
                    (outside ? 1 : static_cast<std::int32_t>(number)) &&
                checked::nan == outside,
            "grouped: the long's value under the range rule");
    const std::ios_base::iostate state = in.rdstate();
    Require(state == as_long.rdstate(), "grouped: the long's state");
    in.clear();
    as_long.clear();
    Require(in.tellg() == as_long.tellg(), "grouped: the long's characters");
    if (state != std::ios_base::goodbit) {
      break;
    }
  }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(data, data + size);
  std::istringstream in(text);
  static constexpr std::ios_base::fmtflags kBasefields[] = {
      std::ios_base::dec, std::ios_base::hex, std::ios_base::oct, {}};
  const std::ios_base::fmtflags basefield =
      kBasefields[size > 0 ? data[0] & 3U : 0];
  in.setf(basefield, std::ios_base::basefield);
  const int stream_base = basefield == std::ios_base::hex   ? 16
                          : basefield == std::ios_base::oct ? 8
                                                            : 0;
  const int base = size > 1 ? data[1] % 40 : 10;
#if defined(__GLIBCXX__)
  if (size > 0 && (data[0] & 4U) != 0) {
    CheckGroupedAgainstLong(text, basefield, (data[0] & 8U) == 0);
    return 0;
  }
#endif

  checked::Integer value(7);
  std::size_t position = 0;
  for (bool failed = false; !failed;) {
    const std::int32_t before = value.value();
    const bool was_good = in.good();
    checked::nan = false;
    in >> value;

    Require(value.value() >= -1'000'000'000 && value.value() <= 1'000'000'000,
            "the value is within the range");
    Require((in.flags() & std::ios_base::basefield) == basefield,
            "the stream's base is kept");

    if (!was_good) {
      Require(in.fail(), "a stream that was not good fails");
      Require(value.value() == before && !checked::nan, "stores nothing");
      break;
    }
    const Expected expected = Predict(text, position, stream_base);
    switch (expected.kind) {
      case Expected::Kind::kNothing:
        Require(in.fail() && in.eof(), "the end of input fails the read");
        Require(value.value() == before && !checked::nan, "stores nothing");
        break;
      case Expected::Kind::kFailure:
        Require(in.fail(), "no digits fail the read");
        Require(value.value() == 0 && !checked::nan, "a failure stores 0");
        break;
      case Expected::Kind::kNumber: {
        const bool outside = expected.overflow ||
                             expected.number > 1'000'000'000 ||
                             expected.number < -1'000'000'000;
        Require(!in.fail(), "a number never fails the read");
        Require(checked::nan == outside,
                "the flag is raised exactly for a number outside the range");
        Require(value.value() ==
                    (outside ? 1 : static_cast<std::int32_t>(expected.number)),
                "the value is strtol's, or 1 outside the range");
        break;
      }
    }
    if (expected.kind != Expected::Kind::kNothing && stream_base == 0) {
      const std::int32_t read = value.value();
      const bool raised = checked::nan;
      checked::Integer parsed(7);
      checked::nan = false;
      const char* const start = text.data() + expected.start;
      const std::from_chars_result result =
          checked::from_chars(start, text.data() + text.size(), parsed);
      if (expected.kind == Expected::Kind::kFailure) {
        Require(result.ec == std::errc::invalid_argument &&
                    result.ptr == start && parsed.value() == 7 && !checked::nan,
                "from_chars finds no number, and changes nothing");
      } else {
        Require(result.ec == std::errc() &&
                    result.ptr == text.data() + expected.end &&
                    parsed.value() == read && checked::nan == raised,
                "from_chars reads what >> reads");
      }
    }
    if (expected.kind != Expected::Kind::kNothing) {
      CheckBaseForm(text.data() + expected.start, text.data() + text.size(),
                    base);
    }
    Require(in.eof() == (expected.end == text.size()),
            "the end is reached exactly when all is taken");
    const auto offset =
        in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    Require(offset == static_cast<std::streamoff>(expected.end),
            "the digits, and nothing after them, are taken");
    position = expected.end;
    failed = in.fail();
  }
  return 0;
}
