// DatasetFiles: GetFileList, as names and as bytes.
#include "DatasetFiles.h"

#include <cpl_string.h>
#include <sys/stat.h>

#include <map>

#include "GdalSource.h"

namespace {

// Built on the first call and kept until the process ends. Nothing here removes or replaces an
// entry, so a noted list stays as it was.
std::map<std::string, std::vector<std::string>>& KnownFiles() {
  static std::map<std::string, std::vector<std::string>> known;
  return known;
}

}  // namespace

// A noted name is answered without opening anything. Otherwise the source is opened just for this
// call, and this function does not itself keep the list.
std::vector<std::string> DatasetFiles(const std::string& name) {
  const auto known = KnownFiles().find(name);
  if (known != KnownFiles().end()) return known->second;
  const Dataset source = OpenSource(name);
  return source == nullptr ? std::vector<std::string>{} : ListedFiles(source.get());
}

void NoteDatasetFiles(const std::string& name, GDALDatasetH dataset) {
  // The first list noted for a name wins. Looking the name up first also spares asking the driver
  // again.
  if (KnownFiles().count(name) == 0) KnownFiles().emplace(name, ListedFiles(dataset));
}

std::vector<std::string> ListedFiles(GDALDatasetH dataset) {
  // TRUE hands the list to CPLStringList, which frees it on return, so the names are copied out
  // first.
  const CPLStringList listed(GDALGetFileList(dataset), TRUE);
  std::vector<std::string> names;
  for (int i = 0; i < listed.size(); ++i) names.push_back(listed[i]);
  return names;
}

uint64_t DatasetBytes(GDALDatasetH dataset) {
  uint64_t bytes = 0;
  for (const std::string& name : ListedFiles(dataset)) {
    struct stat status;
    // A name that stat cannot find, or that is a folder, adds nothing to the sum.
    if (stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) bytes += static_cast<uint64_t>(status.st_size);
  }
  return bytes;
}
