// FieldNames: the case-blind comparison and the first free suffix.
#include "FieldNames.h"

#include <algorithm>
#include <cctype>

// Finds a name for a tool's field by trying it bare, then with 1, 2 and so on, until no input
// field and no other tool name matches it in any case.
bool IsSameFieldName(const std::string& first, const std::string& second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

std::string FreeFieldName(const std::string& name, const std::vector<std::string>& ownNames,
                          const std::vector<std::string>& inputNames, size_t maxLength) {
  const auto taken = [&](const std::string& candidate) {
    for (const std::string& own : ownNames) {
      // `ownNames` holds `name` too, which must not block itself.
      if (own != name && IsSameFieldName(own, candidate)) return true;
    }
    for (const std::string& input : inputNames) {
      if (IsSameFieldName(input, candidate)) return true;
    }
    return false;
  };
  if (!taken(name)) return name;
  for (int suffix = 1;; ++suffix) {
    const std::string digits = std::to_string(suffix);
    // The stem gives way to the digits: at 10 characters, INPUT_FID with 12 becomes INPUT_FI12.
    const std::string candidate = name.substr(0, maxLength - digits.size()) + digits;
    if (!taken(candidate)) return candidate;
  }
}
