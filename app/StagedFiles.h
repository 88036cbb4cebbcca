// StagedFiles: an output set written under temporary names in its own folder and
// put in place only once every file of it is complete.
//
// Reserve creates one new, empty file per extension under a temporary stem beside
// the final stem: a hidden name with a random part, each file created exclusively,
// so that no file of anybody else is ever taken. Until PutInPlace succeeds, the
// temporary files are removed when the object goes, and also when SIGTERM, SIGINT
// or SIGHUP (unless the caller ignores it) ends the process: the handler only
// unlinks the names (which is safe in a signal handler) and lets the signal take
// its default course. SIGXFSZ is
// ignored meanwhile, so that a write past the file size limit fails (EFBIG) and is
// reported like a full disk instead of killing the process. So a failed or
// interrupted run leaves no file under a final name that it did not complete, and
// an earlier output of that name stays as it was.
//
// PutInPlace removes the stale names it is given, then renames each temporary
// file over its final name, with those signals held off meanwhile, so that an
// interruption cannot leave new files beside old ones. One set is reserved at a
// time in the process, since the signal handler has one list of names
// (EndingSignals), which a StagedFolder shares.
#pragma once

#include <string>
#include <vector>

class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  // Removes the temporary files that were not put in place.
  ~StagedFiles();

  // False, with errno set, when the folder of `finalStem` takes no new file.
  bool Reserve(const std::string& finalStem, const std::vector<std::string>& extensions);
  // The stem of the temporary files, to be written under it with the extensions.
  const std::string& TemporaryStem() const { return temporaryStem; }
  // Empty when every stale name is gone and every file is in place; else the
  // first name that could not be removed or replaced.
  std::string PutInPlace(const std::vector<std::string>& staleNames);

 private:
  void Release();

  std::string finalStem;
  std::string temporaryStem;
  std::vector<std::string> extensions;
  bool reserved = false;
};
