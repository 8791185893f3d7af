#!/usr/bin/env python3
"""Draws the utility's pictures as 16-colour XPM files: the toolbar strips
BUTTON_0 .. BUTTON_5 (118 x 25), the program icon APPICON and the About box
picture 1101 (32 x 32). Run from anywhere; writes beside this file."""
import os

PALETTE = {
    'k': '#000000', 'r': '#800000', 'g': '#008000', 'o': '#808000',
    'n': '#000080', 'p': '#800080', 't': '#008080', 's': '#C0C0C0',
    'd': '#808080', 'R': '#FF0000', 'G': '#00FF00', 'Y': '#FFFF00',
    'B': '#0000FF', 'M': '#FF00FF', 'C': '#00FFFF', 'w': '#FFFFFF',
}

HERE = os.path.dirname(os.path.abspath(__file__))


def canvas(w, h, c):
    return [[c] * w for _ in range(h)]


def rect(img, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = c


def frame(img, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        img[y0][x] = c
        img[y1][x] = c
    for y in range(y0, y1 + 1):
        img[y][x0] = c
        img[y][x1] = c


def stamp(img, x0, y0, rows):
    for dy, row in enumerate(rows):
        for dx, c in enumerate(row):
            if c != '.':
                img[y0 + dy][x0 + dx] = c


# 16 x 16 pictures ('.' is the button face).
SHEETS = [
    "................",
    ".....kkkkkkk....",
    ".....kwwwwwk....",
    "...kkkkkkkwk....",
    "...kwwwwwkwk....",
    ".kkkkkkkwkwk....",
    ".kwwwwwkwkwk....",
    ".kwkkkwkwkwk....",
    ".kwwwwwkwkk.....",
    ".kwkkkwkwk...g..",
    ".kwwwwwkk....gg.",
    ".kwkkkwk..ggggggg",
    ".kwwwwwk..ggggggg",
    ".kkkkkkk.....gg.",
    ".............g..",
    "................",
]
FOLDER_OUT = [
    "..........R.....",
    ".........RRR....",
    "........RRRRR...",
    "..........R.....",
    "..........R.....",
    ".kkkk.....R.....",
    "kYYYYk....R.....",
    "kYYYYYkkkkkkkk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kooooooooooook..",
    "kkkkkkkkkkkkkk..",
    "................",
]
FOLDER_IN = [
    "......B.........",
    "......B.........",
    "......B.........",
    "......B.........",
    "....BBBBB.......",
    ".kkkk.BBB.......",
    "kYYYYk.B........",
    "kYYYYYkkkkkkkk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kYYYYYYYYYYYYk..",
    "kooooooooooook..",
    "kkkkkkkkkkkkkk..",
    "................",
]
LETTER_T = [
    "................",
    "................",
    "..kkkkkkkkkkkk..",
    "..kkkkkkkkkkkk..",
    "..kk...kk...kk..",
    "..k....kk....k..",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    ".....kkkkkk.....",
    ".....kkkkkk.....",
    "................",
]
QUESTION = [
    "................",
    ".....RRRRRR.....",
    "....RRRRRRRR....",
    "...RRR....RRR...",
    "...RRR....RRR...",
    "..........RRR...",
    ".........RRR....",
    "........RRR.....",
    ".......RRR......",
    ".......RRR......",
    ".......RRR......",
    "................",
    ".......RRR......",
    ".......RRR......",
    ".......RRR......",
    "................",
]
PICTURES = [SHEETS, FOLDER_OUT, FOLDER_IN, LETTER_T, QUESTION]
# Button faces (inclusive x ranges); the border is one pixel outside.
FACES = [(3, 22), (25, 44), (47, 66), (69, 88), (95, 114)]


def strip(pressed):
    img = canvas(118, 25, 's')
    for n, (x0, x1) in enumerate(FACES, start=1):
        frame(img, x0 - 1, 1, x1 + 1, 23, 'k')
        down = n == pressed
        if down:
            # Pushed in: shadow on top and left, picture one pixel lower right.
            for x in range(x0, x1 + 1):
                img[2][x] = 'd'
            for y in range(2, 23):
                img[y][x0] = 'd'
        else:
            for x in range(x0, x1 + 1):
                img[2][x] = 'w'
                img[22][x] = 'd'
                img[21][x] = 'd' if x > x0 else img[21][x]
            for y in range(2, 23):
                img[y][x0] = 'w'
                img[y][x1] = 'd'
                img[y][x1 - 1] = 'd' if y > 2 else img[y][x1 - 1]
        shift = 1 if down else 0
        stamp(img, x0 + 2 + shift, 4 + shift, PICTURES[n - 1])
    return img


CLIPBOARD = [
    "................................",
    "............kkkkkkk.............",
    "...........kddddddk.............",
    "....kkkkkkkkdwwwwdkkkkkkkk......",
    "....koooooookkkkkkkooooook......",
    "....kowwwwwwwwwwwwwwwwwwok......",
    "....kowwwwwwwwwwwwwwwwwwok......",
    "....kowkkkkkkkkkkkkkkwwwok......",
    "....kowwwwwwwwwwwwwwwwwwok......",
    "....kowkkkkkkkkkkkwwwwwwok......",
    "....kowwwwwwwwwwwwwwwwwwok......",
    "....kowkkkkkkkkkkkkkkwwwok......",
    "....kowwwwwwwwwwwwwwwwwwok......",
    "....kowkkkkkkkkwwwwwwwwwok......",
    "....kowwwwwwwwwwwwwwwwwwok......",
    "....kowwwwwwwkkkkk.wwwwwok......",
    "....kowwwwwwkYYYYYk.....ok......",
    "....kowwwwwkYYYYYYYkkkkkkkk.....",
    "....kowwwwwkYYYYYYYYYYYYYYk.....",
    "....kowwwwwkYYYYYYYYYYYYYYk.....",
    "....kowwwwwkYYYYYYYYYYYYYYk.....",
    "....kowwwwwkYYYYYYYYYYYYYYk.....",
    "....kowwwwwkYYYYYYYYYYYYYYk.....",
    "....kowwwwwkYYYYYYYYYYYYYYk.....",
    "....kowwwwwkYYYYYYYYYYYYYYk.....",
    "....kowwwwwkooooooooooooook.....",
    "....koooookkkkkkkkkkkkkkkkk.....",
    "....kkkkkkkkkkkkkkkkkkkk........",
    "................................",
    "................................",
    "................................",
    "................................",
]


def clipboard_picture(ground):
    img = canvas(32, 32, ground)
    stamp(img, 0, 0, CLIPBOARD)
    return img


def write_xpm(name, img, transparent=None):
    used = sorted({c for row in img for c in row})
    lines = ['/* XPM */', 'static const char *%s[] = {' % ('bitmap_' + name if name[0].isdigit() else name),
             '"%d %d %d 1",' % (len(img[0]), len(img), len(used))]
    for c in used:
        colour = 'None' if c == transparent else PALETTE[c]
        lines.append('"%s c %s",' % (c, colour))
    rows = ['"%s"' % ''.join(row) for row in img]
    lines.append(',\n'.join(rows))
    lines.append('};')
    with open(os.path.join(HERE, name + '.xpm'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    for n in range(6):
        write_xpm('BUTTON_%d' % n, strip(n))
    write_xpm('APPICON', clipboard_picture('.'.replace('.', 'M')), transparent='M')
    write_xpm('1101', clipboard_picture('s'))
