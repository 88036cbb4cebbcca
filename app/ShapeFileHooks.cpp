// ShapeFileHooks: shapelib's hooked entry points with a silent error hook.
#include "ShapeFileHooks.h"

#include <cerrno>
#include <new>

#include "BufferedFileHooks.h"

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
