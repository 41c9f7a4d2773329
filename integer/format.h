// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// std::format for checked::Integer: `std::format("{:>8}", x)`.
//
// Every spec an int takes (fill, alignment, sign, #, 0, width, L, and the
// types d x X o b B c) means what it means for the value's int. While
// `checked::nan` is raised, the output is "NAN" under the spec's fill,
// alignment (right unless given) and width, the rest not applying, and
// the flag is lowered, as every output of an Integer lowers it.

#ifndef CHECKED_INTEGER_FORMAT_H_
#define CHECKED_INTEGER_FORMAT_H_

#if !__has_include(<format>)
#error "integer/format.h needs a standard library with <format>"
#endif

#include <format>

#if defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT)
#error \
    "integer/format.h needs std::format, which libc++ 16 gives with -fexperimental-library"
#endif

#include <cstddef>
#include <cstdint>

#include "integer/INTEGER.h"
#include "integer/formatter.h"

namespace checked::detail {

struct StandardFormat {
  template <typename CharT>
  using Number = std::formatter<std::int32_t, CharT>;
  template <typename CharT>
  using ParseContext = std::basic_format_parse_context<CharT>;
  template <typename CharT>
  using Iterator = typename std::basic_format_parse_context<CharT>::iterator;

  [[noreturn]] static void Error(const char* message) {
    throw std::format_error(message);
  }

  template <typename Context>
  static constexpr std::size_t NextArgId(Context& ctx) {
    return ctx.next_arg_id();
  }
  template <typename Context>
  static constexpr std::size_t CheckArgId(Context& ctx, std::size_t id) {
    ctx.check_arg_id(id);
    return id;
  }

  template <typename Visitor, typename Context>
  static auto VisitArg(Visitor visitor, Context& ctx, std::size_t id) {
    return std::visit_format_arg(visitor, ctx.arg(id));
  }
};

}  // namespace checked::detail

template <typename CharT>
struct std::formatter<checked::Integer, CharT>
    : checked::detail::IntegerFormatter<CharT,
                                        checked::detail::StandardFormat> {};

#endif  // CHECKED_INTEGER_FORMAT_H_
