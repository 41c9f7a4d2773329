// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Feeds arbitrary format specs and width arguments to the formatters for
// Integer, {fmt}'s and, where the standard library has <format>,
// std::format's, and checks each against the same library's own int: the
// same text, or both refused. With the flag raised, the Integer must be
// refused exactly where int is, and otherwise give "NAN" as the library
// formats that string under the spec's fill, alignment and width, and lower
// the flag.
//
// The input: a byte of choices, 16 bytes of the width argument, 4 of the
// value, then the spec. A raw spec is taken as it is; a built one is four
// pieces split at NUL bytes: a fill, whose last byte picks an alignment (or
// none); flags, kept to "+- #0"; a width, literal or nested; and the rest,
// without digits, which would be a width.
// Only the alignment piece holds '<', '>' or '^', so that the fill and
// alignment read in the spec are those read in the string's spec. A bare
// format is a field without a spec, "{}" or "{0}", and the raw bytes after
// it as the rest of the format string ("{}<", "{0}>{0}").

#include <fmt/format.h>

#if defined(CHECKED_FUZZ_STD_FORMAT)
#include <format>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "checked/fmt.h"
#include "checked/integer.h"
#if defined(CHECKED_FUZZ_STD_FORMAT)
#include "checked/format.h"
#endif

namespace {

void Require(bool holds, const char* what, const std::string& format) {
  if (!holds) {
    std::cerr << "broken: " << what << " for \"" << format << "\"\n";
    std::abort();
  }
}

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

constexpr const char* kRefused = "(refused)";

// The two libraries: how each formats a run-time format string, and the
// error it throws.
struct Fmt {
  using Error = fmt::format_error;
  template <typename... Arguments>
  static std::string Format(const std::string& format,
                            const Arguments&... arguments) {
    return fmt::vformat(format, fmt::make_format_args(arguments...));
  }
};

#if defined(CHECKED_FUZZ_STD_FORMAT)
struct Standard {
  using Error = std::format_error;
  template <typename... Arguments>
  static std::string Format(const std::string& format,
                            const Arguments&... arguments) {
    return std::vformat(format, std::make_format_args(arguments...));
  }
};
#endif

// What formatting `first`, then the width argument, under `format` gives.
template <typename Library, typename First>
std::string Format(const std::string& format, const First& first, unsigned kind,
                   UInt128 bits) {
  const auto run = [&](const auto&... arguments) {
    try {
      return Library::Format(format, first, arguments...);
    } catch (const typename Library::Error&) {
      return std::string(kRefused);
    }
  };
  switch (kind % 12) {
    case 0:
      return run();
    case 1:
      return run(static_cast<int>(static_cast<std::uint32_t>(bits)));
    case 2:
      return run(static_cast<unsigned>(bits));
    case 3:
      return run(static_cast<long long>(static_cast<std::uint64_t>(bits)));
    case 4:
      return run(static_cast<unsigned long long>(bits));
    case 5:
      return run(static_cast<Int128>(bits));
    case 6:
      return run(bits);
    case 7:
      return run((bits & 1U) != 0);
    case 8:
      return run(static_cast<char>(bits & 0x7FU));
    case 9:
      return run(static_cast<double>(static_cast<std::int8_t>(bits)));
    case 10:
      return run("5");
    default:
      if constexpr (std::is_same_v<Library, Fmt>) {
        return run(
            fmt::arg("w", static_cast<int>(static_cast<std::uint32_t>(bits))));
      } else {
        return run(static_cast<short>(bits));
      }
  }
}

// Whether the text asks for a field of more than 4,096 characters that
// int's formatter would write: a run of digits, or a width argument, from
// 4,097 up to INT_MAX (the width {fmt} takes of a 128-bit one is its low
// 64 bits).
bool Long(const std::string& format, unsigned kind, UInt128 bits) {
  const auto within = [](UInt128 number) {
    return number > 4096 && number <= 2147483647U;
  };
  UInt128 run = 0;
  for (const char c : format) {
    if (c >= '0' && c <= '9') {
      run = run > 1'000'000'000'000U
                ? run
                : run * 10 + static_cast<unsigned>(c - '0');
      if (within(run)) {
        return true;
      }
    } else {
      run = 0;
    }
  }
  switch (kind % 12) {
    case 1:
    case 11:
      return within(static_cast<std::uint32_t>(bits) & 0x7FFFFFFFU) &&
             static_cast<int>(static_cast<std::uint32_t>(bits)) > 0;
    case 2:
      return within(static_cast<std::uint32_t>(bits));
    case 3:
    case 4:
      return within(static_cast<std::uint64_t>(bits));
    case 5:
    case 6:
      return within(bits) || within(static_cast<std::uint64_t>(bits));
    default:
      return false;
  }
}

// `piece` with the bytes that `keep` refuses replaced by 'q'.
template <typename Keep>
std::string Only(std::string_view piece, Keep keep) {
  std::string kept(piece);
  for (char& c : kept) {
    if (!keep(c)) {
      c = 'q';
    }
  }
  return kept;
}

bool IsAlign(char c) { return c == '<' || c == '>' || c == '^'; }

}  // namespace

