"""Draws a tiled run: each tile's cells in its own colour, the tiles' borders
dashed and their halos dotted, as an SVG picture.

    /usr/bin/python3 tile_picture.py CELLQUILL POINTS COLUMNS ROWS HALO PICTURE.svg

Each tile is computed by `cellquill -cells -sf 5 -tile ... -halo HALO`, again
with twice the halo while its cells are not final, as the Dask driver does;
the halo drawn is the one that made them final.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cellquill_dask  # noqa: E402
import cellquill_digest  # noqa: E402
import struct  # noqa: E402

COLOURS = ["#e9c46a", "#8ab17d", "#e76f51", "#7fb7d9", "#b59ad6", "#f4a261"]


def main():
    cellquill, source, columns, rows, halo, picture = sys.argv[1:7]
    columns, rows, halo = int(columns), int(rows), float(halo)
    count, extent = cellquill_dask.layer_extent(source)
    tiles = cellquill_dask.cut_tiles(count, extent, count / (columns * rows))
    width, height = extent[2] - extent[0], extent[3] - extent[1]
    margin = 0.05 * max(width, height)
    scale = 800 / (width + 2 * margin)

    def at(x, y):
        return "%.1f,%.1f" % ((x - extent[0] + margin) * scale, (extent[3] + margin - y) * scale)

    shapes = []
    halos = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, window in enumerate(tiles):
            output = os.path.join(scratch, "tile%d.shp" % number)
            tile_halo = halo
            while True:
                done = subprocess.run([cellquill, "-i", source, "-o", output, "-cells", "-sf", "5", "-tile",
                                       ",".join(map(repr, window)), "-halo", repr(tile_halo)],
                                      capture_output=True, text=True)
                if done.returncode == 0:
                    break
                if cellquill_dask.NOT_FINAL not in done.stderr:
                    raise SystemExit(done.stderr)
                tile_halo *= 2
            halos.append(tile_halo)
            for parts in cellquill_digest.read_shapes(output):
                ring = [struct.unpack("<dd", bits) for bits in parts[0]]
                shapes.append('<polygon points="%s" fill="%s" stroke="#555" stroke-width="0.6"/>' %
                              (" ".join(at(x, y) for x, y in ring), COLOURS[number % len(COLOURS)]))
    for window, tile_halo in zip(tiles, halos):
        for grow, style in ((0, 'stroke-dasharray="8,4" stroke-width="2.5"'), (tile_halo, 'stroke-dasharray="2,3"')):
            x0, y0, x1, y1 = window[0] - grow, window[1] - grow, window[2] + grow, window[3] + grow
            shapes.append('<polygon points="%s %s %s %s" fill="none" stroke="#000" %s/>' %
                          (at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), style))
    size = (800, int((height + 2 * margin) * scale))
    with open(picture, "w") as svg:
        svg.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' % size)
        svg.write('<rect width="100%" height="100%" fill="white"/>\n')
        svg.write("\n".join(shapes) + "\n</svg>\n")


if __name__ == "__main__":
    main()
