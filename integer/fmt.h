// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// {fmt} (9 and later) for checked::Integer: `fmt::format("{:>8}", x)`.
//
// Every spec an int takes (fill, alignment, sign, #, 0, width, L, and the
// types d x X o b B c) means what it means for the value's int. While
// `checked::nan` is raised, the output is "NAN" under the spec's fill,
// alignment (right unless given) and width, the rest not applying, and
// the flag is lowered, as every output of an Integer lowers it.

#ifndef CHECKED_INTEGER_FMT_H_
#define CHECKED_INTEGER_FMT_H_

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>

#include "integer/INTEGER.h"
#include "integer/formatter.h"

namespace checked::detail {

struct FmtFormat {
  template <typename CharT>
  using Number = fmt::formatter<std::int32_t, CharT>;
  template <typename CharT>
  using ParseContext = fmt::basic_format_parse_context<CharT>;
  template <typename CharT>
  using Iterator = typename fmt::basic_format_parse_context<CharT>::iterator;

  [[noreturn]] static void Error(const char* message) {
    throw fmt::format_error(message);
  }

  // A nested width must be an integer, which {fmt} checks at compile time.
  template <typename Context>
  static constexpr std::size_t NextArgId(Context& ctx) {
    const int id = ctx.next_arg_id();
    ctx.check_dynamic_spec(id);
    return static_cast<std::size_t>(id);
  }
  template <typename Context>
  static constexpr std::size_t CheckArgId(Context& ctx, std::size_t id) {
    ctx.check_arg_id(static_cast<int>(id));
    ctx.check_dynamic_spec(static_cast<int>(id));
    return id;
  }

  template <typename Visitor, typename Context>
  static auto VisitArg(Visitor visitor, Context& ctx, std::size_t id) {
    return fmt::visit_format_arg(visitor, ctx.arg(static_cast<int>(id)));
  }
};

}  // namespace checked::detail

template <typename CharT>
struct fmt::formatter<checked::Integer, CharT>
    : checked::detail::IntegerFormatter<CharT, checked::detail::FmtFormat> {};

#endif  // CHECKED_INTEGER_FMT_H_
