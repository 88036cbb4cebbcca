// ProjectionFile: copy the input's .prj beside the output, or clear a stale one.
#include "ProjectionFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Console.h"
#include "FileSet.h"

namespace {

bool Fail(const std::string& name) {
  ErrorLine("Unable to open: ", name);
  return false;
}

}  // namespace

bool CarryProjection(const std::string& inputName, const std::string& outputName) {
  const std::string source = LayerStem(inputName) + ".prj";
  const std::string target = LayerStem(outputName) + ".prj";
  if (!FileExists(source)) {
    if (FileExists(target) && std::remove(target.c_str()) != 0) return Fail(target);
    return true;
  }
  // Copying a file onto itself would empty it.
  if (IsSameFile(source, target)) return true;

  std::ifstream in(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) return Fail(source);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (out.fail()) return Fail(target);
  return true;
}
