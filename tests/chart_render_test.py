#!/usr/bin/env python3
"""The day chart as a user gets it: `PROGRAM -d <sample> --chart AXR 6/3/2017 -o -` is parsed as
XML (the trades as points, round y ticks, hour ticks, an escaped code), rendered to PNG with
rsvg-convert, and the PNG decoded here: the price line's colour is in the picture, and the high
and low marks change the pixels where they stand. On every stock's day chart, no pixel of the
price line changes when the labels are drawn: they never cover it. A day after the first draws
the VWAP and the previous close, and its legend names them. The chart of all days colours each
volume bar as its candle. Exit 77 (skipped) without rsvg-convert."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

from market_files import write_market

SVG = "{http://www.w3.org/2000/svg}"
PRICE_COLOUR = (0x1F, 0x5F, 0xBF)
VWAP_COLOUR = (0xE6, 0x7E, 0x22)
HIGH_COLOUR = "#1e8a3c"
LOW_COLOUR = "#c0392b"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def chart(program, folder, code, date):
    run = subprocess.run([program, "-d", folder, "--chart", code] + ([date] if date else [])
                         + ["-o", "-"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if run.returncode != 0:
        fail("--chart %s %s exited %d: %s" % (code, date, run.returncode, run.stderr))
    return run.stdout


def decode_png(data):
    """Rows of (r, g, b) tuples of an 8-bit RGB or RGBA PNG, unfiltered here."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        fail("unexpected PNG form %r" % (header,))
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def render(svg_bytes, folder, name):
    svg_path = os.path.join(folder, name + ".svg")
    png_path = os.path.join(folder, name + ".png")
    with open(svg_path, "wb") as f:
        f.write(svg_bytes)
    subprocess.run(["rsvg-convert", svg_path, "-o", png_path], check=True, timeout=60)
    with open(png_path, "rb") as f:
        return decode_png(f.read())


def price_pixels(picture):
    return {(x, y) for y, row in enumerate(picture) for x, pixel in enumerate(row)
            if pixel == PRICE_COLOUR}


def check_labels_clear(program, sample, scratch, code):
    """The chart with its labels and without them: the price line's pixels are the same."""
    svg_bytes = chart(program, sample, code, "6/3/2017")
    unlabelled = re.sub(rb'<g id="labels">\n.*?</g>\n', b"", svg_bytes, flags=re.S)
    if unlabelled == svg_bytes or b"</text>" not in svg_bytes[svg_bytes.index(b'<g id="labels">'):]:
        fail("%s: no group of labels" % code)
    line = price_pixels(render(unlabelled, scratch, "unlabelled"))
    covered = line - price_pixels(render(svg_bytes, scratch, "labelled"))
    if not line or covered:
        fail("%s: the labels cover %d of the price line's %d pixels, such as %r"
             % (code, len(covered), len(line), sorted(covered)[:5]))


def check_vwap_and_prev_close(program, sample, scratch):
    """The VWAP in its colour across the day, the previous close dashed, both in the legend; the
    first day has no previous close."""
    svg_bytes = chart(program, sample, "AXR", "7/3/2017")
    root = ET.fromstring(svg_bytes)
    texts = [t.text for t in root.iter(SVG + "text")]
    if "VWAP" not in texts or "previous close 23.1" not in texts:
        fail("no VWAP and previous close in the legend: %r" % texts)
    if not any(line.get("stroke-dasharray") for line in root.iter(SVG + "line")):
        fail("no dashed level of the previous close")
    picture = render(svg_bytes, scratch, "vwap")
    columns = {x for row in picture for x, pixel in enumerate(row) if pixel == VWAP_COLOUR}
    if len(columns) < 300:
        fail("the VWAP's colour is in %d pixel columns, not across the day" % len(columns))
    first = [t.text for t in ET.fromstring(chart(program, sample, "AXR", "6/3/2017"))
             .iter(SVG + "text")]
    if "VWAP" not in first or any(t and t.startswith("previous close") for t in first):
        fail("the first day's legend: %r" % first)


def check_candle_volumes(program, sample, scratch):
    """Each volume bar of the chart of all days in the tint of its candle's colour."""
    root = ET.fromstring(chart(program, sample, "AXR", None))
    tints = [r.get("fill") for r in root.iter(SVG + "rect")
             if r.get("stroke") == "none" and r.get("fill") in ("#9db6de", "#e2a49d")]
    candles = [r for r in root.iter(SVG + "rect") if r.get("stroke") in ("#1f5fbf", "#c0392b")]
    falling = sum(1 for r in candles if r.get("fill") == "#c0392b") - 1  # the legend's box
    if len(tints) != 15 or tints.count("#e2a49d") != falling:
        fail("volume bars %r for %d falling candles" % (tints, falling))
    texts = [t.text for t in root.iter(SVG + "text")]
    if "rose: close at or above open" not in texts or "fell: close below open" not in texts:
        fail("no legend of the candles: %r" % texts)


