// ScratchDir: a fresh folder under the system's temporary folder for one test,
// removed with everything in it when the test ends, passed or not.
//
// It holds a `work` folder and nothing else the test writes, so a test can hand
// `Work()` to the tool as its working directory and list exactly what the tool
// left there; what a tool run captures goes beside it, in `Root()`.
#pragma once

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& Root() const { return root; }
  const fs::path& Work() const { return work; }
  // `name` inside the work folder, as the string shapelib's calls take.
  std::string File(const std::string& name) const { return (work / name).string(); }

 private:
  fs::path root;
  fs::path work;
};
