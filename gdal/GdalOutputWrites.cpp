// GdalOutputWrites: a GDAL file system of the tool's prefix that hands every call
// on to GDAL's own file of the name after it, counting the writes that fail.
#include "GdalOutputWrites.h"

#include <cpl_vsi.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr const char* Prefix = "/cellquill_watched/";

// Process-wide and never reset, so an output's own share is the difference between two readings;
// atomic because files may be written from several threads.
std::atomic<uint64_t> writes{0};
std::atomic<uint64_t> refused{0};

// The name under the prefix: GDAL's own file.
const char* Plain(const char* name) {
  // A watched "/cellquill_watched//tmp/a.gpkg" gives "/tmp/a.gpkg"; a name without the prefix
  // comes back unchanged. The result points into `name` and lives no longer than it.
  const size_t length = std::strlen(Prefix);
  return std::strncmp(name, Prefix, length) == 0 ? name + length : name;
}

VSILFILE* File(void* handle) { return static_cast<VSILFILE*>(handle); }

// Counts a failed call; passes its result on.
template <class Result>
Result Counted(Result result, bool failed) {
  if (failed) refused.fetch_add(1, std::memory_order_relaxed);
  return result;
}

void* Open(void*, const char* name, const char* access) {
  VSILFILE* file = VSIFOpenL(Plain(name), access);
  // Opening for writing counts too ("wb", "ab", "rb+", but not "rb"), so a driver that opens its
  // file here and writes no bytes still shows as having gone through the watch. A failed open adds
  // to neither count.
  if (file != nullptr && std::strpbrk(access, "wa+") != nullptr) writes.fetch_add(1, std::memory_order_relaxed);
  return file;
}

size_t Write(void* handle, const void* buffer, size_t size, size_t count) {
  if (size * count != 0) writes.fetch_add(1, std::memory_order_relaxed);
  const size_t stored = VSIFWriteL(buffer, size, count, File(handle));
  // VSIFWriteL returns whole items, not bytes, so its result is compared with `count`: 100000
  // items of size 1 of which 4096 are stored count as one refusal.
  return Counted(stored, stored != count);
}

// A seek, flush or close writes what the buffer holds: its failure is a write's.
int Seek(void* handle, vsi_l_offset offset, int whence) {
  const int result = VSIFSeekL(File(handle), offset, whence);
  return Counted(result, result != 0);
}
int Flush(void* handle) {
  const int result = VSIFFlushL(File(handle));
  return Counted(result, result != 0);
}
int Truncate(void* handle, vsi_l_offset size) {
  const int result = VSIFTruncateL(File(handle), size);
  return Counted(result, result != 0);
}
int Close(void* handle) {
  // The last chance for buffered bytes to fail, so the refusals are complete only once the file is
  // closed.
  const int result = VSIFCloseL(File(handle));
  return Counted(result, result != 0);
}

vsi_l_offset Tell(void* handle) { return VSIFTellL(File(handle)); }
size_t Read(void* handle, void* buffer, size_t size, size_t count) {
  return VSIFReadL(buffer, size, count, File(handle));
}
int Eof(void* handle) { return VSIFEofL(File(handle)); }

int Stat(void*, const char* name, VSIStatBufL* status, int flags) { return VSIStatExL(Plain(name), status, flags); }
int Unlink(void*, const char* name) { return VSIUnlink(Plain(name)); }
int Rename(void*, const char* from, const char* to) { return VSIRename(Plain(from), Plain(to)); }
int Mkdir(void*, const char* name, long mode) { return VSIMkdir(Plain(name), mode); }
int Rmdir(void*, const char* name) { return VSIRmdir(Plain(name)); }
char** ReadDir(void*, const char* name, int most) { return VSIReadDirEx(Plain(name), most); }

void Install() {
  VSIFilesystemPluginCallbacksStruct* calls = VSIAllocFilesystemPluginCallbacksStruct();
  calls->open = Open;
  calls->write = Write;
  calls->seek = Seek;
  calls->flush = Flush;
  calls->truncate = Truncate;
  calls->close = Close;
  calls->tell = Tell;
  calls->read = Read;
  calls->eof = Eof;
  calls->stat = Stat;
  calls->unlink = Unlink;
  calls->rename = Rename;
  calls->mkdir = Mkdir;
  calls->rmdir = Rmdir;
  calls->read_dir = ReadDir;
  // GDAL copies the callbacks on installing, so the struct can be freed right after.
  VSIInstallPluginHandler(Prefix, calls);
  VSIFreeFilesystemPluginCallbacksStruct(calls);
}

}  // namespace

std::string Watched(const std::string& name) {
  static std::once_flag installed;
  // Runs before the first watched name is handed out, so that GDAL can resolve it; later and
  // concurrent calls find the handler in place.
  std::call_once(installed, Install);
  return Prefix + name;
}

WatchedWriteCounts WatchedWrites() { return {writes.load(), refused.load()}; }
