// ShapeFileHooks: one buffer and one position per file. Bytes move with
// pread/pwrite at that position, so the kernel's file offset is never used and a
// seek is bookkeeping until bytes have to move. Every handle is made with the
// quiet error hook and these file functions.
#include "ShapeFileHooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// A million-edge output set then costs a few hundred system calls; the run has at
// most three files open at once, so the buffers stay a few megabytes.
constexpr size_t BufferSize = size_t{1} << 20;

// Pending writes start with stdio's 4 KiB and double at every spill up to
// BufferSize: a refused write then surfaces in the FWrite that spills it about
// where stdio would report it on a small file, and at most BufferSize late on a
// large one, which still costs only a few system calls more.
constexpr size_t FirstWriteCapacity = size_t{4} << 10;

// The buffer is the window [bufferStart, bufferStart + filled) of the file, either
// read ahead (clean) or still to be written (dirty); the position is
// bufferStart + cursor, with cursor <= filled.
struct BufferedFile {
  int fd;
  bool canRead;
  bool canWrite;
  bool dirty;
  off_t bufferStart;
  size_t cursor;
  size_t filled;
  size_t writeCapacity;   // how much of the buffer pending writes may fill
  unsigned char* buffer;  // BufferSize bytes, reused for the file's whole life
  bool* refusalMark;      // set at every refused write once watched, else null
};

BufferedFile& FileOf(SAFile file) { return *reinterpret_cast<BufferedFile*>(file); }

off_t Position(const BufferedFile& f) { return f.bufferStart + static_cast<off_t>(f.cursor); }

// Fewer than `count` bytes only when the system refuses the rest.
size_t WriteUpTo(int fd, const unsigned char* bytes, size_t count, off_t offset) {
  size_t done = 0;
  while (done < count) {
    const ssize_t written =
        pwrite(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  return done;
}

// Fewer than `count` bytes only at the end of the file or on a read error.
size_t ReadUpTo(int fd, unsigned char* bytes, size_t count, off_t offset) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

// Empties the window without moving the position; pending bytes are lost.
void DropWindow(BufferedFile& f) {
  f.bufferStart = Position(f);
  f.cursor = 0;
  f.filled = 0;
  f.dirty = false;
}

// Passes `written` through, marking a refusal for the file's watcher.
bool Noted(BufferedFile& f, bool written) {
  if (!written && f.refusalMark != nullptr) *f.refusalMark = true;
  return written;
}

// Writes the pending bytes out and empties the window; false when the system
// refused them. Refused bytes are dropped, as stdio drops them.
bool WritePending(BufferedFile& f) {
  const bool written = !f.dirty || WriteUpTo(f.fd, f.buffer, f.filled, f.bufferStart) == f.filled;
  DropWindow(f);
  return Noted(f, written);
}

// A file to read must be a regular one: opening a FIFO blocks until a writer
// comes, and a device may never reach its end. Checked before the open, so that
// neither is ever opened, and again on the open file, which cannot be swapped.
bool IsRegularFile(const char* name) {
  struct stat status;
  if (stat(name, &status) != 0) return false;
  if (S_ISREG(status.st_mode)) return true;
  errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  return false;
}

bool IsRegularFile(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0) return false;
  if (S_ISREG(status.st_mode)) return true;
  errno = EINVAL;
  return false;
}

// Set by an open that failed for want of memory, until taken.
bool openOutOfMemory = false;

SAFile OpenFile(const char* name, const char* access) {
  // Appending would need the end of the file at every write; shapelib never appends.
  if (access[0] != 'r' && access[0] != 'w') {
    errno = EINVAL;
    return nullptr;
  }
  const bool reading = access[0] == 'r';
  const bool update = std::strchr(access + 1, '+') != nullptr;
  int flags = update ? O_RDWR : reading ? O_RDONLY : O_WRONLY;
  if (!reading) flags |= O_CREAT | O_TRUNC;
  if (reading && !IsRegularFile(name)) return nullptr;
  // Non-blocking only matters for a FIFO put in place since the check above.
  const int fd = open(name, flags | (reading ? O_NONBLOCK : 0), 0666);
  if (fd < 0) return nullptr;
  if (reading && !IsRegularFile(fd)) {
    close(fd);
    return nullptr;
  }
  auto* buffer = new (std::nothrow) unsigned char[BufferSize];
  auto* f = new (std::nothrow)
      BufferedFile{fd, reading || update, !reading || update, false, 0, 0, 0,
                   FirstWriteCapacity, buffer, nullptr};
  if (buffer == nullptr || f == nullptr) {
    delete[] buffer;
    delete f;
    close(fd);
    errno = ENOMEM;
    openOutOfMemory = true;
    return nullptr;
  }
  return reinterpret_cast<SAFile>(f);
}

SAOffset ReadFile(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
  BufferedFile& f = FileOf(file);
  if (size == 0 || nmemb == 0 || !f.canRead || nmemb > SIZE_MAX / size) return 0;
  if (f.dirty && !WritePending(f)) return 0;
  auto* out = static_cast<unsigned char*>(p);
  const size_t wanted = size * nmemb;
  size_t done = 0;
  while (done < wanted) {
    if (f.cursor == f.filled) {
      DropWindow(f);
      const size_t rest = wanted - done;
      if (rest >= BufferSize) {  // a whole index, say: straight into the caller's memory
        const size_t got = ReadUpTo(f.fd, out + done, rest, f.bufferStart);
        f.bufferStart += static_cast<off_t>(got);
        done += got;
        break;
      }
      f.filled = ReadUpTo(f.fd, f.buffer, BufferSize, f.bufferStart);
      if (f.filled == 0) break;
    }
    const size_t take = std::min(wanted - done, f.filled - f.cursor);
    std::memcpy(out + done, f.buffer + f.cursor, take);
    f.cursor += take;
    done += take;
  }
  return done / size;
}

SAOffset WriteFile(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
  BufferedFile& f = FileOf(file);
  if (size == 0 || nmemb == 0 || !f.canWrite || nmemb > SIZE_MAX / size) return 0;
  if (!f.dirty) DropWindow(f);  // bytes read ahead are not written back
  const auto* in = static_cast<const unsigned char*>(p);
  const size_t count = size * nmemb;
  if (count > f.writeCapacity - f.cursor) {
    if (!WritePending(f)) return 0;
    f.writeCapacity = std::min(2 * f.writeCapacity, BufferSize);
    if (count >= f.writeCapacity) {
      const size_t written = WriteUpTo(f.fd, in, count, f.bufferStart);
      f.bufferStart += static_cast<off_t>(written);
      Noted(f, written == count);
      return written / size;
    }
  }
  std::memcpy(f.buffer + f.cursor, in, count);
  f.dirty = true;
  f.cursor += count;
  f.filled = std::max(f.filled, f.cursor);
  return nmemb;
}

SAOffset SeekFile(SAFile file, SAOffset offset, int whence) {
  BufferedFile& f = FileOf(file);
  // The default hook hands the offset to fseek as a signed long; so does this one.
  const off_t delta = static_cast<long>(offset);
  bool written = true;
  off_t base = 0;
  if (whence == SEEK_CUR) {
    base = Position(f);
  } else if (whence == SEEK_END) {
    written = WritePending(f);  // the end must count the pending bytes
    struct stat status;
    if (fstat(f.fd, &status) != 0) return static_cast<SAOffset>(-1);
    base = status.st_size;
  } else if (whence != SEEK_SET) {
    errno = EINVAL;
    return static_cast<SAOffset>(-1);
  }
  const off_t target = base + delta;
  if (target < 0) {
    errno = EINVAL;
    return static_cast<SAOffset>(-1);
  }
  // Inside the window (its end included, which is where appending goes on): no
  // bytes need to move. This is what makes shapelib's seek per record free.
  if (target >= f.bufferStart && target <= f.bufferStart + static_cast<off_t>(f.filled)) {
    f.cursor = static_cast<size_t>(target - f.bufferStart);
    return written ? 0 : static_cast<SAOffset>(-1);
  }
  written = WritePending(f) && written;
  // The seek happens even when the pending bytes were refused (stdio would stay
  // where the write stopped): the table writer ignores this result at close and
  // reads its header back right after, which must come from the header.
  f.bufferStart = target;
  return written ? 0 : static_cast<SAOffset>(-1);
}

SAOffset TellFile(SAFile file) { return static_cast<SAOffset>(Position(FileOf(file))); }

int FlushFile(SAFile file) { return WritePending(FileOf(file)) ? 0 : EOF; }

int CloseFile(SAFile file) {
  BufferedFile* f = &FileOf(file);
  const bool written = WritePending(*f);
  const bool closed = Noted(*f, close(f->fd) == 0);
  delete[] f->buffer;
  delete f;
  return written && closed ? 0 : EOF;
}

int RemoveFile(const char* name) { return std::remove(name); }

}  // namespace

