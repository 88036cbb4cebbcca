// GdalModule: dlopen once, by name through the tool's run path.
#include "GdalModule.h"

#include <dlfcn.h>

#include "CellquillVersion.h"
#include "Messages.h"

namespace {

using EntryPointsOf = const GdalEntryPoints* (*)(const char*);

// Resolved at once (RTLD_NOW), so that a module missing a symbol fails here,
// with the reason, and not halfway through writing.
const GdalEntryPoints* Load() {
  void* module = dlopen(CELLQUILL_GDAL_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    Report(Message::NoGdalModule, dlerror());
    return nullptr;
  }
  // Kept open: the module's code runs until the process ends.
  const auto entryPointsOf = reinterpret_cast<EntryPointsOf>(dlsym(module, "CellquillGdalEntryPoints"));
  const GdalEntryPoints* entryPoints = entryPointsOf == nullptr ? nullptr : entryPointsOf(CELLQUILL_VERSION_LINE);
  if (entryPoints == nullptr) {
    Report(Message::NoGdalModule, std::string(CELLQUILL_GDAL_MODULE) + " is not this release's");
  }
  return entryPoints;
}

}  // namespace

const GdalEntryPoints* Gdal() {
  static const GdalEntryPoints* const entryPoints = Load();
  return entryPoints;
}
