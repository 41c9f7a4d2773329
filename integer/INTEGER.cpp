#include "integer/INTEGER.h"

#include <climits>
#include <ios>
#include <istream>
#include <iterator>
#include <locale>
#include <ostream>

namespace checked {

bool nan = false;

std::ostream& operator<<(std::ostream& streamout, const Integer& value) {
  if (nan) {
    streamout << "NAN";
  } else {
    streamout << value.dataIn;
  }
  nan = false;
  return streamout;
}

namespace {

// Restores a stream's format flags when it goes out of scope.
class FlagsRestorer {
 public:
  explicit FlagsRestorer(std::ios_base& stream)
      : stream_(stream), flags_(stream.flags()) {}
  FlagsRestorer(const FlagsRestorer&) = delete;
  FlagsRestorer& operator=(const FlagsRestorer&) = delete;
  ~FlagsRestorer() { stream_.flags(flags_); }

 private:
  std::ios_base& stream_;
  std::ios_base::fmtflags flags_;
};

}  // namespace

std::istream& operator>>(std::istream& streamin, Integer& value) {
  // Flushes the tied stream and skips white space; fails, storing nothing, on
  // a stream that is not good or ends first.
  const std::istream::sentry ready(streamin);
  if (!ready) {
    return streamin;
  }

  long number = 0;
  std::ios_base::iostate state = std::ios_base::goodbit;
  {
    const FlagsRestorer restorer(streamin);
    streamin.unsetf(std::ios_base::basefield);  // The prefix picks the base.
    using Reader = std::num_get<char>;
    std::use_facet<Reader>(streamin.getloc())
        .get(std::istreambuf_iterator<char>(streamin),
             std::istreambuf_iterator<char>(), streamin, state, number);
  }

  // The standard reader takes every digit of a number too large for `long`,
  // then fails and stores the extreme value, while a number that is not there
  // at all stores 0. The former is merely out of range: keep the stream good.
  if ((state & std::ios_base::failbit) != 0 &&
      (number == LONG_MAX || number == LONG_MIN)) {
    state &= ~std::ios_base::failbit;
  }
  value.store(number, detail::kRange);
  streamin.setstate(state);
  return streamin;
}

}  // namespace checked
