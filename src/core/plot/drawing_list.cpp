/*
 * Maps each colour role to its field of the palette through one switch, which both the reader and
 * the writer share, so the role order lives in one place.
 */
#include "core/plot/drawing_list.h"

namespace quarnel::core::plot {

namespace {

int* colorSlot(workfiles::Palette& palette, ColorRole role) {
    switch (role) {
        case ColorRole::Grid:
            return &palette.grid;
        case ColorRole::Background:
            return &palette.background;
        case ColorRole::Graph:
            return &palette.graph;
        case ColorRole::Poles:
            return &palette.poles;
        case ColorRole::Zeros:
            return &palette.zeros;
        case ColorRole::Labels:
            return &palette.labels;
    }
    // Reached only for a value outside the six roles, such as a cast integer; such a role reads
    // and writes the graph colour.
    return &palette.graph;
}

}  // namespace

int colorOf(const workfiles::Palette& palette, ColorRole role) {
    // colorSlot needs a mutable palette, so reading goes through a copy.
    workfiles::Palette copy = palette;
    return *colorSlot(copy, role);
}

void setColor(workfiles::Palette& palette, ColorRole role, int color) {
    *colorSlot(palette, role) = color;
}

}  // namespace quarnel::core::plot
