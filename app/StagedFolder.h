// StagedFolder: a one-file output written by a library that may add files of its
// own while it writes, put in place only once it is complete.
//
// Reserve creates a private hidden folder beside the final name (a random part,
// created exclusively, so nobody else's files are ever in it); the output is
// written inside it under the final name's own file name (DatasetName), and
// whatever else the writer creates there (journals, temporary index files) stays
// inside too. Until PutInPlace succeeds, the folder and everything in it are
// removed when the object goes, and also when SIGTERM, SIGINT or SIGHUP ends the
// process (EndingSignals). PutInPlace accepts only a folder that holds the one
// regular file by then: it renames that file over the final name, with those
// signals held off, and removes the empty folder. Staged output of either kind,
// files or folder, is reserved once at a time in the process.
#pragma once

#include <string>

class StagedFolder {
 public:
  enum class Outcome { Placed, NotOneFile, NotPlaced };

  StagedFolder() = default;
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;
  // Removes the folder and all in it, unless the output was put in place.
  ~StagedFolder();

  // False, with errno set, when the final name's folder takes no new folder.
  bool Reserve(const std::string& finalName);
  // Where the output is to be written.
  const std::string& DatasetName() const { return datasetName; }
  // NotOneFile when the folder holds anything but the output as one regular
  // file; NotPlaced when the rename failed (errno set).
  Outcome PutInPlace();

 private:
  void Release();

  std::string finalName;
  std::string folder;
  std::string datasetName;
  bool reserved = false;
};
