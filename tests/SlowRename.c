/* SlowRename: preloaded into a run (LD_PRELOAD), it lets the run's first rename
 * through at once and then creates the file SLOW_RENAME_MARK names, and makes
 * every later rename wait SLOW_RENAME_MS milliseconds first. A test can so start
 * a second run while the first is between the renames of its set. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
  static int (*next)(const char*, const char*);
  static int renames;
  if (next == NULL) next = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const char* pace = getenv("SLOW_RENAME_MS");
  if (renames > 0 && pace != NULL) {
    const long ms = atol(pace);
    const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, NULL);
  }
  const int result = next(from, to);
  const char* mark = getenv("SLOW_RENAME_MARK");
  if (renames++ == 0 && mark != NULL) close(open(mark, O_WRONLY | O_CREAT, 0644));
  return result;
}
