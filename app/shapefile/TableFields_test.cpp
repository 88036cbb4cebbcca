// TableFields: reals take as many decimals as the width leaves, as printf would
// write them, and an exponent where even the whole part does not fit.
#include "TableFields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Written(double value) {
  std::string field(24, '#');
  PutRealNumber(field.data(), 24, 15, value);
  return field;
}

TEST(TableFields, RealsFitTheirWidth) {
  const struct {
    double value;
    const char* expected;
  } rows[] = {
      {0.0, "       0.000000000000000"},
      {0.25, "       0.250000000000000"},
      {-1234.5, "   -1234.500000000000000"},
      {12345678.125, "12345678.125000000000000"},
      {123456789.125, "123456789.12500000000000"},
      {1e21, "1000000000000000000000.0"},
      {1e22, " 10000000000000000000000"},
      {1e25, "  1.0000000000000001e+25"},
      {-2.5e300, "-2.5000000000000001e+300"},
  };
  for (const auto& row : rows) EXPECT_EQ(Written(row.value), row.expected) << row.value;
}

TEST(TableFields, WholeNumbersAreRightAligned) {
  std::string field(10, '#');
  PutWholeNumber(field.data(), 10, 2147483647);
  EXPECT_EQ(field, "2147483647");
  PutWholeNumber(field.data(), 10, 0);
  EXPECT_EQ(field, "         0");
}

}  // namespace
