"""Run cellquill's cells, or edges, tile by tile on Dask's distributed scheduler.

    /usr/bin/python3 cellquill_dask.py -i POINTS -o CELLS.gpkg [--edges] [options] [-- cellquill switches]

The input's extent is cut into a grid of tiles of about --tile-points points
each. Every tile is one task: `cellquill -cells -tile ... -halo ... -o tile.fgb`
on some worker, which reads the tile grown by its halo and writes the cells of
the tile's own points, in the frame of the whole input. A tile whose cells are
not final (cellquill names them and writes nothing) is submitted again with
twice the halo. Dask places the tasks, retries those whose worker was lost
(--retries) and shows the progress; this driver only cuts the tiles, widens
halos, and merges: into one GeoPackage or FlatGeobuf, in the order of the tiles
(row by row from the lowest, left to right) and within a tile in the order of
the input's records, or, with --folder, into a folder of the tiles' FlatGeobuf
files and an index.json naming each tile's window, halo, file and cell count.

The cluster: --local N (a LocalCluster of N single-threaded worker processes,
the default with N = 2), --ssh HOST,HOST,... (an SSHCluster, the first host
runs the scheduler), or --scheduler ADDRESS (a running one). Every worker needs
cellquill (--cellquill, the same path on each), this file's Python with
python3-distributed, and the input at the same path (a shared folder, or a copy
at that path on each machine). Tile outputs travel back to the driver through
Dask, so no shared folder is needed for them.

Within a tile WEIGHT is the cell's share of the tile's area; the merge writes
each cell's share of the whole area instead.

Before the tiles, the driver has cellquill index a plain Point shapefile once
(`cellquill -i POINTS -tileindex INDEX`: the points' bounds, hull and outline
and a copy of the points sorted into a grid), in the folder of the tiles or
--index-folder, which every worker must see at the same path; each tile then
reads only its own rows of the grid instead of the whole input. Any other
input, or --no-index, is streamed whole by every tile.

With --edges each tile runs `cellquill -fid -exact -tile ...` instead and
writes the edges whose first point (the lower of LEFT_FID and RIGHT_FID) it
owns, in the order its sweep hands them out; the merge numbers their ID from 0
over all tiles.
"""

import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

NOT_FINAL = "Cells not final"


def layer_extent(path):
    """The input's point count and extent, as ogrinfo reads them."""
    info = subprocess.run(["ogrinfo", "-ro", "-so", "-al", path], check=True, capture_output=True, text=True).stdout
    count = int(re.search(r"Feature Count: (\d+)", info).group(1))
    numbers = re.search(r"Extent: \(([-\d.e+]+), ([-\d.e+]+)\) - \(([-\d.e+]+), ([-\d.e+]+)\)", info)
    return count, [float(v) for v in numbers.groups()]


def cut_tiles(count, extent, tile_points):
    """Windows (min x, min y, max x, max y) covering the extent, each point in one
    (a window owns its lower sides only). The sides go to cellquill as repr(), exact.
    """
    min_x, min_y, max_x, max_y = extent
    width, height = max(max_x - min_x, 0.0), max(max_y - min_y, 0.0)
    wanted = max(1, math.ceil(count / tile_points))
    if width == 0 or height == 0:
        columns, rows = (wanted, 1) if width >= height else (1, wanted)
    else:
        columns = max(1, round(math.sqrt(wanted * width / height)))
        rows = max(1, math.ceil(wanted / columns))
    # ogrinfo prints the extent rounded: the outer sides go a little beyond it.
    pad_x = max(width, abs(min_x), abs(max_x), 1.0) * 2.0**-20
    pad_y = max(height, abs(min_y), abs(max_y), 1.0) * 2.0**-20
    xs = [min_x - pad_x] + [min_x + width * c / columns for c in range(1, columns)] + [max_x + pad_x]
    ys = [min_y - pad_y] + [min_y + height * r / rows for r in range(1, rows)] + [max_y + pad_y]
    return [(xs[c], ys[r], xs[c + 1], ys[r + 1]) for r in range(rows) for c in range(columns)]