def check_round_ticks(labels):
    values = [float(v) for v in labels]
    if len(values) < 3 or values != sorted(values):
        fail("price ticks not ascending: %r" % labels)
    steps = {round(b - a, 9) for a, b in zip(values, values[1:])}
    if len(steps) != 1:
        fail("price ticks not evenly spaced: %r" % labels)
    step = steps.pop()
    mantissa = step / 10 ** int(f"{step:e}".split("e")[1])
    if round(mantissa, 6) not in (1, 2, 5):
        fail("price tick step %r is not 1, 2 or 5 times a power of ten" % step)


def main():
    if len(sys.argv) != 2:
        print("usage: chart_render_test.py PROGRAM")
        return 2
    if shutil.which("rsvg-convert") is None:
        print("SKIP: rsvg-convert is missing (Debian librsvg2-bin)")
        return 77
    program = os.path.abspath(sys.argv[1])
    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "data")
    listing = subprocess.run([program, "-d", sample, "--list", "AXR"], stdout=subprocess.PIPE,
                             check=True, text=True).stdout
    trades = int(re.search(r"^6/3/2017 +(\d+)$", listing, re.M).group(1))

    svg_bytes = chart(program, sample, "AXR", "6/3/2017")
    root = ET.fromstring(svg_bytes)
    if root.tag != SVG + "svg" or root.get("viewBox") != "0 0 960 540":
        fail("not an svg with a viewBox: %r" % root.attrib)
    texts = [t.text or "" for t in root.iter(SVG + "text")]
    circles = list(root.iter(SVG + "circle"))
    # A point per trade, and an outer and an inner ring at each of the high and the low.
    if len(circles) != trades + 4:
        fail("%d circles for %d trades" % (len(circles), trades))
    hours = [t for t in texts if re.fullmatch(r"\d\d:\d\d", t)]
    if hours[:2] != ["10:00", "10:30"] or hours[-1] != "16:00":
        fail("time ticks %r" % hours)
    check_round_ticks([t for t in texts if re.fullmatch(r"2\d(\.\d+)?", t)])
    if "high 23.4 at 10:01:41" not in texts or "low 22.9 at 15:19:34" not in texts:
        fail("high and low labels missing: %r" % texts)
    if root.find(SVG + "title").text != "AXR  6/3/2017":
        fail("title %r" % root.find(SVG + "title").text)

    with tempfile.TemporaryDirectory() as scratch:
        # A code that needs escaping reads back as itself.
        market = os.path.join(scratch, "market")
        code = "A&B<'\">"
        write_market(market, {code: {"s.csv": ["06/03/2017 10:00:00 AM,1.5,10",
                                                "06/03/2017 12:30:00 PM,2,5"]}})
        escaped = ET.fromstring(chart(program, market, code, "6/3/2017"))
        if escaped.find(SVG + "title").text != code + "  6/3/2017":
            fail("escaped code read back as %r" % escaped.find(SVG + "title").text)

        picture = render(svg_bytes, scratch, "day")
        line_pixels = sum(row.count(PRICE_COLOUR) for row in picture)
        if line_pixels < 200:
            fail("the price line's colour covers %d pixels" % line_pixels)

        # The same chart without the high and low marks must differ around each mark.
        for colour in (HIGH_COLOUR, LOW_COLOUR):
            mark = next(c for c in circles if c.get("stroke") == colour)
            x, y = round(float(mark.get("cx"))), round(float(mark.get("cy")))
            unmarked = re.sub(rb'<circle[^>]*(stroke|fill)="' + colour.encode() + rb'"[^>]*/>\n',
                              b"", svg_bytes)
            other = render(unmarked, scratch, "unmarked")
            differing = sum(1 for dy in range(-4, 5) for dx in range(-4, 5)
                            if picture[y + dy][x + dx] != other[y + dy][x + dx])
            if differing < 10:
                fail("the %s mark at (%d, %d) changes %d pixels" % (colour, x, y, differing))
        for stock in ("AXR", "BNQ", "CVL", "DTM", "EGW"):
            check_labels_clear(program, sample, scratch, stock)
        check_vwap_and_prev_close(program, sample, scratch)
        check_candle_volumes(program, sample, scratch)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
