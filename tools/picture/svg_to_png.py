#!/usr/bin/python3
"""Renders an SVG file to a PNG of the picture's own size in headless Chromium.

Usage: svg_to_png.py PICTURE.svg OUTPUT.png

Chromium is the one named by MORVAKINE_CHROMIUM, or chromium (or
chromium-browser) on PATH. Exits 77 when none is found, 1 when the
rendering fails. Also importable: find_chromium(), render(svg, png),
read_png(path).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib


def find_chromium():
    named = os.environ.get("MORVAKINE_CHROMIUM")
    if named:
        return named if os.access(named, os.X_OK) else None
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


def picture_size(svg_path):
    root = ET.parse(svg_path).getroot()
    return int(float(root.get("width"))), int(float(root.get("height")))


def render(svg_path, png_path, chromium=None):
    """Screenshot of the SVG at its own width and height, one pixel per unit."""
    chromium = chromium or find_chromium()
    if chromium is None:
        raise FileNotFoundError("no chromium found (set MORVAKINE_CHROMIUM)")
    width, height = picture_size(svg_path)
    with tempfile.TemporaryDirectory() as profile:
        command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars",
                   "--force-device-scale-factor=1", "--window-size=%d,%d" % (width, height),
                   "--screenshot=" + os.path.abspath(png_path)]
        # The sandbox cannot start as root; elsewhere it stays on.
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        command.append("file://" + os.path.abspath(svg_path))
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120, check=True)
    if not os.path.exists(png_path):
        raise RuntimeError("chromium wrote no screenshot")


def read_png(path):
    """(width, height, rows): rows[y][x] is an (r, g, b) tuple. 8-bit RGB or
    RGBA, not interlaced: what Chromium writes."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("unsupported PNG form")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    if find_chromium() is None:
        print("skipping: no chromium found (install chromium or set MORVAKINE_CHROMIUM)")
        return 77
    try:
        render(argv[1], argv[2])
    except (OSError, RuntimeError, subprocess.SubprocessError) as failure:
        print("rendering failed:", failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