def run_tile(cellquill, source, window, halo, switches, what=("-cells",)):
    """One tile on a worker: (status, FlatGeobuf bytes or None, standard error, seconds);
    `what` the cells' switch or the edges' (-fid -exact)."""
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as scratch:
        output = os.path.join(scratch, "tile.fgb")
        command = ([cellquill, "-i", source, "-o", output] + list(what) +
                   ["-tile", ",".join(repr(v) for v in window), "-halo", repr(halo)] + list(switches))
        done = subprocess.run(command, capture_output=True, text=True)
        seconds = time.monotonic() - started
        if done.returncode != 0:
            return ("not final" if NOT_FINAL in done.stderr else "failed", None, done.stderr, seconds)
        with open(output, "rb") as cells:
            return ("done", cells.read(), done.stderr, seconds)


def open_client(arguments):
    from distributed import Client, LocalCluster, SSHCluster
    if arguments.scheduler:
        return Client(arguments.scheduler), None
    if arguments.ssh:
        hosts = arguments.ssh.split(",")
        cluster = SSHCluster(hosts, worker_options={"nthreads": 1}, remote_python=sys.executable)
    else:
        cluster = LocalCluster(n_workers=arguments.local, threads_per_worker=1, processes=True)
    return Client(cluster), cluster


def make_index(arguments, folder):
    """The tile index of the input in `folder`, or None where it is not indexed."""
    name = os.path.join(folder, os.path.splitext(os.path.basename(arguments.input))[0] + ".tileindex")
    done = subprocess.run([arguments.cellquill, "-i", os.path.abspath(arguments.input), "-tileindex", name],
                          capture_output=True, text=True)
    if done.returncode != 0:
        print("not indexed, every tile reads the whole input: " + done.stderr.strip(), file=sys.stderr)
        return None
    return name


def run_tiles(client, arguments, tiles, halo, folder, index_name):
    """Every tile's FlatGeobuf in `folder`; the index of the tiles."""
    from distributed import as_completed
    client.upload_file(os.path.abspath(__file__))
    cellquill = os.path.abspath(arguments.cellquill)
    source = os.path.abspath(arguments.input)
    what = ("-fid", "-exact") if arguments.edges else ("-cells",)
    switches = list(arguments.switches) + (["-tileindex", index_name] if index_name else [])

    def submit(number, tile_halo):
        return client.submit(run_tile, cellquill, source, tiles[number], tile_halo, switches, what,
                             key="tile-%d-halo-%r" % (number, tile_halo), retries=arguments.retries)

    pending = {submit(number, halo): (number, halo) for number in range(len(tiles))}
    index = [None] * len(tiles)
    widened = 0
    tile_seconds = 0.0
    queue = as_completed(list(pending))
    for future in queue:
        number, tile_halo = pending.pop(future)
        status, cells, errors, seconds = future.result()
        tile_seconds += seconds
        future.release()
        if status == "not final":
            widened += 1
            retry = submit(number, 2 * tile_halo)
            pending[retry] = (number, 2 * tile_halo)
            queue.add(retry)
            continue
        if status != "done":
            raise SystemExit("tile %d failed:\n%s" % (number, errors))
        name = "tile-%05d.fgb" % number
        with open(os.path.join(folder, name), "wb") as tile_file:
            tile_file.write(cells)
        index[number] = {"tile": number, "window": tiles[number], "halo": tile_halo, "file": name}
    return index, widened, tile_seconds


