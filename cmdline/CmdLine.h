// CmdLine: the table of switches read from the argument words.
//
// Contract
//   Parse turns argv[1..argc-1] into a map from switch word (leading '-'
//   included, case kept) to the list of words that belong to it. A switch word
//   has two or more characters, a '-' first and no decimal digit second, so
//   negative numbers such as "-5" stay arguments. Every switch has at least one
//   argument: the word after it when that is not a switch word, else the empty
//   string. Later non-switch words join the list of the current switch; words
//   before the first switch are dropped. A repeated switch keeps the list of its
//   first appearance (the word right after the repetition is lost).
//   The table knows no switch names; what a switch means is the caller's affair.
//   Get answers nothing (nullopt) for a missing switch or an index past the end
//   of its list; GetOr answers with a default instead. Names lists every switch word
//   found, in byte order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

using SwitchArgs = std::vector<std::string>;

class CmdLine {
 public:
  // Empties the table, rebuilds it from the words and returns the number of
  // distinct switches found.
  int Parse(int argc, const char* const argv[]);
  bool Has(const char* name) const;
  std::optional<std::string> Get(const char* name, unsigned int index) const;
  std::string GetOr(const char* name, unsigned int index,
                    const char* fallback = nullptr) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, SwitchArgs> switches;
};
