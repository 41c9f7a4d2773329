// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The text workloads (text/WORKLOAD/VARIANT), each over 1,000,000 numbers
// across the range: checked against the standard's own plus the range test
// (/std, /long, /int), and the formatters also against a plain struct whose
// formatter writes with std::to_chars (/plain). /std_again is a second copy
// of the standard's code: the A/A control.
//   read                     operator>> against >> long
//   from_chars_dec/hex/oct   the reading rule (sign, prefix) against the
//                            prefix by hand and std::from_chars
//   from_chars_base_B        from_chars in base B, 1 in 100 numbers beyond
//                            the range
//   to_chars, to_chars_base_B, to_string
//   fmt_format, fmt_format_to, std_format, std_format_to   where available

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <version>

#include "checked/integer.h"
#include "checked/text.h"
#include "common.h"

#ifdef CHECKED_HAVE_FMT
#include <fmt/format.h>

#include "checked/fmt.h"
#endif

#if __has_include(<format>) &&  \
    (defined(__cpp_lib_format) || \
     (defined(_LIBCPP_VERSION) && !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT)))
#define CHECKED_BENCH_STD_FORMAT 1
#include <format>

#include "checked/format.h"
#endif

namespace checked_bench {
namespace {

using checked::Integer;

constexpr std::size_t kNumbers = 1'000'000;
constexpr int kBases[] = {2, 8, 10, 16, 36};
constexpr double kMinTime = 0.05;

// The floor for any custom type: a struct whose formatters take no spec and
// write its value with std::to_chars.
struct Plain {
  std::int32_t value;
};

struct PlainFormatter {
  static constexpr auto parse(auto& ctx) { return ctx.begin(); }
  static auto format(const Plain& plain, auto& ctx) {
    char text[16];
    const char* const end =
        std::to_chars(text, text + sizeof text, plain.value).ptr;
    return std::copy(static_cast<const char*>(text), end, ctx.out());
  }
};

}  // namespace
}  // namespace checked_bench

#ifdef CHECKED_HAVE_FMT
template <>
struct fmt::formatter<checked_bench::Plain> : checked_bench::PlainFormatter {};
#endif

#ifdef CHECKED_BENCH_STD_FORMAT
template <>
struct std::formatter<checked_bench::Plain> : checked_bench::PlainFormatter {};
#endif

namespace checked_bench {
namespace {

// The numbers of every text workload, made once: values across the range,
// and texts of the same values with 1 in 100 beyond the range (one space
// after each number).
struct Texts {
  std::vector<std::int32_t> values;
  std::vector<Integer> integers;
  std::vector<Plain> plains;
  std::string decimal;                // -123
  std::string hex;                    // -0x7b
  std::string octal;                  // -0173
  std::map<int, std::string> in_base;  // -7b in base 16

  Texts() {
    Random random(0x7e575eedU);
    char digits[72];
    const auto append = [&digits](std::string& text, std::int64_t value,
                                  const char* prefix, int base) {
      text += value < 0 ? "-" : "";
      text += prefix;
      const auto magnitude =
          static_cast<std::uint64_t>(value < 0 ? -value : value);
      text.append(
          digits,
          std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr);
      text += ' ';
    };
    for (std::size_t i = 0; i < kNumbers; ++i) {
      const std::int32_t value = random.Signed(0, kRange);
      values.push_back(value);
      integers.emplace_back(value);
      plains.push_back({value});
      const std::int64_t read =
          random.Rarely() ? std::int64_t{value < 0 ? -1 : 1} * 1'500'000'000
                          : value;
      append(decimal, read, "", 10);
      append(hex, read, "0x", 16);
      append(octal, read, "0", 8);
      for (const int base : kBases) {
        append(in_base[base], read, "", base);
      }
    }
  }
};

const Texts& TextsMade() {
  static const Texts texts;
  return texts;
}

// What a reading loop leaves: the sum of the values, and the reader's own
// failure flag where it keeps one.
struct Parsed {
  std::int64_t sum = 0;
  bool failed = false;
};

[[gnu::noinline]] Parsed IntegerStreamRead(std::istream& in) {
  Parsed parsed;
  Integer value;
  for (std::size_t i = 0; i < kNumbers; ++i) {
    in >> value;
    parsed.sum += value.value();
  }
  return parsed;
}

[[gnu::noinline]] Parsed LongStreamRead(std::istream& in) {
  Parsed parsed;
  long value = 0;
  for (std::size_t i = 0; i < kNumbers; ++i) {
    in >> value;
    if (value < -kRange || value > kRange) {
      value = 1;
      parsed.failed = true;
    }
    parsed.sum += value;
  }
  return parsed;
}

// checked::from_chars over numbers one space apart: by the reading rule,
// or in `base`.
[[gnu::noinline]] Parsed IntegerParse(std::string_view text) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  Integer value;
  while (at < last) {
    at = checked::from_chars(at, last, value).ptr + 1;
    parsed.sum += value.value();
  }
  return parsed;
}

[[gnu::noinline]] Parsed IntegerParseInBase(std::string_view text, int base) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  Integer value;
  while (at < last) {
    at = checked::from_chars(at, last, value, base).ptr + 1;
    parsed.sum += value.value();
  }
  return parsed;
}

