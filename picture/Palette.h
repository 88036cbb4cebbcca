// Palette: the colours and sizes of the README picture, in pixels.
#pragma once

#include "Canvas.h"

constexpr Colour FrameColour{200, 200, 200};
constexpr Colour EdgeColour{30, 60, 110};
constexpr Colour RingColour{255, 255, 255};
constexpr Colour PointColour{205, 35, 35};
constexpr double EdgeThickness = 1.3;
constexpr double PointRadius = 2.8;
constexpr double RingRadius = 4.2;
constexpr int DefaultWidth = 800;
