// TestRows: a table of cases names each parameterised test after its row, so a
// failure says which case failed and a filter can pick one.
#pragma once

#include <gtest/gtest.h>

#include <string>

// For rows with a `name` field; pass RowName() to INSTANTIATE_TEST_SUITE_P.
struct RowName {
  template <class Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return std::string(info.param.name);
  }
};
