// ScratchDir: the folder's life.
#include "ScratchDir.h"

#include <stdlib.h>

#include <stdexcept>

// Creates a uniquely named temporary root with a work folder inside, and deletes the whole tree on
// destruction.
ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "cellquill-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
  work = root / "work";
  fs::create_directory(work);
}

ScratchDir::~ScratchDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(root, ignored);
}
