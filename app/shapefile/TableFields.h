// TableFields: dBASE field values written straight into a record's bytes, as
// shapelib's DBFWrite*Attribute would write them.
#pragma once

#include <cstdint>

// A whole number (>= 0) right-aligned behind blanks, as "%*.0f" writes it.
void PutWholeNumber(char* field, int width, int32_t value);

// A real number with `decimals` digits after the point where it fits the width
// ("%*.*f"), with fewer where its whole part needs the room, and in exponent
// form where even no decimals fit: a GIS reads each as the same double, where
// shapelib would refuse the value.
void PutRealNumber(char* field, int width, int decimals, double value);
