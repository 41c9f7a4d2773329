// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The part of std::format's and {fmt}'s formatters for checked::Integer that
// the two share; include checked/format.h or checked/fmt.h instead.
//
// A spec is the one `int` takes. The value is written by the library's own
// formatter for int, so it means exactly what it means for an int; "NAN"
// takes only the spec's fill, alignment (right, as a number's, unless the
// spec says otherwise) and width.
//
// The library's int formatter parses every spec. A nested width ("{}", "{n}"
// or, in {fmt}, "{name}") is the one part this formatter reads itself, by the
// library's own grammar and limits, because "NAN" needs its value: int's
// formatter then parses the spec with the width written in its place.

#ifndef CHECKED_DETAIL_FORMATTER_H_
#define CHECKED_DETAIL_FORMATTER_H_

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <type_traits>

#include "checked/integer.h"

namespace checked::detail {

// The largest width, and argument id, either library takes.
inline constexpr std::size_t kMaxWidth =
    static_cast<std::size_t>(std::numeric_limits<int>::max());

template <typename CharT>
constexpr bool IsAlign(CharT c) {
  return c == CharT('<') || c == CharT('>') || c == CharT('^');
}

template <typename CharT>
constexpr bool IsDigit(CharT c) {
  return c >= CharT('0') && c <= CharT('9');
}

// A width argument's value, if it is within 0..kMaxWidth; else `error`.
template <typename T, typename Error>
constexpr std::size_t CheckedWidth(T argument, Error error) {
  if constexpr (kIsSigned<T>) {
    if (argument < static_cast<T>(0)) {
      error("the width is negative");
    }
  }
  if constexpr (sizeof(T) > sizeof(int) ||
                (sizeof(T) == sizeof(int) && !kIsSigned<T>)) {
    if (argument > static_cast<T>(kMaxWidth)) {
      error("the width is too big");
    }
  }
  return static_cast<std::size_t>(argument);
}

// Reads the decimal number at `at` up to its last digit; above kMaxWidth it
// gives kMaxWidth + 1, however long it is.
template <typename Iterator>
constexpr std::size_t ReadNumber(Iterator& at, Iterator end) {
  using CharT = std::iter_value_t<Iterator>;
  std::uint64_t number = 0;
  for (; at != end && IsDigit(*at); ++at) {
    if (number <= kMaxWidth) {
      number = number * 10 + static_cast<std::uint64_t>(*at - CharT('0'));
    }
  }
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(number, kMaxWidth + 1));
}

// Reads the argument id at `at`, a digit: "0" ends at once, another
// number at its last digit, as ReadNumber reads it.
template <typename Iterator>
constexpr std::size_t ReadArgIndex(Iterator& at, Iterator end) {
  using CharT = std::iter_value_t<Iterator>;
  if (*at == CharT('0')) {
    ++at;
    return 0;
  }
  return ReadNumber(at, end);
}

// The argument a nested width names: by index, or (in {fmt}) by name.
template <typename Iterator>
struct WidthId {
  std::size_t index = 0;
  Iterator name{};  // The name's first character, if it has one.
  std::size_t name_size = 0;
  Iterator end{};  // Past the nested width's closing '}'.
};

// Fill, alignment and width of a spec, as the library reads them, with
// where a nested width lies. `Iterator` walks the format string.
template <typename Iterator>
struct Field {
  using CharT = std::iter_value_t<Iterator>;

  Iterator fill{};  // Where the fill character begins, if one is given.
  std::size_t fill_size = 0;  // Its code units; 0 for a space.
  CharT align = CharT('>');
  std::size_t width = 0;   // A literal width, above kMaxWidth if too big.
  bool nested = false;     // The width is an argument.
  Iterator width_begin{};  // The nested width's '{'.
  Iterator width_end{};    // Past its '}'.
  std::size_t rest = 0;    // Code units after it that int's parser may read.
};

