// The manual page: groff renders it without a warning, and it lists every
// message the tool can write, each as a line of its own.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "FolderFiles.h"
#include "Messages.h"
#include "ToolRun.h"

namespace {

const fs::path SourceDir = SOURCE_DIR;
const fs::path ManPage = SourceDir / "doc" / "cellquill.1";

// Runs of blanks and tabs as one blank, none at the ends: the page indents and
// fills, the tool writes tabs and trailing blanks.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string RegexQuoted(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// Every message of the tool's table as a pattern over the squeezed line, its
// value (a number, a file name, a reason) standing for any words.
std::set<std::string> MessagePatterns() {
  std::set<std::string> patterns;
  for (const MessageEntry& entry : kMessages) {
    const std::string text = Squeezed(entry.text);
    const size_t place = text.find("{}");
    patterns.insert(place == std::string::npos
                        ? RegexQuoted(text)
                        : RegexQuoted(text.substr(0, place)) + "(.+)" +
                              RegexQuoted(text.substr(place + 2)));
  }
  return patterns;
}

TEST(ManPage, RendersWithoutWarnings) {
  ScratchDir scratch;
  const ProgramResult render =
      RunProgram(GROFF_BINARY, {"-man", "-ww", "-z", ManPage.string()}, scratch.Work());
  EXPECT_EQ(render.status, 0);
  EXPECT_EQ(render.err, "");
}

TEST(ManPage, ListsEveryMessageOnALineOfItsOwn) {
  ScratchDir scratch;
  // Plain text on lines long enough that no message is broken or hyphenated.
  const ProgramResult render = RunProgram(
      GROFF_BINARY, {"-man", "-Tascii", "-P-cbou", "-rLL=250n", ManPage.string()},
      scratch.Work());
  ASSERT_EQ(render.status, 0) << render.err;
  std::vector<std::string> lines;
  std::istringstream text(render.out);
  for (std::string line; std::getline(text, line);) lines.push_back(Squeezed(line));

  for (const std::string& pattern : MessagePatterns()) {
    const std::regex message(pattern);
    bool listed = false;
    for (const std::string& line : lines) listed = listed || std::regex_match(line, message);
    EXPECT_TRUE(listed) << "not on a line of the manual page: " << pattern;
  }
}

}  // namespace
