// cellquill: the Voronoi diagram of a point layer (an ESRI shapefile or any GDAL
// source), written as its edges or, with -cells, its cells, clipped to the
// widened bounds or a -clip mask, as a shapefile or, with -f, any GDAL format.
//
// Closed standard descriptors are opened on /dev/null first, the console is set
// up, and the run goes as Run.h says.
#include <fcntl.h>
#include <unistd.h>

#include "Console.h"
#include "Run.h"

namespace {

// A program started with descriptor 0, 1 or 2 closed hands that number to the
// first file it opens, and its messages or its debug dump would then be written
// into that file, an input or an output. Each closed one is opened on
// /dev/null, so what would have gone there is lost, as the caller asked, and no
// file is touched.
void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free number is `fd`, the ones below it being open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  OpenClosedStandardStreams();
  SetUpConsole();
  return RunTool(argc, argv);
}
