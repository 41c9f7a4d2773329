// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Feeds arbitrary bytes to operator>>, read after read on one stream, and
// checks each read against the reading rule: white space, one sign, the base
// by prefix, strtol's value for the digits taken, the range rule, and a
// failed stream that stays failed and stores nothing. from_chars, at the
// first character after the white space, must read the same.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "integer/INTEGER.h"
#include "integer/text.h"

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

// What one read from `text` at `position` should do.
struct Expected {
  enum class Kind { kNothing, kFailure, kNumber } kind;
  std::size_t end;  // Where the next read starts.
  std::size_t start = 0;  // Where the number (or the failure) begins.
  long number = 0;  // For kNumber; LONG_MAX or LONG_MIN when it overflows.
  bool overflow = false;
};

Expected Predict(const std::string& text, std::size_t position) {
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
  int base = 10;
  std::size_t digits = at;
  if (at < text.size() && text[at] == '0') {
    if (at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
      base = 16;
      digits = at + 2;
    } else {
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
  // The same characters through strtol, base 0.
  const std::string numeral = text.substr(sign, end - sign);
  errno = 0;
  char* stop = nullptr;
  const long number = std::strtol(numeral.c_str(), &stop, 0);
  Require(stop == numeral.c_str() + numeral.size(),
          "strtol takes the same characters");
  expected.kind = Expected::Kind::kNumber;
  expected.number = number;
  expected.overflow = errno == ERANGE;
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(data, data + size);
  std::istringstream in(text);
  const bool hex = size > 0 && (data[0] & 1U) != 0;
  if (hex) {
    in >> std::hex;  // The prefix, not the stream, picks the base.
  }

  checked::Integer value(7);
  std::size_t position = 0;
  for (bool failed = false; !failed;) {
    const std::int32_t before = value.value();
    const bool was_good = in.good();
    checked::nan = false;
    in >> value;

    Require(value.value() >= -1'000'000'000 && value.value() <= 1'000'000'000,
            "the value is within the range");
    Require(
        ((in.flags() & std::ios_base::basefield) == std::ios_base::hex) == hex,
        "the stream's base is kept");

    if (!was_good) {
      Require(in.fail(), "a stream that was not good fails");
      Require(value.value() == before && !checked::nan, "stores nothing");
      break;
    }
    const Expected expected = Predict(text, position);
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
    if (expected.kind != Expected::Kind::kNothing) {
      const std::int32_t read = value.value();
      const bool raised = checked::nan;
      checked::Integer parsed(7);
      checked::nan = false;
      const char* const start = text.data() + expected.start;
      const std::from_chars_result result =
          checked::from_chars(start, text.data() + text.size(), parsed);
      if (expected.kind == Expected::Kind::kFailure) {
        Require(result.ec == std::errc::invalid_argument &&
                    result.ptr == start && parsed.value() == 7 &&
                    !checked::nan,
                "from_chars finds no number, and changes nothing");
      } else {
        Require(result.ec == std::errc() &&
                    result.ptr == text.data() + expected.end &&
                    parsed.value() == read && checked::nan == raised,
                "from_chars reads what >> reads");
      }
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
