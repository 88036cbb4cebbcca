// StandardStreams: descriptors 0, 1 and 2 are open before any file is.
//
// A program started with one of them closed hands that number to the first file
// it opens, and its messages or its debug dump would then be written into that
// file, an input or an output. Each closed one is opened on /dev/null, so what
// would have gone there is lost, as the caller asked, and no file is touched.
#pragma once

void OpenClosedStandardStreams();
