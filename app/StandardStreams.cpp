// StandardStreams: /dev/null in the place of a closed standard descriptor.
#include "StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free number is `fd`, the ones below it being open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}
