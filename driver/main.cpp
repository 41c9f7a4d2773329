// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The acceptance script: exercises Integer one check per line, each line a
// caption stating the expected outcome followed by the actual value.
//
// Exits 0 when the script has run, whatever was typed. When standard output
// cannot be written, it stops, says so on standard error and exits 1.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ios>
#include <iostream>
#include <string>

#include "checked/integer.h"

namespace {

void RunScript() {
  using checked::Integer;
  using std::cin;
  using std::cout;
  using std::endl;

  cin.tie(&cout);  // Every prompt is on screen before a read waits.

  // Construction, the first input and assignment.
  Integer x;
  cout << "x with default constructor should be 0: " << x << endl;
  Integer y(4);
  cout << "y with conversion constructor should be 4: " << y << endl;
  Integer result(y);
  cout << "result with copy constructor should be 4: " << result << endl;
  cout << "Input an integer into x: ";
  cin >> x;
  cout << "this should be what you entered: " << x << endl;
  x = 12;
  cout << "x = 12 should be 12: " << x << endl;

  // Compound assignment, binary arithmetic, increments and unary operators.
  result += 3;
  cout << "result += 3 should equal 7: " << result << endl;
  result -= y;
  cout << "result -= y should equal 3: " << result << endl;
  result *= 8;
  cout << "result *= 8 should equal 24: " << result << endl;
  result /= y;
  cout << "result *= y should equal 6: " << result << endl;
  result = x + y;
  cout << "x + y should be 16: " << result << endl;
  result = x - y;
  cout << "x - y should be 8: " << result << endl;
  result = x * y;
  cout << "x * y should be 48: " << result << endl;
  result = x / y;
  cout << "x / y should be 3: " << result << endl;
  result = x % Integer(5);
  cout << "x % 5 should be 2: " << result << endl;
  ++x;
  cout << "prefix ++x should be 13: " << x << endl;
  --x;
  cout << "prefix --x should be 12: " << x << endl;
  cout << "postfix x++ expression x + y++ should be 16: " << x + y++ << endl;
  cout << "after expression y should be 5: " << y << endl;
  cout << "postfix x++ expression x + y-- should be 17: " << x + y-- << endl;
  cout << "after expression y is should be 4: " << y << endl;
  cout << "unary y should be 4: " << +y << endl;
  cout << "unary -y should be -4: " << -y << endl;

  // Comparisons: the driver judges these itself.
  cout << (y < x ? "less than operator< works properly"
                 : "less than operator< fails")
       << endl;
  cout << (y <= Integer(4) && y <= x
               ? "less than or equal operator<= works properly"
               : "less than or equal operator<= fails")
       << endl;
  cout << (x > y ? "greater than operator> works properly"
                 : "greater than operator> fails")
       << endl;
  cout << (x >= Integer(12) && x >= y
               ? "greater than or equal operator>= works properly"
               : "greater than or equal operator>= fails")
       << endl;
  cout << (y == Integer(4) ? "equality operator== works properly"
                           : "equality operator== fails")
       << endl;
  cout << (y != x ? "inequality operator!= works properly"
                  : "inequality operator!= fails")
       << endl;

  // Overflow and underflow: each line should read NAN.
  x = 754333455;
  y = 822344234;
  result = x + y;
  cout << "result should be NAN due to additive overflow: " << result << endl;
  result = 0;
  result = x - (-y);
  cout << "result should be NAN due to substrative overflow: " << result
       << endl;
  result = 0;
  result = Integer(2) * x;
  cout << "result should be NAN due to multiplicative overflow: " << result
       << endl;
  result = 0;
  result = (-x) + (-y);
  cout << "result should be NAN due to additive underflow: " << result << endl;
  result = 0;
  result = (-x) - y;
  cout << "result should be NAN due to substractive underflow: " << result
       << endl;
  result = 0;
  result = Integer(-2) * y;
  cout << "result should be NAN due to multiplicative underflow: " << result
       << endl;

  // A zero divisor, alone and inside a longer expression.
  result = 0;
  x = 12;
  y = 0;
  result = x / y;
  cout << "result should be NAN due to divide by zero: " << result << endl;
  x = 3;
  y = 4;
  Integer z(5);
  result = x * y / Integer(2) + z * Integer(7);
  cout << "result of complex expression should be 41: " << result << endl;
  result = 0;
  result = x * y / Integer(0) + z * Integer(7);
  cout << "result of complex expression with divide by zero should be NAN: "
       << result << endl;

  // Numbers typed outside the range. After each, the character that ended
  // the number (normally the line break) is discarded.
  cout << "Input a LONG  integer larger than 1 billion, x: ";
  cin >> x;
  cout << "this should be a NAN: " << x << endl;
  cin.ignore(1, std::char_traits<char>::eof());
  cout << "Input a LONG  integer less than -1 billion, x: ";
  cin >> x;
  cout << "this should be a NAN: " << x << endl;
  cin.ignore(1, std::char_traits<char>::eof());

  // Zero divisors in the compound assignments and the remainder.
  result = 17;
  x = 0;
  result /= x;
  cout << "result should be NAN due to divide/equal by zero: " << result
       << endl;
  result = 17;
  x = 0;
  result = y % x;
  cout << "result should be NAN due to modulo by zero: " << result << endl;
  result = 17;
  x = 0;
  result %= x;
  cout << "result should be NAN due to modulo/equal by zero: " << result
       << endl;
}

}  // namespace

int main() {
  // A write beyond a file-size limit then fails with EFBIG and is reported
  // as any failed write is, instead of ending the driver by the signal.
  // SIGPIPE keeps its default.
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
  // Every line ends with a flush, so a write that fails throws at once,
  // while errno still tells why.
  std::cout.exceptions(std::ios_base::badbit | std::ios_base::failbit);
  try {
    RunScript();
  } catch (const std::ios_base::failure&) {
    const int error = errno;
    // Writing to cerr flushes cout first, as does the exit: quietly now.
    std::cout.exceptions(std::ios_base::goodbit);
    std::cerr << "integer-driver: cannot write standard output";
    if (error != 0) {
      std::cerr << ": " << std::strerror(error);
    }
    std::cerr << '\n';
    return 1;
  }
  return 0;
}
