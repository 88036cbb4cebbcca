// TableFields: digits and blanks.
#include "TableFields.h"

#include <charconv>
#include <cstring>
#include <string>

void PutWholeNumber(char* field, int width, int32_t value) {
  char* digit = field + width;
  uint32_t rest = static_cast<uint32_t>(value);
  do {
    *--digit = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  std::memset(field, ' ', static_cast<size_t>(digit - field));
}

// to_chars writes what printf's "%.*f" and "%.*e" write, without their cost
// per call (a cell's record holds two reals).
void PutRealNumber(char* field, int width, int decimals, double value) {
  char text[400];  // the longest fixed form of a double with its decimals
  char* end = text;
  for (int places = decimals; places >= 0; --places) {
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places).ptr;
    if (end - text <= width) break;
  }
  if (end - text > width) {
    // Sign, a digit, the point, "e+ddd": what is left of the width is digits.
    const int digits = width > 8 ? width - 8 : 0;
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits).ptr;
  }
  const auto length = static_cast<size_t>(end - text);
  std::memset(field, ' ', static_cast<size_t>(width) - length);
  std::memcpy(field + width - length, text, length);
}
