// The manual page: groff renders it without a warning, and it lists every
// message the tool can write, each as a line of its own.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "FolderFiles.h"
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

// Index just past the C++ string literal whose opening quote is at `at`.
size_t LiteralEnd(const std::string& code, size_t at) {
  for (++at; at < code.size() && code[at] != '"'; ++at) {
    if (code[at] == '\\') ++at;
  }
  return at + 1;
}

// The text of an argument made of string literals: escapes decoded, adjacent
// literals joined.
std::string LiteralText(const std::string& argument) {
  std::string text;
  for (size_t at = argument.find('"'); at != std::string::npos; at = argument.find('"', at)) {
    const size_t end = LiteralEnd(argument, at);
    for (size_t i = at + 1; i + 1 < end; ++i) {
      if (argument[i] != '\\') {
        text += argument[i];
        continue;
      }
      const char escaped = argument[++i];
      text += escaped == 't' ? '\t' : escaped;
    }
    at = end;
  }
  return text;
}

// The arguments of the call whose parenthesis opens just before `at`, split at
// the commas between them.
std::vector<std::string> CallArguments(const std::string& code, size_t at) {
  std::vector<std::string> arguments(1);
  for (int depth = 0; at < code.size(); ++at) {
    const char c = code[at];
    if (c == '"') {
      const size_t end = LiteralEnd(code, at);
      arguments.back() += code.substr(at, end - at);
      at = end - 1;
      continue;
    }
    if (c == ')' && depth == 0) break;
    if (c == ',' && depth == 0) {
      arguments.emplace_back();
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    arguments.back() += c;
  }
  return arguments;
}

// Every line the tool writes to standard error, as a pattern over the squeezed
// line: the literal arguments of each ErrorLine call in the driver's sources,
// with any other argument (a number, a file name) standing for one word.
std::set<std::string> ErrorLinePatterns() {
  std::set<std::string> patterns;
  for (const auto& entry : fs::directory_iterator(SourceDir / "app")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".cpp" || name.find("_test") != std::string::npos) continue;
    const std::string code = ReadFile(entry.path());
    const std::string call = "ErrorLine(";
    for (size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
      std::string message;
      for (const std::string& argument : CallArguments(code, at + call.size())) {
        const bool literal = argument.find_first_not_of(" \n") == argument.find('"');
        message += literal ? LiteralText(argument) : "\x01";
      }
      std::string pattern;
      for (char c : Squeezed(message)) {
        pattern += c == '\x01' ? std::string(R"(\S+)") : RegexQuoted(std::string(1, c));
      }
      patterns.insert(pattern);
    }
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

  const std::set<std::string> patterns = ErrorLinePatterns();
  // The scan sees literals and values alike.
  EXPECT_EQ(patterns.count(RegexQuoted("Input file name is missing. Can't proceed!")), 1u);
  EXPECT_EQ(patterns.count(R"(Unable to read shape \S+!)"), 1u);
  for (const std::string& pattern : patterns) {
    const std::regex message(pattern);
    bool listed = false;
    for (const std::string& line : lines) listed = listed || std::regex_match(line, message);
    EXPECT_TRUE(listed) << "not on a line of the manual page: " << pattern;
  }
}

}  // namespace
