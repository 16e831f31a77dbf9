#!/usr/bin/env python3
"""Turns a terminal capture with SGR colour codes (tmux capture-pane -p -e -N) into an SVG
picture: a monospace text grid on background rectangles in the 16 colours of a DOS screen.

    tmux capture-pane -p -e -N -t PANE | scripts/ansi2svg.py --title "Area menu" > out.svg

Line and block drawing characters are drawn as lines and rectangles rather than as font
glyphs, so frames join up whatever monospace font the viewer has. Standard library only.
"""

import argparse
import re
import sys
from html import escape

# The DOS palette, in ANSI order (black, red, green, yellow, blue, magenta, cyan, white),
# normal then bright: SGR 31 is DOS red (4), SGR 33 DOS brown (6), and so on.
PALETTE = [
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
]
DEFAULT_FG = 7
DEFAULT_BG = 0

CELL_W = 9
CELL_H = 18
FONT_SIZE = 15
BASELINE = 14  # from the top of a cell
FONT = "'DejaVu Sans Mono','Liberation Mono',Consolas,Menlo,monospace"

# Line drawing: the weight of the arm towards (up, right, down, left); 1 single, 2 double.
BOX = {
    "─": (0, 1, 0, 1), "│": (1, 0, 1, 0), "┌": (0, 1, 1, 0), "┐": (0, 0, 1, 1),
    "└": (1, 1, 0, 0), "┘": (1, 0, 0, 1), "├": (1, 1, 1, 0), "┤": (1, 0, 1, 1),
    "┬": (0, 1, 1, 1), "┴": (1, 1, 0, 1), "┼": (1, 1, 1, 1),
    "═": (0, 2, 0, 2), "║": (2, 0, 2, 0), "╒": (0, 2, 1, 0), "╓": (0, 1, 2, 0),
    "╔": (0, 2, 2, 0), "╕": (0, 0, 1, 2), "╖": (0, 0, 2, 1), "╗": (0, 0, 2, 2),
    "╘": (1, 2, 0, 0), "╙": (2, 1, 0, 0), "╚": (2, 2, 0, 0), "╛": (1, 0, 0, 2),
    "╜": (2, 0, 0, 1), "╝": (2, 0, 0, 2), "╞": (1, 2, 1, 0), "╟": (2, 1, 2, 0),
    "╠": (2, 2, 2, 0), "╡": (1, 0, 1, 2), "╢": (2, 0, 2, 1), "╣": (2, 0, 2, 2),
    "╤": (0, 2, 1, 2), "╥": (0, 1, 2, 1), "╦": (0, 2, 2, 2), "╧": (1, 2, 0, 2),
    "╨": (2, 1, 0, 1), "╩": (2, 2, 0, 2), "╪": (1, 2, 1, 2), "╫": (2, 1, 2, 1),
    "╬": (2, 2, 2, 2),
}
# Block elements: (x, y, width, height) as fractions of a cell, and an opacity.
BLOCKS = {
    "█": (0, 0, 1, 1, 1), "▀": (0, 0, 1, 0.5, 1), "▄": (0, 0.5, 1, 0.5, 1),
    "▌": (0, 0, 0.5, 1, 1), "▐": (0.5, 0, 0.5, 1, 1),
    "░": (0, 0, 1, 1, 0.25), "▒": (0, 0, 1, 1, 0.5), "▓": (0, 0, 1, 1, 0.75),
}

SEQUENCE = re.compile(r"\x1b(?:\[([0-9;:?]*)([A-Za-z@`])|\][^\x07\x1b]*(?:\x07|\x1b\\)|[()][A-Za-z0-9]|.)")


