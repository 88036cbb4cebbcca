// GdalModule: dlopen once, by its path beside the tool's own file.
#include "GdalModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "CellquillVersion.h"
#include "Messages.h"

namespace {

using EntryPointsOf = const GdalEntryPoints* (*)(const char*);

// The module is opened by its whole path, not searched through the tool's run
// path: the loader searches the run path of the code that calls dlopen, which
// under a sanitizer is the sanitizer's library. /proc/self/exe names the
// running file with every link resolved. Resolved at once (RTLD_NOW), so that a
// module missing a symbol fails here, with the reason, and not halfway through
// writing.
const GdalEntryPoints& Load() {
  std::error_code failed;
  const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) Fail(Message::NoGdalModule, "the tool's own file is unknown (" + failed.message() + ")");
  const std::string path = (tool.parent_path() / CELLQUILL_GDAL_MODULE).lexically_normal().string();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) Fail(Message::NoGdalModule, dlerror());
  // Kept open: the module's code runs until the process ends.
  const auto entryPointsOf = reinterpret_cast<EntryPointsOf>(dlsym(module, "CellquillGdalEntryPoints"));
  const GdalEntryPoints* entryPoints = entryPointsOf == nullptr ? nullptr : entryPointsOf(CELLQUILL_VERSION_LINE);
  if (entryPoints == nullptr) Fail(Message::NoGdalModule, path + " is not this release's");
  return *entryPoints;
}

}  // namespace

// A load that failed threw before the static was set: a later run in the same
// process tries again, and says why again.
const GdalEntryPoints& Gdal() {
  static const GdalEntryPoints& entryPoints = Load();
  return entryPoints;
}
