// TableFields: digits and blanks.
#include "TableFields.h"

#include <cstdio>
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

void PutRealNumber(char* field, int width, int decimals, double value) {
  char text[64];
  int length = 0;
  for (int places = decimals; places >= 0; --places) {
    length = std::snprintf(text, sizeof text, "%*.*f", width, places, value);
    if (length <= width) break;
  }
  if (length > width) {
    // Sign, a digit, the point, "e+ddd": what is left of the width is digits.
    const int digits = width > 8 ? width - 8 : 0;
    length = std::snprintf(text, sizeof text, "%*.*e", width, digits, value);
  }
  std::memcpy(field, text, static_cast<size_t>(width));
}