// The reading rule by hand: the sign and the prefix, std::from_chars into
// an int32_t in the prefix's base, the range test.
template <int kCopy>
[[gnu::noinline]] Parsed StandardParse(std::string_view text) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  while (at < last) {
    const bool negative = *at == '-';
    at += negative || *at == '+' ? 1 : 0;
    int base = 10;
    if (*at == '0') {
      base = 8;
      if (at + 1 < last && (at[1] == 'x' || at[1] == 'X')) {
        base = 16;
        at += 2;
      }
    }
    std::int32_t value = 0;
    const std::from_chars_result end = std::from_chars(at, last, value, base);
    if (end.ec != std::errc() || value > kRange) {
      value = 1;
      parsed.failed = true;
    }
    parsed.sum += negative ? -value : value;
    at = end.ptr + 1;
  }
  return parsed;
}

// std::from_chars with the base, and the range test.
template <int kCopy>
[[gnu::noinline]] Parsed StandardParseInBase(std::string_view text, int base) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  while (at < last) {
    std::int32_t value = 0;
    const std::from_chars_result end = std::from_chars(at, last, value, base);
    if (end.ec != std::errc() || Outside(value, kRange)) {
      value = 1;
      parsed.failed = true;
    }
    parsed.sum += value;
    at = end.ptr + 1;
  }
  return parsed;
}

// The checked writers and the standard's, chosen by the value's type.
std::to_chars_result ToChars(char* first, char* last, const Integer& value,
                             int base) {
  return checked::to_chars(first, last, value, base);
}
std::to_chars_result ToChars(char* first, char* last, std::int32_t value,
                             int base) {
  return std::to_chars(first, last, value, base);
}
std::to_chars_result ToChars(char* first, char* last, const Integer& value) {
  return checked::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, std::int32_t value) {
  return std::to_chars(first, last, value);
}
std::string ToString(const Integer& value) { return checked::to_string(value); }
std::string ToString(std::int32_t value) { return std::to_string(value); }

// Writes every value with `write`, which returns the text or a view of it;
// sums the texts' lengths and first characters.
template <typename T, typename Write>
[[gnu::noinline]] std::int64_t WriteAll(std::span<const T> values,
                                        Write write) {
  std::int64_t sum = 0;
  for (const T& value : values) {
    const auto text = write(value);
    sum += static_cast<std::int64_t>(text.size()) + text[0];
  }
  return sum;
}

// The two formatting libraries, each with its own buffer for format_to.
#ifdef CHECKED_HAVE_FMT
struct Fmt {
  using Buffer = fmt::memory_buffer;
  template <typename T>
  static std::string Format(const T& value) {
    return fmt::format("{}", value);
  }
  template <typename T>
  static void FormatTo(Buffer& buffer, const T& value) {
    fmt::format_to(std::back_inserter(buffer), "{}", value);
  }
};
#endif

#ifdef CHECKED_BENCH_STD_FORMAT
struct Std {
  using Buffer = std::string;
  template <typename T>
  static std::string Format(const T& value) {
    return std::format("{}", value);
  }
  template <typename T>
  static void FormatTo(Buffer& buffer, const T& value) {
    std::format_to(std::back_inserter(buffer), "{}", value);
  }
};
#endif

// Registers text/NAME, which runs `run(texts)` over the numbers.
template <typename Function>
void RegisterText(const std::string& name, Function run) {
  const auto time = [run](benchmark::State& state) {
    const Texts& texts = TextsMade();
    for (auto _ : state) {
      benchmark::DoNotOptimize(run(texts));
    }
    checked::nan = false;
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(kNumbers));
  };
  benchmark::RegisterBenchmark(("text/" + name).c_str(), time)
      ->MinTime(kMinTime);
}

