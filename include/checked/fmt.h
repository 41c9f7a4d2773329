// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// {fmt} (9 and later) for checked::Integer: `fmt::format("{:>8}", x)`.
//
// Every spec an int takes (fill, alignment, sign, #, 0, width, L, and the
// types d x X o b B c) means what it means for the value's int. While
// `checked::nan` is raised, the output is "NAN" under the spec's fill,
// alignment (right unless given) and width, the rest not applying, and
// the flag is lowered, as every output of an Integer lowers it.

#ifndef CHECKED_FMT_H_
#define CHECKED_FMT_H_

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <type_traits>

#include "checked/integer.h"
#include "checked/detail/formatter.h"

namespace checked::detail {

// {fmt}'s rules, as {fmt} 9.1 has them.
struct FmtFormat {
  template <typename CharT>
  using Number = fmt::formatter<std::int32_t, CharT>;
  template <typename CharT>
  using ParseContext = fmt::basic_format_parse_context<CharT>;
  template <typename CharT>
  using Iterator = typename fmt::basic_format_parse_context<CharT>::iterator;

  // As {fmt} reports its own errors: through FMT_THROW, which a program may
  // define for itself. Without exceptions {fmt}'s own asserts, which does
  // nothing under NDEBUG; the abort keeps this from returning then.
  [[noreturn]] static void Error(const char* message) {
    FMT_THROW(fmt::format_error(message));
    std::abort();
  }

  // '}' is a fill like any other ("{:}<5}").
  static constexpr bool kBraceFill = true;

  // A fill is one character: in UTF-8, as many units as its lead byte
  // says (C0..DF two, E0..EF three, F0..F7 four, any other byte one), the
  // units after the lead not checked; none where they and an alignment
  // would not fit before the end of the format string.
  template <typename Iterator>
  static constexpr std::size_t FillUnits(Iterator at, Iterator end) {
    std::size_t units = 1;
    if constexpr (sizeof(*at) == 1) {
      const auto lead = static_cast<unsigned char>(*at);
      if (lead >= 0xC0 && lead < 0xF8) {
        units = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      }
    }
    return static_cast<std::size_t>(end - at) > units ? units : 0;
  }

  // An argument id: "0", a number without a leading zero (one beyond int
  // names no argument), or a name; none for the next argument. An index must
  // name an integer, which the compile-time check of a format string checks.
  template <typename Context, typename Iterator>
  static constexpr WidthId<Iterator> ParseWidthId(Context& ctx, Iterator at,
                                                  Iterator end) {
    using CharT = std::iter_value_t<Iterator>;
    const auto is_name_start = [](CharT c) {
      return (c >= CharT('a') && c <= CharT('z')) ||
             (c >= CharT('A') && c <= CharT('Z')) || c == CharT('_');
    };
    WidthId<Iterator> id;
    if (at != end && *at == CharT('}')) {
      id.index = static_cast<std::size_t>(ctx.next_arg_id());
    } else if (at != end && IsDigit(*at)) {
      // {fmt} reads a number beyond int as INT_MAX, which names no argument.
      id.index = std::min(ReadArgIndex(at, end), kMaxWidth);
      ctx.check_arg_id(static_cast<int>(id.index));
    } else if (at != end && is_name_start(*at)) {
      id.name = at;
      while (at != end && (is_name_start(*at) || IsDigit(*at))) {
        ++at;
      }
      id.name_size = static_cast<std::size_t>(at - id.name);
      ctx.check_arg_id(fmt::basic_string_view<CharT>(&*id.name, id.name_size));
    }
    if (at == end || *at != CharT('}')) {
      Error("invalid format string");
    }
    if (id.name_size == 0) {
      ctx.check_dynamic_spec(static_cast<int>(id.index));
    }
    id.end = at + 1;
    return id;
  }

  // The width's argument: an integer other than bool or a character
  // type, not negative, and within INT_MAX once taken modulo 2^64 (a
  // 128-bit one is, as for int).
  template <typename Context, typename Iterator>
  static std::size_t Width(Context& ctx, const WidthId<Iterator>& id) {
    using CharT = std::iter_value_t<Iterator>;
    const auto width = [](auto argument) -> std::size_t {
      using T = decltype(argument);
      if constexpr (kIsInteger<T> && !std::is_same_v<T, bool> &&
                    !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
                    !std::is_same_v<T, CharT>) {
        if constexpr (sizeof(T) > sizeof(unsigned long long)) {
          if (argument < static_cast<T>(0)) {
            Error("the width is negative");
          }
          return CheckedWidth(static_cast<unsigned long long>(argument), Error);
        } else {
          return CheckedWidth(argument, Error);
        }
      } else {
        Error("the width is not an integer");
      }
    };
    return id.name_size == 0 ? fmt::visit_format_arg(
                                   width, ctx.arg(static_cast<int>(id.index)))
                             : fmt::visit_format_arg(
                                   width, ctx.arg(fmt::basic_string_view<CharT>(
                                              &*id.name, id.name_size)));
  }
};

}  // namespace checked::detail

template <typename CharT>
struct fmt::formatter<checked::Integer, CharT>
    : checked::detail::IntegerFormatter<CharT, checked::detail::FmtFormat> {
  // Provided, so that the formatter {fmt} value-initializes for every
  // argument is not zeroed first.
  // NOLINTNEXTLINE(modernize-use-equals-default)
  constexpr formatter() noexcept {}
};

#endif  // CHECKED_FMT_H_
