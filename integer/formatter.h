// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The part of std::format's and {fmt}'s formatters for checked::Integer that
// the two share; include integer/format.h or integer/fmt.h instead.
//
// A spec is the one `int` takes. The value is written by the library's own
// formatter for int, so it means exactly what it means for an int; "NAN"
// takes only the spec's fill, alignment (right, as a number's, unless the
// spec says otherwise) and width.

#ifndef CHECKED_INTEGER_FORMATTER_H_
#define CHECKED_INTEGER_FORMATTER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "integer/INTEGER.h"

namespace checked::detail {

// Fill, alignment and width of a spec, with where its width and its end lie
// in the format string. `Iterator` walks the format string.
template <typename Iterator>
struct Field {
  using CharT = std::iter_value_t<Iterator>;

  Iterator fill{};  // Where the fill character begins, if one is given.
  std::size_t fill_size = 0;  // Its code units; 0 for a space.
  CharT align = CharT('>');
  std::size_t width = 0;
  bool nested = false;       // The width is an argument: "{}" or "{n}".
  bool automatic = false;    // "{}": the next argument.
  std::size_t width_id = 0;  // The n of "{n}".
  Iterator width_begin{};    // The nested width's text, braces included.
  Iterator width_end{};
  Iterator close{};  // The '}' that ends a spec with a nested width.
};

// The code units of the character that `lead` begins: UTF-8 for char, one
// unit otherwise.
template <typename CharT>
constexpr std::size_t CodeUnits(CharT lead) {
  if constexpr (sizeof(CharT) == 1) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0) {
      return 4;
    }
    if (byte >= 0xE0) {
      return 3;
    }
    if (byte >= 0xC0) {
      return 2;
    }
  }
  return 1;
}

template <typename CharT>
constexpr bool IsAlign(CharT c) {
  return c == CharT('<') || c == CharT('>') || c == CharT('^');
}

template <typename CharT>
constexpr bool IsDigit(CharT c) {
  return c >= CharT('0') && c <= CharT('9');
}

// Reads the spec at [begin, end) as far as its width, then finds its end.
// Anything it does not understand is left for int's formatter to refuse;
// `error(message)` reports what would keep the spec from being read at all.
template <typename Iterator, typename Error>
constexpr Field<Iterator> ScanField(Iterator begin, Iterator end, Error error) {
  using CharT = std::iter_value_t<Iterator>;
  Field<Iterator> field;
  Iterator at = begin;
  if (at != end && *at != CharT('}')) {
    const std::size_t units = CodeUnits(*at);
    if (static_cast<std::size_t>(end - at) > units &&
        IsAlign(*(at + static_cast<std::ptrdiff_t>(units))) &&
        *at != CharT('{')) {
      field.fill = at;
      field.fill_size = units;
      at += static_cast<std::ptrdiff_t>(units);
      field.align = *at++;
    } else if (IsAlign(*at)) {
      field.align = *at++;
    }
  }
  if (at != end &&
      (*at == CharT('+') || *at == CharT('-') || *at == CharT(' '))) {
    ++at;
  }
  if (at != end && *at == CharT('#')) {
    ++at;
  }
  if (at != end && *at == CharT('0')) {
    ++at;
  }
  if (at != end && *at == CharT('{')) {
    field.nested = true;
    field.width_begin = at++;
    field.automatic = at != end && *at == CharT('}');
    while (at != end && IsDigit(*at)) {
      field.width_id =
          field.width_id * 10 + static_cast<std::size_t>(*at - CharT('0'));
      ++at;
    }
    if (at == end || *at != CharT('}')) {
      error("the width's argument is not a number in braces");
      return field;
    }
    field.width_end = ++at;
    field.close = std::find(at, end, CharT('}'));
    if (field.close == end) {
      error("the format spec has no closing brace");
    }
  } else {
    while (at != end && IsDigit(*at)) {
      field.width =
          field.width * 10 + static_cast<std::size_t>(*at - CharT('0'));
      ++at;
    }
  }
  return field;
}

