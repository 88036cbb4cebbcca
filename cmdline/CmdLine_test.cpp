// Switch table: word lists and the table each must give, and the lookups on it.
#include "CmdLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using Table = std::vector<std::pair<std::string, SwitchArgs>>;

// One row of the switch table: the words go through ParseWords into a fresh CmdLine, and the
// resulting table must match expected in its switch count, names and argument lists.
struct ParseCase {
  const char* name;
  std::vector<const char*> words;  // argv[1..]
  // Each switch name stands once, since the row's size is compared with the count Parse returns;
  // the order of the pairs does not matter.
  Table expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ParseCase's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const ParseCase& row, std::ostream* os) { *os << row.name; }

// Parses the words behind a program path, as main receives them.
int ParseWords(CmdLine& table, const std::vector<const char*>& words) {
  // The path fills argv[0], so even a row without words passes a count of 1. Unlike main's argv,
  // this one has no closing null pointer, so Parse must stop by the count.
  std::vector<const char*> argv{"cellquill"};
  argv.insert(argv.end(), words.begin(), words.end());
  return table.Parse(static_cast<int>(argv.size()), argv.data());
}

std::string Describe(const std::vector<const char*>& words) {
  std::string text;
  // The brackets keep an empty word visible, as " []".
  for (const char* word : words) text += std::string(" [") + word + "]";
  return text;
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, GivesExactlyTheExpectedSwitchesAndLists) {
  const ParseCase& row = GetParam();
  SCOPED_TRACE("words:" + Describe(row.words));
  CmdLine table;
  // The count together with the Has checks below rules out extra switches: a stray one would raise
  // the count even though no lookup asks for it.
  EXPECT_EQ(ParseWords(table, row.words), static_cast<int>(row.expected.size()));
  for (const auto& [name, args] : row.expected) {
    ASSERT_TRUE(table.Has(name.c_str())) << name;
    for (unsigned int i = 0; i < args.size(); ++i) {
      EXPECT_EQ(table.Get(name.c_str(), i), args[i]) << name << " #" << i;
    }
    // The first index past the list must give nullopt, which fixes its length. For a lone "-i",
    // index 0 gives an empty string and index 1 nullopt.
    EXPECT_EQ(table.Get(name.c_str(), static_cast<unsigned int>(args.size())), std::nullopt)
        << name << " has more arguments than expected";
  }
}

// Row names become test names, so they must be unique and use only letters, digits and
// underscores. In the repeat row, "-o a" starts the list, the second "-o" drops "b", and "c" is
// then appended, giving a, c.
INSTANTIATE_TEST_SUITE_P(
    CmdLine, ParseTable,
    testing::Values(
        ParseCase{"NoWords", {}, {}},
        ParseCase{"WordsBeforeFirstSwitchDropped", {"a", "b", "-i", "x"}, {{"-i", {"x"}}}},
        ParseCase{"NoSwitchWordAtAll", {"in.shp", "out.shp"}, {}},
        ParseCase{"LastWordSwitchGetsEmptyArgument", {"-i"}, {{"-i", {""}}}},
        ParseCase{"SwitchNotTakenAsArgument", {"-o", "-i", "in.shp"},
                  {{"-o", {""}}, {"-i", {"in.shp"}}}},
        ParseCase{"FurtherWordsAppended", {"-i", "a", "b", "c"}, {{"-i", {"a", "b", "c"}}}},
        ParseCase{"NegativeNumberIsArgument", {"-sf", "-5"}, {{"-sf", {"-5"}}}},
        ParseCase{"NegativeFractionIsArgument", {"-sf", "-0.25"}, {{"-sf", {"-0.25"}}}},
        ParseCase{"DashLetterIsSwitch", {"-sf", "-x"}, {{"-sf", {""}}, {"-x", {""}}}},
        ParseCase{"DoubleDashAndDashDotAreSwitches", {"--x", "-.5"},
                  {{"--x", {""}}, {"-.5", {""}}}},
        ParseCase{"LoneDashIsArgumentAfterSwitch", {"-o", "-"}, {{"-o", {"-"}}}},
        ParseCase{"LoneDashBeforeSwitchDropped", {"-", "-o", "x"}, {{"-o", {"x"}}}},
        ParseCase{"EmptyWordIsArgument", {"-i", "", "b"}, {{"-i", {"", "b"}}}},
        ParseCase{"RepeatKeepsFirstListAndLosesNextWord", {"-o", "a", "-o", "b", "c"},
                  {{"-o", {"a", "c"}}}},
        ParseCase{"CaseMatters", {"-v", "-V"}, {{"-v", {""}}, {"-V", {""}}}},
        ParseCase{"HighByteSecondIsSwitch", {"-\xc3\xa9", "x"}, {{"-\xc3\xa9", {"x"}}}},
        ParseCase{"DebugConsumesNextWord", {"-debug", "in.shp", "-i", "x.shp"},
                  {{"-debug", {"in.shp"}}, {"-i", {"x.shp"}}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(CmdLine, GetAndGetOrOnMissingSwitchesAndIndices) {
  CmdLine table;
  ASSERT_EQ(ParseWords(table, {"-i", "a", "b", "c"}), 1);
  EXPECT_EQ(table.Get("-i", 2), "c");
  EXPECT_EQ(table.Get("-i", 3), std::nullopt);
  EXPECT_EQ(table.GetOr("-i", 3, "z"), "z");
  // Without a fallback the result is an empty string, the same as for a switch with an empty
  // argument; only Get tells the two apart.
  EXPECT_EQ(table.GetOr("-i", 3), "");
  EXPECT_EQ(table.GetOr("-i", 0, "z"), "a");
  EXPECT_FALSE(table.Has("-x"));
  // The dash is part of the name.
  EXPECT_FALSE(table.Has("i"));
  EXPECT_EQ(table.GetOr("-x", 0, "d"), "d");
  EXPECT_EQ(table.Get("-x", 0), std::nullopt);
}

TEST(CmdLine, ParseAgainStartsFromEmptyTable) {
  CmdLine table;
  ParseWords(table, {"-a", "1", "-b"});
  EXPECT_EQ(ParseWords(table, {"-c", "2"}), 1);
  EXPECT_FALSE(table.Has("-a"));
  EXPECT_FALSE(table.Has("-b"));
  EXPECT_EQ(table.Get("-c", 0), "2");
  EXPECT_EQ(table.Names(), (std::vector<std::string>{"-c"}));
  // Given in the order -o, -b, -a, so the check shows that Names sorts rather than keeping the
  // order of the words.
  ParseWords(table, {"-o", "x", "-b", "-a"});
  EXPECT_EQ(table.Names(), (std::vector<std::string>{"-a", "-b", "-o"}));
}

}  // namespace