// Reads the spec at [begin, end) as far as its width, as the library reads
// it: `fill_units(at)` gives the code units of a fill at `at` (0 where none
// can be). A spec this misreads is one int's formatter refuses.
template <typename Iterator, typename FillUnits>
constexpr Field<Iterator> ScanField(Iterator begin, Iterator end,
                                    FillUnits fill_units) {
  using CharT = std::iter_value_t<Iterator>;
  Field<Iterator> field;
  Iterator at = begin;
  if (at != end) {
    const auto units = static_cast<std::ptrdiff_t>(fill_units(at));
    if (units > 0 && IsAlign(*(at + units))) {
      field.fill = at;
      field.fill_size = static_cast<std::size_t>(units);
      at += units;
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
    field.width_begin = at;
    return field;
  }
  field.width = ReadNumber(at, end);
  return field;
}

// The spec with its nested width replaced by `width`, in a buffer of its
// own: what int's formatter parses once the width is known. The spec before
// the width is at most a fill of 4 units, an alignment, a sign, '#' and '0';
// after it int's parser reads at most 'L', a type and the closing '}'.
template <typename CharT>
class Rewritten {
 public:
  template <typename Iterator>
  constexpr Rewritten(Iterator begin, const Field<Iterator>& field,
                      std::size_t width) {
    CharT digits[20]{};
    std::size_t count = 0;
    for (; width != 0; width /= 10) {
      digits[count++] = static_cast<CharT>(CharT('0') + width % 10);
    }
    prefix_ = static_cast<std::size_t>(field.width_begin - begin);
    std::copy(begin, field.width_begin, text_);
    size_ = prefix_;
    while (count > 0) {
      text_[size_++] = digits[--count];
    }
    digits_end_ = size_;
    std::copy(field.width_end,
              field.width_end + static_cast<std::ptrdiff_t>(field.rest),
              text_ + size_);
    size_ += field.rest;
  }

  [[nodiscard]] constexpr const CharT* data() const { return text_; }
  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  // Where the width begins, and ends, in the text.
  [[nodiscard]] constexpr std::size_t prefix() const { return prefix_; }
  [[nodiscard]] constexpr std::size_t digits_end() const { return digits_end_; }

 private:
  CharT text_[8 + 10 + 3]{};
  std::size_t size_ = 0;
  std::size_t prefix_ = 0;
  std::size_t digits_end_ = 0;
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

// The formatter of both libraries. `Library` names the library's int
// formatter (Number), its parse context (ParseContext, for a spec of this
// formatter's own) and its iterator over the format string, and gives how
// it throws its error (Error), how many code units a fill takes
// (FillUnits) and whether '}' can be one (kBraceFill), how it reads a
// nested width's argument id (ParseWidthId, from past the '{') and how it
// takes that argument's value (Width).
template <typename CharT, typename Library>
class IntegerFormatter {
  using Number = typename Library::template Number<CharT>;
  using Iterator = typename Library::template Iterator<CharT>;

 public:
  // Provided, and leaving the spec unmade; "= default" would zero it where
  // the formatter is value-initialized.
  // NOLINTNEXTLINE(modernize-use-equals-default)
  constexpr IntegerFormatter() noexcept {}

  template <typename ParseContext>
  constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
    const Iterator begin = ctx.begin();
    const Iterator end = ctx.end();
    const auto fill_units = [end](Iterator at) {
      return Library::FillUnits(at, end);
    };
    // An empty spec: written by to_chars. A '}' first ends the field, unless
    // the library takes it as a fill ("{:}<5}" in {fmt}). std::format takes
    // no '}' fill, and libc++ hands "{}<" over from its '}'.
    plain_ = begin == end ||
             (*begin == CharT('}') &&
              !(Library::kBraceFill && fill_units(begin) == 1 &&
                IsAlign(*(begin + 1))));
    return plain_ ? begin : ParseSpec(ctx);
  }

  template <typename FormatContext>
  auto format(const Integer& value, FormatContext& ctx) const
      -> decltype(ctx.out()) {
    // The flag is lowered first, so that a refused width lowers it too.
    const bool raised = TakeNan();
    if (plain_) {
      if (raised) {
        static constexpr CharT kNan[] = {CharT('N'), CharT('A'), CharT('N')};
        return std::copy(std::begin(kNan), std::end(kNan), ctx.out());
      }
      char digits[16];
      const char* const stop =
          std::to_chars(std::begin(digits), std::end(digits), value.value())
              .ptr;
      return std::copy(static_cast<const char*>(digits), stop, ctx.out());
    }
    return FormatSpec(value, ctx, raised);
  }

 private:
  // The parse and format of a spec that is not empty, out of the line of
  // the plain ones.
  template <typename ParseContext>
#if defined(__GNUC__)
  [[gnu::noinline]]
#endif
  constexpr auto
  ParseSpec(ParseContext& ctx) -> decltype(ctx.begin()) {
    const Iterator begin = ctx.begin();
    const Iterator end = ctx.end();
    const auto fill_units = [end](Iterator at) {
      return Library::FillUnits(at, end);
    };
    // The one place the spec is made, and below the one it is read.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access)
    Spec& spec = *std::construct_at(&spec_);
    spec.field = ScanField(begin, end, fill_units);
    if (!spec.field.nested) {
      return spec.number.parse(ctx);
    }
    spec.width_id = Library::ParseWidthId(ctx, spec.field.width_begin + 1, end);
    spec.field.width_end = spec.width_id.end;
    // Where int's parser takes a type, these would join the width in its
    // place, or make it a fill.
    if (spec.field.width_end != end &&
        (IsDigit(*spec.field.width_end) || IsAlign(*spec.field.width_end))) {
      Library::Error("a digit or an alignment follows the nested width");
    }
    spec.field.rest = std::min(
        static_cast<std::size_t>(end - spec.field.width_end), std::size_t{3});
    spec.begin = begin;
    // int's formatter checks the rest of the spec with a width of 1 in place,
    // which writes what no width writes, since every int takes a character.
    const Rewritten<CharT> text(begin, spec.field, 1);
    const std::ptrdiff_t stop = Reparse(spec.number, text);
    if (stop < static_cast<std::ptrdiff_t>(text.digits_end())) {
      Library::Error("the format spec is not understood");
    }
    return spec.field.width_end +
           (stop - static_cast<std::ptrdiff_t>(text.digits_end()));
  }

  template <typename FormatContext>
#if defined(__GNUC__)
  [[gnu::noinline]]
#endif
  auto
  FormatSpec(const Integer& value, FormatContext& ctx, bool raised) const
      -> decltype(ctx.out()) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access)
    const Spec& spec = spec_;
    const std::size_t width = spec.field.nested
                                  ? Library::Width(ctx, spec.width_id)
                                  : spec.field.width;
    if (raised) {
      return WriteNan(ctx.out(), spec.field, width);
    }
    if (width <= 1 || !spec.field.nested) {
      return spec.number.format(value.value(), ctx);
    }
    Number number;
    Reparse(number, Rewritten<CharT>(spec.begin, spec.field, width));
    return number.format(value.value(), ctx);
  }

  // Parses `number` from `text`; gives where the parse stopped in it.
  static constexpr std::ptrdiff_t Reparse(Number& number,
                                          const Rewritten<CharT>& text) {
    typename Library::template ParseContext<CharT> own(
        {text.data(), text.size()});
    return number.parse(own) - own.begin();
  }

  // What a spec that is not empty needs.
  struct Spec {
    Number number;
    Field<Iterator> field;
    WidthId<Iterator> width_id;
    Iterator begin{};
  };
  static_assert(std::is_trivially_copy_assignable_v<Spec> &&
                std::is_trivially_destructible_v<Spec>);

  // Made only for a spec that is not empty, and left unmade (not even
  // zeroed) otherwise, so that the formatter the library makes for every
  // "{}" costs what a plain one costs.
  union {
    Spec spec_;
  };
  bool plain_ = true;
};

}  // namespace checked::detail

#endif  // CHECKED_DETAIL_FORMATTER_H_
