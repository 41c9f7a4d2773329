// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Built with -fno-exceptions: every public header compiles so, and each way
// of writing text gives the value. A format error, which throws where
// exceptions are on, ends the program there as the formatting library's own
// errors do: it aborts. Plain checks, as GoogleTest's library is built with
// exceptions.

#include <checked/bulk.h>
#include <checked/detail/formatter.h>
#include <checked/integer.h>
#include <checked/text.h>
#include <integer/INTEGER.h>
#include <integer/bulk.h>
#include <integer/text.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#if defined(CHECKED_HAVE_FMT)
#include <checked/fmt.h>
#include <integer/fmt.h>
#endif
#if defined(CHECKED_HAVE_STD_FORMAT)
#include <checked/format.h>
#include <integer/format.h>
#endif

namespace {

int failures = 0;

void Expect(bool holds, const char* what) {
  if (!holds) {
    std::cerr << "failed: " << what << '\n';
    ++failures;
  }
}

// Whether `action`, run in a child process, ends it by SIGABRT.
template <typename Action>
bool Aborts(Action action) {
  static_cast<void>(std::fflush(nullptr));
  const pid_t child = fork();
  if (child == 0) {
    action();
    std::_Exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child &&
         WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
}

}  // namespace

int main() {
  using checked::Integer;
  const Integer x(-42);
  char text[16];
  const std::to_chars_result end =
      checked::to_chars(std::begin(text), std::end(text), x);
  Expect(std::string(std::begin(text), end.ptr) == "-42", "to_chars");
  Expect(checked::to_string(x) == "-42", "to_string");
  const Integer values[] = {x, x};
  Expect(checked::sum(values) == Integer(-84), "sum");
  const Integer failed(2'000'000'000);
  Expect(checked::nan_raised() && checked::to_string(failed) == "NAN",
         "NaN result");
#if defined(CHECKED_HAVE_FMT)
  Expect(fmt::format("{:>6}|{:x}|{:{}}", x, x, x, 5) == "   -42|-2a|  -42",
         "fmt::format");
  Expect(Aborts([&x] {
           const char* const wide = "wide";
           static_cast<void>(fmt::format(fmt::runtime("{:{}}"), x, wide));
         }),
         "a {fmt} format error aborts");
#endif
#if defined(CHECKED_HAVE_STD_FORMAT)
  Expect(std::format("{:>6}|{:x}|{:{}}", x, x, x, 5) == "   -42|-2a|  -42",
         "std::format");
  Expect(Aborts([&x] {
           const char* const wide = "wide";
           static_cast<void>(
               std::vformat("{:{}}", std::make_format_args(x, wide)));
         }),
         "a std::format error aborts");
#endif
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
