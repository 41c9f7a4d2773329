// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// std::format for checked::Integer: `std::format("{:>8}", x)`.
//
// Every spec an int takes (fill, alignment, sign, #, 0, width, L, and the
// types d x X o b B c) means what it means for the value's int. While
// `checked::nan` is raised, the output is "NAN" under the spec's fill,
// alignment (right unless given) and width, the rest not applying, and
// the flag is lowered, as every output of an Integer lowers it.

#ifndef CHECKED_FORMAT_H_
#define CHECKED_FORMAT_H_

#if !__has_include(<format>)
#error "checked/format.h needs a standard library with <format>"
#endif

#include <format>

#if defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT)
#error \
    "checked/format.h needs std::format, which libc++ 16 gives with -fexperimental-library"
#endif

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "checked/integer.h"
#include "checked/detail/formatter.h"

namespace checked::detail {

// The standard's rules, as libc++ 16 has them.
struct StandardFormat {
  template <typename CharT>
  using Number = std::formatter<std::int32_t, CharT>;
  template <typename CharT>
  using ParseContext = std::basic_format_parse_context<CharT>;
  template <typename CharT>
  using Iterator = typename std::basic_format_parse_context<CharT>::iterator;

  // As the standard library reports its own: a throw, or without exceptions
  // what the library does instead (libc++'s function for it; else abort, as
  // libc++ and libstdc++ abort).
  [[noreturn]] static void Error(const char* message) {
#if defined(__cpp_exceptions)
    throw std::format_error(message);
#elif defined(_LIBCPP_VERSION)
    std::__throw_format_error(message);
#else
    (void)message;
    std::abort();
#endif
  }

  // No fill is a brace.
  static constexpr bool kBraceFill = false;

  // A fill is one code unit, whatever its value.
  template <typename Iterator>
  static constexpr std::size_t FillUnits(Iterator at, Iterator end) {
    return end - at > 1 ? 1 : 0;
  }

  // An argument id: "0" or a number without a leading zero, within int;
  // none for the next argument.
  template <typename Context, typename Iterator>
  static constexpr WidthId<Iterator> ParseWidthId(Context& ctx, Iterator at,
                                                  Iterator end) {
    using CharT = std::iter_value_t<Iterator>;
    WidthId<Iterator> id;
    if (at != end && *at == CharT('}')) {
      id.index = ctx.next_arg_id();
    } else if (at != end && IsDigit(*at)) {
      id.index = ReadArgIndex(at, end);
      if (id.index > kMaxWidth) {
        Error("the width's argument id is too big");
      }
      ctx.check_arg_id(id.index);
    }
    if (at == end || *at != CharT('}')) {
      Error("the width's argument id is not a number in braces");
    }
    id.end = at + 1;
    return id;
  }

  // The width's argument: any integer, bool and the character type
  // included, within 0..INT_MAX. The parse context gives a formatter of
  // its own type no way to see the arguments' types, so that a format
  // string checked at compile time is checked here, when it is used: a
  // width that is no integer, or names no argument, compiles, and throws.
  template <typename Context, typename Iterator>
  static std::size_t Width(Context& ctx, const WidthId<Iterator>& id) {
    const auto width = [](auto argument) -> std::size_t {
      if constexpr (kIsInteger<decltype(argument)>) {
        return CheckedWidth(argument, Error);
      } else {
        Error("the width is not an integer");
      }
    };
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 160000 && \
    _LIBCPP_VERSION < 170000
    // libc++ 16 takes a 128-bit width for int, which its public visit
    // would hand over as an opaque handle.
    return std::__visit_format_arg(width, ctx.arg(id.index));
#else
    return std::visit_format_arg(width, ctx.arg(id.index));
#endif
  }
};

}  // namespace checked::detail

template <typename CharT>
struct std::formatter<checked::Integer, CharT>
    : checked::detail::IntegerFormatter<CharT,
                                        checked::detail::StandardFormat> {
  // Provided, so that a value-initialized formatter is not zeroed first.
  // NOLINTNEXTLINE(modernize-use-equals-default)
  constexpr formatter() noexcept {}
};

#endif  // CHECKED_FORMAT_H_
