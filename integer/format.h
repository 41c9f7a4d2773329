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
#error "integer/format.h needs std::format, which libc++ 16 gives with -fexperimental-library"
#endif

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "integer/INTEGER.h"
#include "integer/format_spec.h"

namespace checked::detail {

struct StandardFormat {
  template <typename CharT>
  using Number = std::formatter<std::int32_t, CharT>;
  template <typename CharT>
  using ParseContext = std::basic_format_parse_context<CharT>;
  template <typename CharT>
  using Iterator = typename std::basic_format_parse_context<CharT>::iterator;

  template <typename Context>
  static constexpr void Error(Context& /*ctx*/, const char* message) {
    throw std::format_error(message);
  }
  static void Error(const char* message) { throw std::format_error(message); }

  template <typename Context>
  static constexpr std::size_t NextArgId(Context& ctx) {
    return ctx.next_arg_id();
  }
  template <typename Context>
  static constexpr std::size_t CheckArgId(Context& ctx, std::size_t id) {
    ctx.check_arg_id(id);
    return id;
  }

  // The width argument's value: a non-negative integer.
  template <typename Context>
  static std::size_t Width(Context& ctx, std::size_t id) {
    return std::visit_format_arg(
        [](auto argument) -> std::size_t {
          using T = decltype(argument);
          if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                        !std::is_same_v<T, typename Context::char_type>) {
            if (argument >= 0) {
              return static_cast<std::size_t>(argument);
            }
          }
          throw std::format_error("the width is not a non-negative integer");
        },
        ctx.arg(id));
  }
};

}  // namespace checked::detail

template <typename CharT>
struct std::formatter<checked::Integer, CharT>
    : checked::detail::IntegerFormatter<CharT,
                                        checked::detail::StandardFormat> {};

#endif  // CHECKED_INTEGER_FORMAT_H_
