// PngFile: a Canvas written as a PNG file (8-bit RGB, not interlaced).
//
// Every row is stored unfiltered and the whole image is deflated by zlib, which
// also gives the chunks' CRC-32. Returns false when the file cannot be written.
#pragma once

#include <string>

#include "Canvas.h"

bool WritePng(const std::string& path, const Canvas& canvas);
