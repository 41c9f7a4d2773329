// The acceptance script: exercises Integer one check per line, each line a
// caption stating the expected outcome followed by the actual value.

#include <iostream>

#include "integer/INTEGER.h"

int main() {
  using checked::Integer;
  using std::cin;
  using std::cout;
  using std::endl;

  cin.tie(&cout);  // Every prompt is on screen before a read waits.

  // Construction, input and assignment.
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
}
