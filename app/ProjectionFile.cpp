// ProjectionFile: find, check and read the input's .prj; write its copy.
#include "ProjectionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "FileSet.h"
#include "InputSpatialReference.h"
#include "Messages.h"

namespace {

bool IsSmallRegularFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && static_cast<size_t>(status.st_size) <= MaxProjectionBytes;
}

// The whole file when it is a regular file within the size limit, checked by name
// before it is opened (a FIFO is never opened) and again on the open file.
bool ReadSmallFile(const std::string& name, std::string& text) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0 || !IsSmallRegularFile(status)) return false;
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  text.resize(MaxProjectionBytes + 1);
  size_t done = 0;
  bool failed = fstat(fd, &status) != 0 || !IsSmallRegularFile(status);
  while (!failed && done < text.size()) {
    const ssize_t got = read(fd, &text[done], text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    done += static_cast<size_t>(got);
  }
  close(fd);
  // A file that grew past the limit since it was checked is refused too.
  text.resize(done);
  return !failed && done <= MaxProjectionBytes;
}

}  // namespace

bool ReadProjection(const std::string& inputName, std::optional<std::string>& text) {
  if (!IsShapefileName(inputName)) {
    text = SourceProjectionText(inputName);
    return true;
  }
  text.reset();
  const std::string source = FindInEitherCase(LayerStem(inputName), ".prj");
  if (source.empty()) return true;
  std::string bytes;
  if (!ReadSmallFile(source, bytes)) {
    Report(Message::UnableToOpen, source);
    return false;
  }
  text = std::move(bytes);
  return true;
}

bool WriteProjection(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !out.fail();
}