void WatchWrites(SAFile file, bool* refused) { FileOf(file).refusalMark = refused; }

bool TakeOpenOutOfMemory() {
  const bool ranOut = openOutOfMemory;
  openOutOfMemory = false;
  return ranOut;
}

void SetupBufferedHooks(SAHooks* hooks) {
  hooks->FOpen = OpenFile;
  hooks->FRead = ReadFile;
  hooks->FWrite = WriteFile;
  hooks->FSeek = SeekFile;
  hooks->FTell = TellFile;
  hooks->FFlush = FlushFile;
  hooks->FClose = CloseFile;
  hooks->Remove = RemoveFile;
}

namespace {

void IgnoreShapelibError(const char*) {}

SAHooks QuietHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  SetupBufferedHooks(&hooks);
  hooks.Error = IgnoreShapelibError;
  return hooks;
}

// The code page mark DBFCreate itself uses, so the table is the same bytes.
constexpr const char* TableCodePage = "LDID/87";

}  // namespace

void ForgetEarlierFailures() {
  errno = 0;
  TakeOpenOutOfMemory();
}

// shapelib copies the hooks into each handle, so a local set is enough.
SHPHandle OpenShapes(const char* name) {
  SAHooks hooks = QuietHooks();
  ForgetEarlierFailures();
  return SHPOpenLL(name, "rb", &hooks);
}

SHPHandle CreateShapes(const char* name, int shapeType) {
  SAHooks hooks = QuietHooks();
  ForgetEarlierFailures();
  return SHPCreateLL(name, shapeType, &hooks);
}

DBFHandle CreateTable(const char* name, const char* codePage) {
  SAHooks hooks = QuietHooks();
  ForgetEarlierFailures();
  return DBFCreateLL(name, codePage != nullptr ? codePage : TableCodePage, &hooks);
}

DBFHandle OpenTable(const char* name) {
  SAHooks hooks = QuietHooks();
  ForgetEarlierFailures();
  return DBFOpenLL(name, "rb", &hooks);
}

void ThrowIfOutOfMemory() {
  const bool openRanOut = TakeOpenOutOfMemory();
  if (openRanOut || errno == ENOMEM) throw std::bad_alloc();
}
