// Palette: the colours and sizes of the README pictures, in pixels. The cells
// are filled from ColourRamp.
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

// The cells picture: thin dark sides, and smaller dots, dark where the fill is
// light or dark alike thanks to their white rings.
constexpr Colour CellSideColour{60, 50, 45};
constexpr double CellSideThickness = 0.8;
constexpr Colour CellPointColour{20, 20, 20};
constexpr double CellPointRadius = 2.2;
constexpr double CellRingRadius = 3.4;
// Lines drawn over the cells (the Delaunay triangles' sides): blue, thin.
constexpr Colour OverlayColour{30, 60, 150};
constexpr double OverlayThickness = 1.0;
// Where no cell is, outside a clip mask: light enough that the dots read on it,
// blue enough that the lightest cells stand apart from it.
constexpr Colour WaterColour{190, 220, 240};