// Registers NAME/checked and NAME/PEER: `write_all` over the numbers as
// Integer and as int32_t.
template <typename WriteAllOf>
void RegisterWriters(const std::string& name, const char* peer,
                     WriteAllOf write_all) {
  RegisterText(name + "/checked", [write_all](const Texts& t) {
    return write_all(std::span(t.integers));
  });
  RegisterText(name + "/" + peer, [write_all](const Texts& t) {
    return write_all(std::span(t.values));
  });
}

// Registers NAME_format and NAME_format_to, each as /checked, /int and
// /plain.
template <typename Library>
void RegisterFormats(const std::string& name) {
  const auto format = [](auto values) {
    return WriteAll(values,
                    [](const auto& value) { return Library::Format(value); });
  };
  const auto format_to = [](auto values) {
    typename Library::Buffer buffer;
    return WriteAll(values, [&buffer](const auto& value) {
      buffer.clear();
      Library::FormatTo(buffer, value);
      return std::string_view(buffer.data(), buffer.size());
    });
  };
  RegisterWriters(name + "_format", "int", format);
  RegisterText(name + "_format/plain", [format](const Texts& t) {
    return format(std::span(t.plains));
  });
  RegisterWriters(name + "_format_to", "int", format_to);
  RegisterText(name + "_format_to/plain", [format_to](const Texts& t) {
    return format_to(std::span(t.plains));
  });
}

std::istringstream& Rewound(std::istringstream& in) {
  in.clear();
  in.seekg(0);
  return in;
}

void RegisterReading() {
  RegisterText("read/checked", [](const Texts& t) {
    static std::istringstream in(t.decimal);
    return IntegerStreamRead(Rewound(in));
  });
  RegisterText("read/long", [](const Texts& t) {
    static std::istringstream in(t.decimal);
    return LongStreamRead(Rewound(in));
  });

  struct Reading {
    const char* name;
    std::string Texts::*text;
  };
  // By the reading rule, the base from the prefix.
  for (const Reading& r : {Reading{"dec", &Texts::decimal},
                           Reading{"hex", &Texts::hex},
                           Reading{"oct", &Texts::octal}}) {
    const std::string name = std::string("from_chars_") + r.name;
    RegisterText(name + "/checked", [text = r.text](const Texts& t) {
      return IntegerParse(t.*text);
    });
    RegisterText(name + "/std", [text = r.text](const Texts& t) {
      return StandardParse<0>(t.*text);
    });
  }
  RegisterText("from_chars_dec/std_again",
               [](const Texts& t) { return StandardParse<1>(t.decimal); });
  // In a base.
  for (const int base : kBases) {
    const std::string name = "from_chars_base_" + std::to_string(base);
    RegisterText(name + "/checked", [base](const Texts& t) {
      return IntegerParseInBase(t.in_base.at(base), base);
    });
    RegisterText(name + "/std", [base](const Texts& t) {
      return StandardParseInBase<0>(t.in_base.at(base), base);
    });
    // The base reaches the copy as it reaches the first, not as a constant
    // that the compiler could fold into its only caller's call.
    if (base == 16) {
      RegisterText(name + "/std_again", [base](const Texts& t) {
        return StandardParseInBase<1>(t.in_base.at(base), base);
      });
    }
  }
}

void RegisterWriting() {
  RegisterWriters("to_chars", "std", [](auto values) {
    char text[16];
    return WriteAll(values, [&text](const auto& value) {
      return std::string_view(text, ToChars(text, std::end(text), value).ptr);
    });
  });
  for (const int base : kBases) {
    RegisterWriters("to_chars_base_" + std::to_string(base), "std",
                    [base](auto values) {
                      char text[40];
                      return WriteAll(values, [&text, base](const auto& value) {
                        return std::string_view(
                            text, ToChars(text, std::end(text), value, base).ptr);
                      });
                    });
  }
  RegisterWriters("to_string", "std", [](auto values) {
    return WriteAll(values, [](const auto& value) { return ToString(value); });
  });
  RegisterText("to_string/std_again", [](const Texts& t) {
    return WriteAll(std::span(t.values), [](std::int32_t value) {
      return std::to_string(value);
    });
  });

#ifdef CHECKED_HAVE_FMT
  RegisterFormats<Fmt>("fmt");
#endif
#ifdef CHECKED_BENCH_STD_FORMAT
  RegisterFormats<Std>("std");
#endif
}

}  // namespace

void RegisterTexts() {
  RegisterReading();
  RegisterWriting();
}

}  // namespace checked_bench
