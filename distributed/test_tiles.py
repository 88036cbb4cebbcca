"""Tiles equal one run: cellquill's -workers and -tile, and the Dask driver.

    /usr/bin/python3 test_tiles.py CELLQUILL [unittest arguments]

Inputs of five kinds (uniform, clustered, a square grid, one line, many
duplicates) are written as Point shapefiles. A threaded run must write the one
run's cells byte for byte; tiles and the Dask driver must give the one run's
order-free digest, of the cells and of the edges with -fid -exact (threads
too). A tile's every owned cell vertex passes an exact empty-circle test
against all points the tile read, the cells' areas add up to the clip
rectangle's, and a halo too small writes nothing.
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cellquill_digest  # noqa: E402
import cellquill_dask  # noqa: E402

CELLQUILL = None
SIDE = 100000.0
CELLS = ("-cells",)
EDGES = ("-fid", "-exact")


def write_points(path, points):
    """A Point shapefile (.shp and .shx) of (x, y) pairs."""
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    bounds = (min(xs), min(ys), max(xs), max(ys))

    def header(length_words):
        return (struct.pack(">i5ii", 9994, 0, 0, 0, 0, 0, length_words) + struct.pack("<ii", 1000, 1) +
                struct.pack("<4d", *bounds) + struct.pack("<4d", 0, 0, 0, 0))
    with open(path, "wb") as shp, open(path[:-4] + ".shx", "wb") as shx:
        shp.write(header(50 + 14 * len(points)))
        shx.write(header(50 + 4 * len(points)))
        for number, (x, y) in enumerate(points):
            shx.write(struct.pack(">ii", 50 + 14 * number, 10))
            shp.write(struct.pack(">ii", number + 1, 10) + struct.pack("<idd", 1, x, y))


def make_points(kind, count, seed=7):
    rng = random.Random(seed)
    if kind == "uniform":
        return [(rng.uniform(0, SIDE), rng.uniform(0, SIDE)) for _ in range(count)]
    if kind == "clustered":
        centres = [(rng.uniform(0, SIDE), rng.uniform(0, SIDE)) for _ in range(max(1, count // 5000))]
        return [(c[0] + rng.gauss(0, 800), c[1] + rng.gauss(0, 800)) for c in
                (rng.choice(centres) for _ in range(count))]
    if kind == "grid":
        side = int(math.sqrt(count))
        return [(10.0 * (k % side), 10.0 * (k // side)) for k in range(side * side)]
    if kind == "line":
        return [(k * 3.0, k * 1.5 + 7) for k in rng.sample(range(count * 2), count)]
    if kind == "duplicates":
        places = [(rng.uniform(0, SIDE), rng.uniform(0, SIDE)) for _ in range(count // 4)]
        return [rng.choice(places) for _ in range(count)]
    raise ValueError(kind)


def run(*switches):
    return subprocess.run([CELLQUILL] + list(switches), capture_output=True, text=True)


def float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def in_circle(a, b, c, d):
    """Sign of d inside (+1) the circle through a, b, c, exact on the given values."""
    rows = [[Fraction(p[0]) - Fraction(d[0]), Fraction(p[1]) - Fraction(d[1])] for p in (a, b, c)]
    lifted = [r[0] * r[0] + r[1] * r[1] for r in rows]
    det = (rows[0][0] * (rows[1][1] * lifted[2] - lifted[1] * rows[2][1]) -
           rows[0][1] * (rows[1][0] * lifted[2] - lifted[1] * rows[2][0]) +
           lifted[0] * (rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0]))
    orient = ((Fraction(b[0]) - Fraction(a[0])) * (Fraction(c[1]) - Fraction(a[1])) -
              (Fraction(b[1]) - Fraction(a[1])) * (Fraction(c[0]) - Fraction(a[0])))
    return (det > 0) - (det < 0) if orient > 0 else (det < 0) - (det > 0)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="cellquill-tiles-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def points(self, kind, count):
        source = self.path(kind + ".shp")
        points = make_points(kind, count)
        write_points(source, points)
        return source, points

    def single(self, source, what=CELLS):
        output = self.path("one.shp")
        done = run("-i", source, "-o", output, *what)
        self.assertEqual(done.returncode, 0, done.stderr)
        return output, done


class Threads(Scratch):
    def test_threaded_cells_are_the_single_runs(self):
        for kind, count in [("uniform", 1000000), ("clustered", 100000), ("grid", 100000), ("line", 20000),
                            ("duplicates", 100000)]:
            with self.subTest(kind=kind):
                source, _ = self.points(kind, count)
                one, single = self.single(source)
                threaded = run("-i", source, "-o", self.path("two.shp"), "-cells", "-workers", "2")
                self.assertEqual(threaded.returncode, 0, threaded.stderr)
                self.assertEqual(threaded.stderr, single.stderr)
                for extension in (".shp", ".shx", ".dbf"):
                    with open(one[:-4] + extension, "rb") as a, open(self.path("two" + extension), "rb") as b:
                        self.assertTrue(a.read() == b.read(), kind + extension)

    def test_threaded_edges_are_the_single_runs_in_the_order_of_their_fids(self):
        for kind, count in [("uniform", 100000), ("clustered", 50000), ("grid", 50000), ("line", 20000),
                            ("duplicates", 50000)]:
            with self.subTest(kind=kind):
                source, _ = self.points(kind, count)
                one, single = self.single(source, EDGES)
                output = self.path("two.shp")
                threaded = run("-i", source, "-o", output, *EDGES, "-workers", "2")
                self.assertEqual((threaded.returncode, threaded.stderr), (0, single.stderr))
                self.assertEqual(cellquill_digest.digest([output]), cellquill_digest.digest([one]))
                rows = cellquill_digest.read_dbf(output[:-4] + ".dbf")
                pairs = [sorted((int(row["LEFT_FID"]), int(row["RIGHT_FID"]))) for row in rows]
                self.assertEqual(pairs, sorted(pairs))
                self.assertEqual([int(row["ID"]) for row in rows], list(range(len(rows))))


class Tiles(Scratch):
    def tile_outputs(self, source, points, columns, halo, what=CELLS):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        extent = (min(xs), min(ys), max(xs), max(ys))
        tiles = cellquill_dask.cut_tiles(len(points), extent, len(points) // (columns * columns))
        outputs = []
        for number, window in enumerate(tiles):
            output = self.path("%s-tile%d.shp" % (os.path.basename(source)[:-4], number))
            # As the driver does: a tile whose cells are not final again with twice the halo.
            tile_halo = halo
            while True:
                done = run("-i", source, "-o", output, *what, "-tile", ",".join(map(repr, window)),
                           "-halo", repr(tile_halo))
                if done.returncode == 0 or "Cells not final" not in done.stderr:
                    break
                self.assertFalse(os.path.exists(output))
                tile_halo *= 2
            self.assertEqual(done.returncode, 0, done.stderr)
            outputs.append((window, tile_halo, output))
        return extent, outputs

    def test_tiles_give_the_single_runs_cells_and_every_vertex_is_empty(self):
        for kind, count, halo in [("uniform", 10000, 4000.0), ("clustered", 10000, 4000.0), ("grid", 6400, 40.0),
                                  ("line", 2000, 4000.0), ("duplicates", 10000, 8000.0)]:
            with self.subTest(kind=kind):
                source, points = self.points(kind, count)
                one, _ = self.single(source)
                extent, outputs = self.tile_outputs(source, points, 2, halo)
                self.assertEqual(cellquill_digest.digest([o for _, _, o in outputs]), cellquill_digest.digest([one]))
                area = sum(float(row["AREA"]) for _, _, o in outputs
                           for row in cellquill_digest.read_dbf(o[:-4] + ".dbf"))
                # The clip rectangle is the points' bounds, each side rounded to float once.
                whole = (float32(extent[2]) - float32(extent[0])) * (float32(extent[3]) - float32(extent[1]))
                self.assertAlmostEqual(area / whole, 1.0, places=9)
                for window, tile_halo, output in outputs:
                    if kind != "line":
                        self.check_empty_circles(points, window, tile_halo, output)

    def test_tiles_give_the_single_runs_edges(self):
        for kind, count, halo in [("uniform", 10000, 4000.0), ("clustered", 10000, 4000.0), ("grid", 6400, 40.0),
                                  ("line", 2000, 4000.0), ("duplicates", 10000, 8000.0)]:
            with self.subTest(kind=kind):
                source, points = self.points(kind, count)
                one, _ = self.single(source, EDGES)
                _, outputs = self.tile_outputs(source, points, 2, halo, EDGES)
                self.assertEqual(cellquill_digest.digest([o for _, _, o in outputs]), cellquill_digest.digest([one]))

    def test_border_tiles_are_final_at_the_first_halo(self):
        # Nearly collinear points along the input's border make circles far
        # wider than any halo; the cells cut to the rectangle are final anyway.
        source, points = self.points("uniform", 40000)
        rounded = () if os.environ.get("CELLQUILL_SANITIZED") else (CELLS + ("-sf", "5"),)
        for what in (CELLS, EDGES) + rounded:
            with self.subTest(what=what):
                one, _ = self.single(source, what)
                _, outputs = self.tile_outputs(source, points, 3, 2000.0, what)
                # A tile needs a wider halo only where a cut cell's corners reach past
                # its halo or its sides' order is in doubt; judged by the whole cells,
                # ten of these twelve did, most up to the whole input.
                again = [tile_halo for _, tile_halo, _ in outputs if tile_halo > 2000.0]
                self.assertLessEqual(len(again), len(outputs) // 4, again)
                self.assertEqual(cellquill_digest.digest([o for _, _, o in outputs]), cellquill_digest.digest([one]))
                for _, _, output in outputs:
                    for extension in (".shp", ".shx", ".dbf"):
                        os.remove(output[:-4] + extension)

    def test_a_tile_through_the_index_writes_the_streamed_tiles_bytes(self):
        source, _ = self.points("clustered", 10000)
        with open(source, "rb") as shapes:
            before = shapes.read()
        done = run("-i", source, "-tileindex", source[:-4] + ".shx")
        self.assertEqual((done.returncode, done.stderr),
                         (1, "Couldn't write the tile index: %s.shx (a file of the input)\n" % source[:-4]))
        index = self.path("points.tileindex")
        done = run("-i", source, "-tileindex", index)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(sorted(os.listdir(self.folder)), ["clustered.shp", "clustered.shx", "points.tileindex"])
        with open(source, "rb") as shapes:
            self.assertTrue(shapes.read() == before)
        tile = ["-tile", "0,0,50000,50000", "-halo", "20000"]
        for what in (CELLS, EDGES):
            with self.subTest(what=what):
                streamed = run("-i", source, "-o", self.path("streamed.shp"), *what, *tile)
                indexed = run("-i", source, "-o", self.path("indexed.shp"), *what, *tile, "-tileindex", index)
                self.assertEqual((indexed.returncode, indexed.stderr), (0, streamed.stderr))
                for extension in (".shp", ".shx", ".dbf"):
                    with open(self.path("streamed" + extension), "rb") as a, \
                            open(self.path("indexed" + extension), "rb") as b:
                        self.assertTrue(a.read() == b.read(), extension)
        # An index cut short is refused before its counts size anything.
        with open(index, "rb") as whole:
            kept = whole.read()
        for length in (200, len(kept) - 7):
            with self.subTest(cut=length):
                with open(index, "wb") as cut:
                    cut.write(kept[:length])
                done = run("-i", source, "-o", self.path("cut.shp"), *CELLS, *tile, "-tileindex", index)
                self.assertEqual((done.returncode, done.stderr),
                                 (1, "The tile index can't serve this input: %s (cut short)\n" % index))
        with open(index, "wb") as whole:
            whole.write(kept)
        # An input changed since: the index no longer serves it.
        os.utime(source, ns=(0, 0))
        output = self.path("stale.shp")
        done = run("-i", source, "-o", output, "-cells", *tile, "-tileindex", index)
        self.assertEqual((done.returncode, done.stderr), (1, "The tile index can't serve this input: %s "
                                                          "(made for another state of %s)\n" % (index, source)))
        self.assertFalse(os.path.exists(output))

    def check_empty_circles(self, points, window, halo, output):
        """Every cell vertex where three or more points meet: no point the tile
        read lies strictly inside the circle through three of them, exactly.
        Points clearly outside in double are not asked again."""
        sites = [(float32(x), float32(y)) for x, y in points]
        read = set(p for p in sites if window[0] - halo <= p[0] <= window[2] + halo and
                   window[1] - halo <= p[1] <= window[3] + halo)
        if not read:
            return
        # Buckets about two spacings wide: a vertex's circle then spans a few.
        xs, ys = [p[0] for p in read], [p[1] for p in read]
        cell = max(2 * math.sqrt((max(xs) - min(xs)) * (max(ys) - min(ys)) / len(read)), 1e-9)
        buckets = {}
        for p in read:
            buckets.setdefault((int(p[0] // cell), int(p[1] // cell)), []).append(p)
        rows = cellquill_digest.read_dbf(output[:-4] + ".dbf")
        shapes = cellquill_digest.read_shapes(output)
        checked = 0
        for row, parts in zip(rows, shapes):
            site = sites[int(row["INPUT_FID"])]
            for bits in parts[0][:-1]:
                vertex = struct.unpack("<dd", bits)
                radius = math.hypot(vertex[0] - site[0], vertex[1] - site[1])
                reach = int(radius // cell) + 1
                column, line = int(vertex[0] // cell), int(vertex[1] // cell)
                near = [p for i in range(column - reach, column + reach + 1)
                        for j in range(line - reach, line + reach + 1) for p in buckets.get((i, j), [])
                        if math.hypot(vertex[0] - p[0], vertex[1] - p[1]) <= radius * (1 + 1e-6) and p != site]
                triangle = next(((a, b) for a in near for b in near
                                 if a < b and (a[0] - site[0]) * (b[1] - site[1]) != (a[1] - site[1]) * (b[0] - site[0])),
                                None)
                if triangle is None:
                    continue  # where the cell meets the clip rectangle: no vertex of the diagram
                for p in near:
                    self.assertLessEqual(in_circle(site, triangle[0], triangle[1], p), 0, (vertex, site, p))
                checked += 1
        if len(rows) > 10:
            self.assertGreater(checked, 0)

    def test_a_halo_too_small_writes_nothing(self):
        source, _ = self.points("uniform", 20000)
        output = self.path("tile.shp")
        for what in (CELLS, EDGES):
            with self.subTest(what=what):
                done = run("-i", source, "-o", output, *what, "-tile", "0,0,50000,50000", "-halo", "100")
                self.assertEqual(done.returncode, 1)
                self.assertIn("Cells not final, the halo is too small; nothing written: ", done.stderr)
                count, records = done.stderr.strip().split(": ")[1].split("; records ")
                self.assertEqual(int(count), len(records.split(",")))
                self.assertGreater(int(count), 0)
                self.assertFalse(os.path.exists(output))


    def test_wrong_tiling_switches_stop_the_run(self):
        source, _ = self.points("uniform", 100)
        cases = [
            (["-cells", "-tile", "0,0,5"], "-tile takes minX,minY,maxX,maxY, each min below its max: 0,0,5"),
            (["-cells", "-tile", "5,0,5,9"], "-tile takes minX,minY,maxX,maxY, each min below its max: 5,0,5,9"),
            (["-cells", "-tile", "0,0,nan,9"], "-tile takes minX,minY,maxX,maxY, each min below its max: 0,0,nan,9"),
            (["-cells", "-tile", "0,0,1,1", "-halo", "-1"], "-halo takes a finite distance, 0 or more, beside -tile: -1"),
            (["-cells", "-tile", "0,0,1,1", "-halo", "inf"], "-halo takes a finite distance, 0 or more, beside -tile: inf"),
            (["-cells", "-halo", "5"], "-halo takes a finite distance, 0 or more, beside -tile: 5 (without -tile)"),
            (["-cells", "-workers", "0"], "-workers takes a whole number from 1 to 256: 0"),
            (["-cells", "-workers", "2x"], "-workers takes a whole number from 1 to 256: 2x"),
            (["-cells", "-workers", "2", "-tile", "0,0,1,1"],
             "-workers takes a whole number from 1 to 256: 2 (a tile is one worker's)"),
            (["-workers", "2"], "-workers computes the cells, or the edges with -fid and -exact. Can't proceed!"),
            (["-fid", "-workers", "2"],
             "-workers computes the cells, or the edges with -fid and -exact. Can't proceed!"),
            (["-exact", "-tile", "0,0,1,1"],
             "-tile computes the cells, or the edges with -fid and -exact. Can't proceed!"),
            (["-fid", "-exact", "-delaunay", "-tile", "0,0,1,1"],
             "-tile computes the cells, or the edges with -fid and -exact. Can't proceed!"),
            (["-tileindex", "points.tileindex"],
             "-tileindex takes a file name; without -tile it writes that index alone: -o given. Can't proceed!"),
            (["-cells", "-tile", "0,0,1,1", "-tileindex"],
             "-tileindex takes a file name; without -tile it writes that index alone: no name. Can't proceed!"),
        ]
        for switches, message in cases:
            with self.subTest(switches=switches):
                done = run("-i", source, "-o", self.path("out.shp"), *switches)
                self.assertEqual((done.returncode, done.stderr), (1, message + "\n"))
                self.assertFalse(os.path.exists(self.path("out.shp")))


def has_distributed():
    try:
        import distributed  # noqa: F401
    except ImportError:
        return False
    return True


@unittest.skipUnless(has_distributed(), "python3-distributed is not installed")
class Dask(Scratch):
    def test_the_driver_on_a_local_cluster_gives_the_single_runs_cells(self):
        for kind in ("uniform", "duplicates"):
            with self.subTest(kind=kind):
                source, _ = self.points(kind, 40000)
                one, _ = self.single(source)
                output = self.path(kind + ".gpkg")
                # A first halo too small on purpose: every tile is swept again.
                done = subprocess.run([sys.executable, cellquill_dask.__file__, "-i", source, "-o", output,
                                       "--cellquill", CELLQUILL, "--local", "2", "--tile-points", "10000",
                                       "--halo", "100"], capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn("4 tiles, ", done.stderr)
                self.assertNotIn(" 0 swept again", done.stderr)
                self.assertEqual(cellquill_digest.digest([output]), cellquill_digest.digest([one]))

    def test_the_driver_gives_the_single_runs_edges(self):
        source, _ = self.points("clustered", 40000)
        one, _ = self.single(source, EDGES)
        output = self.path("edges.gpkg")
        done = subprocess.run([sys.executable, cellquill_dask.__file__, "-i", source, "-o", output, "--edges",
                               "--cellquill", CELLQUILL, "--local", "2", "--tile-points", "10000"],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("indexed in ", done.stderr)
        self.assertEqual(cellquill_digest.digest([output]), cellquill_digest.digest([one]))
        self.assertEqual(sorted(os.listdir(self.folder)), ["clustered.shp", "clustered.shx", "edges.gpkg", "one.dbf",
                                                           "one.shp", "one.shx"])


if __name__ == "__main__":
    CELLQUILL = os.path.abspath(sys.argv.pop(1))
    unittest.main()
