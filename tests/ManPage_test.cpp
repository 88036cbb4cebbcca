// The manual page: groff renders it without a warning, and it lists every
// message the tool can write, each as a line of its own.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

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

// Every message of the tool's table as the squeezed text before and after its
// value (a number, a file name, a reason), which stands for any words.
struct MessageShape {
  std::string before, after;
  bool hasValue;
  bool operator<(const MessageShape& other) const {
    return std::tie(before, after, hasValue) < std::tie(other.before, other.after, other.hasValue);
  }
  bool Fits(const std::string& line) const {
    if (!hasValue) return line == before;
    return line.size() > before.size() + after.size() && line.compare(0, before.size(), before) == 0 &&
           line.compare(line.size() - after.size(), after.size(), after) == 0;
  }
};

std::set<MessageShape> MessageShapes() {
  std::set<MessageShape> shapes;
  for (const MessageEntry& entry : kMessages) {
    const std::string text = Squeezed(entry.text);
    const size_t place = text.find("{}");
    shapes.insert(place == std::string::npos ? MessageShape{text, "", false}
                                             : MessageShape{text.substr(0, place), text.substr(place + 2), true});
  }
  return shapes;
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

  for (const MessageShape& message : MessageShapes()) {
    bool listed = false;
    for (const std::string& line : lines) listed = listed || message.Fits(line);
    EXPECT_TRUE(listed) << "not on a line of the manual page: " << message.before << (message.hasValue ? "..." : "")
                        << message.after;
  }
}

}  // namespace