def merge(folder, index, output, edges):
    """The tiles into one file, in tile order; WEIGHT over the whole area, or
    the edges' ID counted over all tiles."""
    driver = "FlatGeobuf" if output.lower().endswith(".fgb") else "GPKG"
    layer = os.path.splitext(os.path.basename(output))[0]
    work = output if driver == "GPKG" else os.path.join(folder, "merged.gpkg")
    for number, entry in enumerate(index):
        command = ["ogr2ogr", "-q", "-gt", "unlimited", "--config", "OGR_SQLITE_SYNCHRONOUS", "OFF", "-nln", layer,
                   work, os.path.join(folder, entry["file"])]
        if number > 0:
            command[1:1] = ["-append"]
        else:
            command[1:1] = ["-f", "GPKG"]
        subprocess.run(command, check=True)
    update = ('UPDATE "%s" SET ID = fid - 1' % layer if edges else
              'UPDATE "%s" SET WEIGHT = AREA / (SELECT SUM(AREA) FROM "%s")' % (layer, layer))
    subprocess.run(["ogrinfo", "-q", work, "-dialect", "SQLite", "-sql", update], check=True, capture_output=True)
    if driver == "FlatGeobuf":
        subprocess.run(["ogr2ogr", "-q", "-f", "FlatGeobuf", "-nln", layer, output, work], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-i", dest="input", required=True, help="the points (any source cellquill reads)")
    parser.add_argument("-o", dest="output", required=True, help="the cells: .gpkg or .fgb, or a folder with --folder")
    parser.add_argument("--edges", action="store_true", help="the edges (-fid -exact) instead of the cells")
    parser.add_argument("--folder", action="store_true", help="leave the tiles and index.json in the folder -o")
    parser.add_argument("--tile-points", type=int, default=1000000, help="about this many points per tile")
    parser.add_argument("--halo", type=float, default=0.0, help="the first halo, input units (default 4 spacings)")
    parser.add_argument("--cellquill", default=shutil.which("cellquill") or "cellquill")
    parser.add_argument("--local", type=int, default=2, help="workers of a local cluster")
    parser.add_argument("--ssh", help="hosts of an SSH cluster, the scheduler's first")
    parser.add_argument("--scheduler", help="address of a running scheduler")
    parser.add_argument("--index-folder", help="where the tile index goes (default: the tiles' folder)")
    parser.add_argument("--no-index", action="store_true", help="every tile streams the whole input")
    parser.add_argument("--retries", type=int, default=2, help="Dask's retries of a tile whose worker failed")
    parser.add_argument("switches", nargs="*", help="more cellquill switches, after --")
    arguments = parser.parse_args()

    count, extent = layer_extent(arguments.input)
    tiles = cut_tiles(count, extent, arguments.tile_points)
    area = (extent[2] - extent[0]) * (extent[3] - extent[1])
    halo = arguments.halo or 4 * math.sqrt(area / max(count, 1)) or 1.0
    if arguments.folder:
        os.makedirs(arguments.output, exist_ok=False)
        folder = arguments.output
    else:
        folder = tempfile.mkdtemp(prefix=".cellquill-tiles-", dir=os.path.dirname(os.path.abspath(arguments.output)))
    index_name = None
    try:
        indexed = time.monotonic()
        if not arguments.no_index:
            index_name = make_index(arguments, arguments.index_folder or folder)
        if index_name:
            print("indexed in %.1f s" % (time.monotonic() - indexed), file=sys.stderr)
        client, cluster = open_client(arguments)
        started = time.monotonic()
        try:
            index, widened, tile_seconds = run_tiles(client, arguments, tiles, halo, folder, index_name)
        finally:
            client.close()
            if cluster is not None:
                cluster.close()
        print("%d tiles, %d swept again with a wider halo; tiles %.1f s on the cluster, %.1f s in cellquill" %
              (len(tiles), widened, time.monotonic() - started, tile_seconds), file=sys.stderr)
        merged = time.monotonic()
        if arguments.folder:
            with open(os.path.join(folder, "index.json"), "w") as index_file:
                json.dump({"source": os.path.abspath(arguments.input), "tiles": index}, index_file, indent=1)
        else:
            merge(folder, index, arguments.output, arguments.edges)
            print("merged in %.1f s" % (time.monotonic() - merged), file=sys.stderr)
    finally:
        if index_name:
            os.remove(index_name)
        if not arguments.folder:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