class Style:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None  # None: the default colour
        self.bg = None
        self.bold = False
        self.blink = False
        self.reverse = False

    def apply(self, params):
        codes = [int(p) if p.isdigit() else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c in (5, 6):
                self.blink = True
            elif c == 25:
                self.blink = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                colour, used = extended_colour(codes[i + 1:])
                if colour is not None:
                    if c == 38:
                        self.fg = colour
                    else:
                        self.bg = colour
                i += used
            i += 1

    def colours(self):
        """(foreground, background) of a cell as palette indexes or '#rrggbb' texts."""
        fg = DEFAULT_FG if self.fg is None else self.fg
        bg = DEFAULT_BG if self.bg is None else self.bg
        # An 8-colour terminal shows bright foregrounds as bold.
        if self.bold and isinstance(fg, int) and fg < 8:
            fg += 8
        if self.reverse:
            fg, bg = bg, fg
        return fg, bg


def extended_colour(rest):
    """The colour of a 38/48 sequence and how many parameters it used after the 38/48."""
    if rest and rest[0] == 5 and len(rest) >= 2:
        return xterm256(rest[1]), 2
    if rest and rest[0] == 2 and len(rest) >= 4:
        return "#%02x%02x%02x" % tuple(max(0, min(255, v)) for v in rest[1:4]), 4
    return None, len(rest)


def xterm256(n):
    if n < 16:
        return n
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return "#%02x%02x%02x" % (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    grey = 8 + 10 * (n - 232)
    return "#%02x%02x%02x" % (grey, grey, grey)


def rgb(colour):
    return PALETTE[colour] if isinstance(colour, int) else colour


def parse(text, cols, rows):
    """The grid: rows of (character, foreground, background, blink) cells."""
    style = Style()
    blank = (" ", DEFAULT_FG, DEFAULT_BG, False)
    grid = []
    for line in text.split("\n")[:rows]:
        row = []
        pos = 0
        while pos < len(line):
            ch = line[pos]
            if ch == "\x1b":
                m = SEQUENCE.match(line, pos)
                if m is None:
                    break
                if m.group(2) == "m":
                    style.apply(m.group(1))
                pos = m.end()
                continue
            pos += 1
            if ch == "\r" or ord(ch) < 32:
                continue
            if len(row) < cols:
                fg, bg = style.colours()
                row.append((ch, fg, bg, style.blink))
        row += [blank] * (cols - len(row))
        grid.append(row)
    while len(grid) < rows:
        grid.append([blank] * cols)
    return grid


def box_lines(ch, x, y):
    """Line segments ((x1, y1), (x2, y2)) that draw a line-drawing character in its cell."""
    up, right, down, left = BOX[ch]
    w, h = CELL_W, CELL_H
    cx, cy = x + w / 2, y + h / 2
    d = 2  # half the gap between the two strokes of a double line
    vdouble = 2 in (up, down)
    hdouble = 2 in (left, right)
    segs = []

    def stroke_start(near, other, far, c, sign):
        # Where one stroke of a double arm starts: it meets the arm on its own side, or runs on
        # into the opposite double arm, or turns into the arm on the far side.
        if near:
            return c + sign * d if near == 2 else c
        if other == 2:
            return c
        if far:
            return c - sign * d if far == 2 else c
        return c

    # Horizontal arms.
    for weight, edge, sign in ((right, x + w, 1), (left, x, -1)):
        if weight == 1:
            start = cx + sign * d if vdouble else cx
            segs.append(((start, cy), (edge, cy)))
        elif weight == 2:
            other = left if sign == 1 else right
            top = stroke_start(up, other, down, cx, sign)
            bottom = stroke_start(down, other, up, cx, sign)
            segs.append(((top, cy - d), (edge, cy - d)))
            segs.append(((bottom, cy + d), (edge, cy + d)))
    # Vertical arms, the same rules turned by a quarter.
    for weight, edge, sign in ((down, y + h, 1), (up, y, -1)):
        if weight == 1:
            start = cy + sign * d if hdouble else cy
            segs.append(((cx, start), (cx, edge)))
        elif weight == 2:
            other = up if sign == 1 else down
            lft = stroke_start(left, other, right, cy, sign)
            rgt = stroke_start(right, other, left, cy, sign)
            segs.append(((cx - d, lft), (cx - d, edge)))
            segs.append(((cx + d, rgt), (cx + d, edge)))
    return segs


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def to_svg(grid, title):
    rows, cols = len(grid), len(grid[0]) if grid else 0
    width, height = cols * CELL_W, rows * CELL_H
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
        ' role="img" aria-label="%s">' % (width, height, width, height, escape(title)),
        "<title>%s</title>" % escape(title),
        "<style>.b{animation:blink 1s steps(1,end) infinite}"
        "@keyframes blink{50%%{opacity:0}}"
        "text{font-family:%s;font-size:%dpx;white-space:pre}</style>" % (FONT, FONT_SIZE),
        '<rect width="100%%" height="100%%" fill="%s"/>' % PALETTE[DEFAULT_BG],
    ]
    # Backgrounds: one rectangle per run of equal colour in a row.
    for r, row in enumerate(grid):
        c = 0
        while c < cols:
            bg = row[c][2]
            end = c
            while end < cols and row[end][2] == bg:
                end += 1
            if rgb(bg) != PALETTE[DEFAULT_BG]:
                out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                           % (c * CELL_W, r * CELL_H, (end - c) * CELL_W, CELL_H, rgb(bg)))
            c = end
    # Foregrounds: text runs, drawn lines and blocks.
    lines = {}  # (colour, blink) -> path data
    for r, row in enumerate(grid):
        y = r * CELL_H
        c = 0
        while c < cols:
            ch, fg, _, blink = row[c]
            x = c * CELL_W
            cls = ' class="b"' if blink else ""
            if ch == " " or ch == "\u00a0":
                c += 1
            elif ch in BOX:
                path = lines.setdefault((rgb(fg), blink), [])
                for (x1, y1), (x2, y2) in box_lines(ch, x, y):
                    path.append("M%s %sL%s %s" % (fmt(x1), fmt(y1), fmt(x2), fmt(y2)))
                c += 1
            elif ch in BLOCKS:
                bx, by, bw, bh, alpha = BLOCKS[ch]
                opacity = "" if alpha == 1 else ' fill-opacity="%s"' % alpha
                out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"%s%s/>'
                           % (fmt(x + bx * CELL_W), fmt(y + by * CELL_H), fmt(bw * CELL_W),
                              fmt(bh * CELL_H), rgb(fg), opacity, cls))
                c += 1
            else:
                end = c
                while (end < cols and row[end][1] == fg and row[end][3] == blink
                       and row[end][0] not in (" ", "\u00a0")
                       and row[end][0] not in BOX and row[end][0] not in BLOCKS):
                    end += 1
                text = "".join(cell[0] for cell in row[c:end])
                out.append('<text x="%d" y="%d" textLength="%d" lengthAdjust="spacingAndGlyphs"'
                           ' fill="%s"%s>%s</text>'
                           % (x, y + BASELINE, (end - c) * CELL_W, rgb(fg), cls, escape(text)))
                c = end
    for (colour, blink), path in lines.items():
        out.append('<path d="%s" stroke="%s" stroke-width="1.2" stroke-linecap="square"'
                   ' fill="none"%s/>' % ("".join(path), colour, ' class="b"' if blink else ""))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--title", default="sk100", help="title of the picture")
    ap.add_argument("--cols", type=int, default=80)
    ap.add_argument("--rows", type=int, default=25)
    ap.add_argument("input", nargs="?", help="capture file (default: standard input)")
    args = ap.parse_args()
    if args.input:
        with open(args.input, encoding="utf-8", errors="replace") as f:
            text = f.read()
    else:
        text = sys.stdin.buffer.read().decode("utf-8", errors="replace")
    if text.endswith("\n"):
        text = text[:-1]
    sys.stdout.write(to_svg(parse(text, args.cols, args.rows), args.title))


if __name__ == "__main__":
    main()