// Checks one format string with `Library`: an Integer as its int, or, with
// the flag raised, refused exactly where int is, lowering the flag, and
// "NAN" as the string "NAN" under `nan_format` (if not empty).
template <typename Library>
void Check(const std::string& format, const std::string& nan_format,
           std::int32_t value, unsigned kind, UInt128 bits, bool nan_mode) {
  if (!nan_mode) {
    checked::nan = false;
    const std::string text =
        Format<Library>(format, checked::Integer(value), kind, bits);
    Require(!checked::nan, "the flag stays lowered", format);
    Require(text == Format<Library>(format, value, kind, bits),
            "an Integer is formatted as its int", format);
    return;
  }
  checked::nan = true;
  const std::string text =
      Format<Library>(format, checked::Integer(1), kind, bits);
  const std::string as_int = Format<Library>(format, 1, kind, bits);
  Require((text == kRefused) == (as_int == kRefused),
          "a NaN result is refused exactly where int is", format);
  if (text != kRefused) {
    Require(!checked::nan, "the output lowers the flag", format);
    if (!nan_format.empty()) {
      const std::string expected = Format<Library>(
          nan_format, std::string_view("NAN"), kind, bits);
      Require(expected == kRefused || text == expected,
              "NAN takes the fill, alignment and width", format);
    }
  }
  checked::nan = false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 21) {
    return 0;
  }
  const unsigned choices = data[0];
  UInt128 bits = 0;
  for (std::size_t i = 1; i <= 16; ++i) {
    bits = bits << 8 | data[i];
  }
  std::uint32_t raw_value = 0;
  for (std::size_t i = 17; i <= 20; ++i) {
    raw_value = raw_value << 8 | data[i];
  }
  const auto value =
      static_cast<std::int32_t>(raw_value % 2'000'000'001U) - 1'000'000'000;
  const unsigned kind = choices & 0x0FU;
  const bool nan_mode = (choices & 0x10U) != 0;
  const char* const outer = (choices & 0x20U) != 0 ? "{0:" : "{:";
  const bool built = (choices & 0x40U) != 0;
  const std::string bytes(data + 21, data + size);
  const std::string_view rest(bytes);

  std::string spec;
  std::string nan_spec;  // The string's spec; empty if there is none.
  if (!built) {
    spec = rest;
  } else {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      const std::size_t stop = std::min(rest.find('\0', start), rest.size());
      pieces.push_back(rest.substr(start, stop - start));
      start = std::min(stop + 1, rest.size());
    }
    pieces.push_back(rest.substr(start));
    const auto plain = [](char c) {
      return !IsAlign(c) && c != '{' && c != '}' && c != '\0';
    };
    // The fill's last byte picks the alignment.
    std::string fill_align;
    if (!pieces[0].empty()) {
      const auto pick = static_cast<unsigned char>(pieces[0].back()) % 4;
      if (pick != 0) {
        fill_align = Only(pieces[0].substr(0, pieces[0].size() - 1),
                          [](char c) { return !IsAlign(c); });
        fill_align += "<>^"[pick - 1];
      }
    }
    const std::string flags = Only(pieces[1], [](char c) {
      return c == '+' || c == '-' || c == ' ' || c == '#' || c == '0';
    });
    std::string width;
    if (!pieces[2].empty()) {
      if ((static_cast<unsigned char>(pieces[2][0]) & 1U) != 0) {
        width = "{" + Only(pieces[2].substr(1), plain) + "}";
      } else {
        width = Only(pieces[2].substr(1),
                     [](char c) { return c >= '0' && c <= '9'; });
      }
    }
    const std::string after = Only(pieces[3], [&plain](char c) {
      return plain(c) && (c < '0' || c > '9');
    });
    spec = fill_align + flags + width + after;
    // A brace in the fill may end the field; the text after it would not
    // be the same in both.
    if (fill_align.find_first_of("{}") == std::string::npos) {
      nan_spec = (fill_align.empty() ? ">" : fill_align) + width;
    }
  }
  const bool bare = (choices & 0x80U) != 0;
  const std::string format =
      bare ? std::string(outer[1] == '0' ? "{0}" : "{}") + bytes
           : outer + spec + "}";
  // The Integer is no width, which an int is: "{0}" in a spec would compare
  // the two as widths.
  const std::string_view tail = bare ? rest : spec;
  const std::size_t colon = bare ? tail.find(':') : 0;
  if (Long(format, kind, bits) ||
      (colon != std::string_view::npos &&
       tail.find("{0}", colon) != std::string_view::npos)) {
    return 0;
  }
  const std::string nan_format =
      bare || nan_spec.empty() ? std::string() : outer + nan_spec + "}";
  Check<Fmt>(format, nan_format, value, kind, bits, nan_mode);
#if defined(CHECKED_FUZZ_STD_FORMAT)
  // libc++ 16 refuses "{:}<" for an int, reading a '}' fill, where the
  // standard ends the spec at the '}'; an Integer's parse sees the same text
  // for "{}<", which every library takes, and takes both as int takes "{}<".
  // Such a field may stand anywhere: first, or in the text after a bare one.
  bool brace_fill = false;
  for (std::size_t at = format.find(":}"); at != std::string::npos;
       at = format.find(":}", at + 1)) {
    brace_fill = brace_fill || (at + 2 < format.size() && IsAlign(format[at + 2]));
  }
  if (!brace_fill) {
    Check<Standard>(format, nan_format, value, kind, bits, nan_mode);
  }
#endif
  return 0;
}