// The spec with its nested width replaced by `width` (by nothing for 0, which
// is no width), up to and including its closing '}', in a buffer of its
// own: what int's formatter parses once the width is known.
template <typename CharT>
class Rewritten {
 public:
  template <typename Iterator, typename Error>
  constexpr Rewritten(Iterator begin, const Field<Iterator>& field,
                      std::size_t width, Error error) {
    CharT digits[20]{};
    std::size_t count = 0;
    for (; width != 0; width /= 10) {
      digits[count++] = static_cast<CharT>(CharT('0') + width % 10);
    }
    const auto before = static_cast<std::size_t>(field.width_begin - begin);
    const auto after = static_cast<std::size_t>(field.close - field.width_end);
    if (before + count + after + 1 > sizeof text_ / sizeof text_[0]) {
      error("the format spec is too long");
      return;
    }
    std::copy(begin, field.width_begin, text_);
    while (count > 0) {
      text_[before + size_++] = digits[--count];
    }
    size_ += before;
    std::copy(field.width_end, field.close + 1, text_ + size_);
    size_ += after + 1;
  }

  [[nodiscard]] constexpr const CharT* data() const { return text_; }
  [[nodiscard]] constexpr std::size_t size() const { return size_; }

 private:
  CharT text_[64]{};
  std::size_t size_ = 0;
};

// Writes "NAN" into the field: `fill` (a space if none) before, after or
// around it, to `width` characters in all.
template <typename Iterator, typename Out>
Out WriteNan(Out out, const Field<Iterator>& field, std::size_t width) {
  using CharT = std::iter_value_t<Iterator>;
  constexpr std::size_t kLength = 3;
  const std::size_t padding = width > kLength ? width - kLength : 0;
  std::size_t before = padding;
  if (field.align == CharT('<')) {
    before = 0;
  } else if (field.align == CharT('^')) {
    before = padding / 2;
  }
  const auto pad = [&field, &out](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (field.fill_size == 0) {
        *out++ = CharT(' ');
      } else {
        out = std::copy(
            field.fill,
            field.fill + static_cast<std::ptrdiff_t>(field.fill_size), out);
      }
    }
  };
  pad(before);
  static constexpr CharT kNan[] = {CharT('N'), CharT('A'), CharT('N')};
  out = std::copy(std::begin(kNan), std::end(kNan), out);
  pad(padding - before);
  return out;
}

// Reads a width argument: a non-negative integer, else an error.
template <typename Library, typename CharT>
struct WidthArgument {
  template <typename T>
  std::size_t operator()(T argument) const {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                  !std::is_same_v<T, CharT>) {
      if (argument >= 0) {
        return static_cast<std::size_t>(argument);
      }
    }
    Library::Error("the width is not a non-negative integer");
  }
};

// The formatter of both libraries. `Library` names the library's int
// formatter (Number), its parse context (ParseContext, for a spec of this
// formatter's own) and its iterator over the format string, how it throws
// its error, takes an argument's id, and visits the argument of an id.
template <typename CharT, typename Library>
class IntegerFormatter {
  using Number = typename Library::template Number<CharT>;

 public:
  template <typename ParseContext>
  constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
    begin_ = ctx.begin();
    field_ = ScanField(ctx.begin(), ctx.end(), Library::Error);
    if (!field_.nested) {
      return number_.parse(ctx);
    }
    // The width argument is this formatter's to look up; int's formatter
    // checks the rest of the spec, given a width (of one digit) in its place.
    width_id_ = field_.automatic ? Library::NextArgId(ctx)
                                 : Library::CheckArgId(ctx, field_.width_id);
    Number number;
    const std::ptrdiff_t stop = Reparse(number, 1);
    return field_.width_end + (stop - (field_.width_begin - begin_) - 1);
  }

  template <typename FormatContext>
  auto format(const Integer& value, FormatContext& ctx) const
      -> decltype(ctx.out()) {
    const std::size_t width =
        field_.nested
            ? Library::VisitArg(WidthArgument<Library, CharT>(), ctx, width_id_)
            : field_.width;
    if (TakeNan()) {
      return WriteNan(ctx.out(), field_, width);
    }
    if (!field_.nested) {
      return number_.format(value.value(), ctx);
    }
    Number number;
    Reparse(number, width);
    return number.format(value.value(), ctx);
  }

 private:
  // Parses `number` from the spec with `width` in place of its nested one;
  // gives where the parse stopped in that copy.
  constexpr std::ptrdiff_t Reparse(Number& number, std::size_t width) const {
    const Rewritten<CharT> spec(begin_, field_, width, Library::Error);
    typename Library::template ParseContext<CharT> own(
        {spec.data(), spec.size()});
    return number.parse(own) - own.begin();
  }

  using Iterator = typename Library::template Iterator<CharT>;

  Number number_;
  Field<Iterator> field_;
  Iterator begin_{};
  std::size_t width_id_ = 0;
};

}  // namespace checked::detail

#endif  // CHECKED_INTEGER_FORMATTER_H_
