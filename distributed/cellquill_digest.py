"""Order-free digests of cellquill's outputs, to tell a tiled run from one run.

    python3 cellquill_digest.py OUTPUT [OUTPUT...]

Prints one SHA-256 over every record of all the outputs together: a cell is
keyed by its INPUT_FID and the bits of its rings' coordinates in their own
order (a tile writes each ring from the vertex the whole run starts it at), an
edge (written
with -fid) by its sorted pair of FIDs and the bits of its vertices. Records
are sorted before they are hashed, so the order of the records, and how they
are spread over files, does not count. A shapefile is read as it is; any other
format is first copied to a shapefile by ogr2ogr, which copies every double.
"""

import hashlib
import os
import struct
import subprocess
import sys
import tempfile


def read_dbf(path, wanted=None):
    """The table's rows as dictionaries of stripped text values: of every
    field, or of those named in `wanted` that the table has."""
    with open(path, "rb") as table:
        header = table.read(32)
        count, header_length, record_length = struct.unpack("<IHH", header[4:12])
        fields, at = [], 1
        while True:
            entry = table.read(32)
            if entry[0] == 0x0D:
                break
            name = entry[:11].split(b"\0")[0].decode("ascii")
            if wanted is None or name in wanted:
                fields.append((name, at, at + entry[16]))
            at += entry[16]
        table.seek(header_length)
        data = table.read(count * record_length)
    return [{name: data[start + first:start + end].decode("latin-1").strip() for name, first, end in fields}
            for start in range(0, count * record_length, record_length)]


def read_part_bytes(path):
    """Each record's parts, each as the bytes of its (x, y) doubles."""
    records = []
    with open(path, "rb") as shapes_file:
        data = shapes_file.read()
    at = 100
    while at < len(data):
        _, length = struct.unpack(">ii", data[at:at + 8])
        content = data[at + 8:at + 8 + 2 * length]
        at += 8 + 2 * length
        shape_type = struct.unpack("<i", content[:4])[0]
        if shape_type == 0:
            records.append([])
            continue
        parts_count, points_count = struct.unpack("<ii", content[36:44])
        starts = list(struct.unpack("<%di" % parts_count, content[44:44 + 4 * parts_count]))
        points_at = 44 + 4 * parts_count
        starts.append(points_count)
        records.append([content[points_at + 16 * starts[p]:points_at + 16 * starts[p + 1]]
                        for p in range(parts_count)])
    return records


def read_shapes(path):
    """Each record's parts as lists of (x, y) bit patterns (the doubles' bytes)."""
    return [[[part[k:k + 16] for k in range(0, len(part), 16)] for part in parts]
            for parts in read_part_bytes(path)]


def record_keys(shapefile):
    """One sortable key per record: cells by INPUT_FID, edges by their FID pair."""
    rows = read_dbf(shapefile[:-4] + ".dbf", ("INPUT_FID", "LEFT_FID", "RIGHT_FID"))
    shapes = read_part_bytes(shapefile)
    keys = []
    for row, parts in zip(rows, shapes):
        if "INPUT_FID" in row:
            bits = b"|".join(parts).hex()
            keys.append("cell %d %s" % (int(row["INPUT_FID"]), bits))
        else:
            pair = sorted(int(row[name]) for name in ("LEFT_FID", "RIGHT_FID"))
            line = parts[0].hex() if parts else ""
            ends = sorted(line[k:k + 32] for k in range(0, len(line), 32))
            keys.append("edge %s %s" % (" ".join(map(str, pair)), "".join(ends)))
    return keys


def as_shapefile(path, scratch):
    if path.lower().endswith(".shp"):
        return path
    copy = os.path.join(scratch, "%d.shp" % len(os.listdir(scratch)))
    subprocess.run(["ogr2ogr", "-q", "-f", "ESRI Shapefile", copy, path], check=True)
    return copy


def digest(paths):
    keys = []
    with tempfile.TemporaryDirectory() as scratch:
        for path in paths:
            keys.extend(record_keys(as_shapefile(path, scratch)))
    keys.sort()
    hashed = hashlib.sha256()
    for key in keys:
        hashed.update(key.encode("ascii") + b"\n")
    return "%s %d" % (hashed.hexdigest(), len(keys))


if __name__ == "__main__":
    print(digest(sys.argv[1:]))
