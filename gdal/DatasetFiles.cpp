// DatasetFiles: GetFileList, as names and as bytes.
#include "DatasetFiles.h"

#include <cpl_string.h>
#include <sys/stat.h>

#include "GdalPointIntake.h"

std::vector<std::string> DatasetFiles(const std::string& name) {
  const Dataset source = OpenSource(name);
  return source == nullptr ? std::vector<std::string>{} : ListedFiles(source.get());
}

std::vector<std::string> ListedFiles(GDALDatasetH dataset) {
  const CPLStringList listed(GDALGetFileList(dataset), TRUE);
  std::vector<std::string> names;
  for (int i = 0; i < listed.size(); ++i) names.push_back(listed[i]);
  return names;
}

uint64_t DatasetBytes(GDALDatasetH dataset) {
  uint64_t bytes = 0;
  for (const std::string& name : ListedFiles(dataset)) {
    struct stat status;
    if (stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) bytes += static_cast<uint64_t>(status.st_size);
  }
  return bytes;
}
