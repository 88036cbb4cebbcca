// SidecarFile: find, check and read a sidecar of the input; write its copy.
#include "SidecarFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "FileSet.h"
#include "Messages.h"

namespace {

bool IsSmallRegularFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && static_cast<size_t>(status.st_size) <= MaxSidecarBytes;
}

// The whole file when it is a regular file within the size limit, checked by name
// before it is opened (a FIFO is never opened) and again on the open file.
bool ReadSmallFile(const std::string& name, std::string& text) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0 || !IsSmallRegularFile(status)) return false;
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  text.resize(MaxSidecarBytes + 1);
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
  return !failed && done <= MaxSidecarBytes;
}

}  // namespace

std::optional<std::string> ReadSidecar(const std::string& inputName, const std::string& extension) {
  const std::string source = FindInEitherCase(LayerStem(inputName), extension);
  if (source.empty()) return std::nullopt;
  std::string bytes;
  if (!ReadSmallFile(source, bytes)) Fail(Message::UnableToOpen, source);
  return bytes;
}

bool WriteSidecar(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !out.fail();
}

bool IsGeographicProjectionText(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return false;
  // WKT 1 (ESRI's and OGC's) and WKT 2 name a geographic system first.
  for (const char* keyword : {"GEOGCS[", "GEOGCRS[", "GEOGRAPHICCRS["}) {
    if (text.compare(start, std::char_traits<char>::length(keyword), keyword) == 0) return true;
  }
  return false;
}
