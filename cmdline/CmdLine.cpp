// CmdLine: builds the switch table from the argument words and answers lookups.
#include "CmdLine.h"

namespace {

bool IsSwitchWord(const char* word) {
  // A second character that is a digit makes a negative number, not a switch;
  // bytes outside 7-bit ASCII are never digits.
  return word[0] == '-' && word[1] != '\0' && !(word[1] >= '0' && word[1] <= '9');
}

}  // namespace

int CmdLine::Parse(int argc, const char* const argv[]) {
  switches.clear();
  std::string current;
  for (int i = 1; i < argc; ++i) {
    if (IsSwitchWord(argv[i])) {
      current = argv[i];
      std::string first;
      if (i + 1 < argc && !IsSwitchWord(argv[i + 1])) {
        first = argv[++i];
      }
      // emplace leaves an existing entry untouched: a repeated switch keeps the
      // list of its first appearance and its new first argument is dropped.
      switches.emplace(current, SwitchArgs{first});
    } else {
      auto found = switches.find(current);
      if (found != switches.end()) {
        found->second.push_back(argv[i]);
      }
    }
  }
  return static_cast<int>(switches.size());
}

bool CmdLine::Has(const char* name) const {
  return switches.find(name) != switches.end();
}

std::optional<std::string> CmdLine::Get(const char* name, unsigned int index) const {
  auto found = switches.find(name);
  if (found == switches.end() || index >= found->second.size()) return std::nullopt;
  return found->second[index];
}

std::string CmdLine::GetOr(const char* name, unsigned int index,
                           const char* fallback) const {
  return Get(name, index).value_or(fallback != nullptr ? fallback : "");
}

std::vector<std::string> CmdLine::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : switches) names.push_back(entry.first);
  return names;
}
