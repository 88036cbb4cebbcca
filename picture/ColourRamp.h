// ColourRamp: the sequential palette that colours a value, light for the lowest
// value of a picture through sand and ochre to dark brown for the highest.
//
// RampColour takes the value's share of the way from the lowest value to the
// highest, 0 to 1 (clamped), and mixes the two neighbouring colours of the ramp
// linearly, so equal steps of value read as steps of colour all the way along.
// ValueShare gives that share; when all values are equal it is 0 for all.
#pragma once

#include "Canvas.h"

Colour RampColour(double share);
double ValueShare(double value, double lowest, double highest);
