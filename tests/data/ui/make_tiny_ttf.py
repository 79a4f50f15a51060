#!/usr/bin/env python3
"""Writes tiny_quadratic.ttf: a minimal TrueType font (quadratic outlines)
with three characters, for the glyph outline tests and the font fuzz seed.

  'A'  one contour: on (0,0), on (100,0), off (100,100), on (0,100)
  'B'  a triangle (0,0) (10,0) (0,10) and a two-point contour (0,0) (50,50)
  ' '  no contours, advance 250
"""
import struct, sys

UPM = 1000

def simple_glyph(contours):
    pts = [p for c in contours for p in c]
    xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
    out = struct.pack('>hhhhh', len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack('>H', end)
    out += struct.pack('>H', 0)  # no instructions
    out += bytes(1 if on else 0 for (_, _, on) in pts)
    px = py = 0
    for x, _, _ in pts:
        out += struct.pack('>h', x - px); px = x
    for _, y, _ in pts:
        out += struct.pack('>h', y - py); py = y
    if len(out) % 2: out += b'\0'
    return out

glyphs = [
    b'',  # .notdef
    simple_glyph([[(0, 0, 1), (100, 0, 1), (100, 100, 0), (0, 100, 1)]]),
    simple_glyph([[(0, 0, 1), (10, 0, 1), (0, 10, 1)], [(0, 0, 1), (50, 50, 1)]]),
    b'',  # space
]
advances = [500, 600, 600, 250]
n = len(glyphs)

glyf = b''.join(glyphs)
offsets = [0]
for g in glyphs: offsets.append(offsets[-1] + len(g))
loca = b''.join(struct.pack('>H', o // 2) for o in offsets)

head = struct.pack('>IIIIHHqqhhhhHHhhh', 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UPM,
                   0, 0, 0, 0, 100, 100, 0, 8, 2, 0, 0)
hhea = struct.pack('>IhhhHhhhhhhhhhhhH', 0x00010000, 800, -200, 0, max(advances), 0, 0, 100,
                   1, 0, 0, 0, 0, 0, 0, 0, n)
maxp = struct.pack('>IHHHHHHHHHHHHHH', 0x00010000, n, 4, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
hmtx = b''.join(struct.pack('>Hh', a, 0) for a in advances)

segs = [(0x20, 0x20, 3), (0x41, 0x42, 1), (0xFFFF, 0xFFFF, None)]
segx2 = 2 * len(segs)
ends = b''.join(struct.pack('>H', e) for (_, e, _) in segs)
starts = b''.join(struct.pack('>H', s) for (s, _, _) in segs)
deltas = b''.join(struct.pack('>H', ((g - s) if g is not None else 1) % 65536) for (s, _, g) in segs)
ranges = b'\0\0' * len(segs)
sub = struct.pack('>HHHHHHH', 4, 16 + 8 * len(segs), 0, segx2, 4, 1, segx2 - 4) + ends + b'\0\0' + starts + deltas + ranges
cmap = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub

tables = {b'cmap': cmap, b'glyf': glyf, b'head': head, b'hhea': hhea, b'hmtx': hmtx, b'loca': loca, b'maxp': maxp}

def checksum(data):
    data += b'\0' * (-len(data) % 4)
    return sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF

tags = sorted(tables)
out = struct.pack('>IHHHH', 0x00010000, len(tags), 64, 2, len(tags) * 16 - 64)
offset = 12 + 16 * len(tags)
body = b''
for t in tags:
    data = tables[t]
    out += struct.pack('>4sIII', t, checksum(data), offset + len(body), len(data))
    body += data + b'\0' * (-len(data) % 4)
sys.stdout.buffer.write(out + body)
