#!/usr/bin/env python3
"""Inputs of install_compare.sh, made at run time in a temporary folder.

install_inputs.py small|big|plain OUT writes OUT/tree (the files as they end up
installed) and OUT/app.mf (a manifest that builds them onto one disk); for
small also OUT/load.mf, the same files as one optional group and without
their data, so an install that leaves the group out loads the script and
runs the dialogs but copies nothing.

small: 16 380 files of 200 bytes to 8 KiB (median about 1.6 KB) in seven
folders, four in five compressible text stored compressed, one in five
random bytes stored plain. big: 200 000 000 bytes in four files: 60 MB of
text and 50 MB of shared-library code compressed, 30 MB of random bytes
compressed, 60 MB of random bytes plain. plain: 200 000 000 random bytes in
four files of 50 MB, all stored plain.
"""
import os
import random
import sys

kind, out = sys.argv[1], sys.argv[2]
rnd = random.Random(1994)
words = [''.join(rnd.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rnd.randint(2, 9)))
         for _ in range(800)]


def text(n):
    parts, size = [], 0
    while size < n:
        line = ' '.join(rnd.choice(words) for _ in range(rnd.randint(4, 12))) + '\r\n'
        parts.append(line)
        size += len(line)
    return ''.join(parts).encode()[:n]


SETUP = ('[setup]\nbanner title = Bench\nmessage caption = Bench Setup\n'
         'product name = Bench\ntarget dir = C:\\BENCH\nsource dir = A:\\\n'
         'file list = limit 16380, delta 64\n%s\n'
         '[disk]\nid = DISK1\nprompt = Bench Disk 1\n\n')
os.makedirs(out + '/tree', exist_ok=True)
app = open(out + '/app.mf', 'w')
app.write(SETUP % '')
load = None
if kind == 'small':
    load = open(out + '/load.mf', 'w')
    load.write(SETUP % 'optional groups = 1\noptional text 1 = Everything\n')


def add(name, data, compress, dest):
    folder = out + '/tree' + ('/' + dest if dest else '')
    os.makedirs(folder, exist_ok=True)
    with open(folder + '/' + name, 'wb') as f:
        f.write(data)
    disk_name = name[:-1] + '_' if compress else name
    dest_line = 'dest dir = %s\n' % dest.replace('/', '\\') if dest else ''
    app.write('[file]\nname = %s\ndisk = DISK1\nfrom = tree/%s%s\ncompress = %s\n%s\n' % (
        disk_name, dest + '/' if dest else '', name, 'yes' if compress else 'no', dest_line))
    if load:
        load.write('[file]\nname = %s\ndisk = DISK1\nsize = %d\ncondition = optional 1\n%s\n' % (
            disk_name, len(data), dest_line))


if kind == 'small':
    folders = ['', 'BIN', 'HELP', 'DATA', 'DATA/MAPS', 'SAMPLES', 'FONTS']
    for i in range(16380):
        size = max(200, min(int(rnd.lognormvariate(7.4, 0.7)), 8192))
        plain = rnd.random() < 0.2
        if plain:
            ext, data = rnd.choice(['DAT', 'BIN']), rnd.randbytes(size)
        else:
            ext, data = rnd.choice(['TXT', 'HLP', 'INI', 'DOC', 'DLL']), text(size)
        add('F%05d.%s' % (i, ext), data, not plain, rnd.choice(folders))
elif kind == 'plain':
    for i, dest in enumerate(['', 'DATA', 'DATA', 'BIN']):
        add('PLAIN%d.BIN' % i, rnd.randbytes(50 * 1000000), False, dest)
else:
    MB = 1000000
    add('TEXT1.DAT', text(60 * MB), True, '')
    add('RANDOM1.BIN', rnd.randbytes(60 * MB), False, 'DATA')
    add('RANDOM2.BIN', rnd.randbytes(30 * MB), True, 'DATA')
    code = bytearray()
    libdir = '/usr/lib/x86_64-linux-gnu'
    for f in sorted(os.listdir(libdir)):
        if f.startswith('libQt6') and '.so.6.' in f and len(code) < 50 * MB:
            with open(os.path.join(libdir, f), 'rb') as lib:
                code += lib.read()
    if not code:
        code = bytearray(text(MB))
    while len(code) < 50 * MB:
        code = code + code
    add('LIBS.DLL', bytes(code[:50 * MB]), True, 'BIN')
app.close()
if load:
    load.close()
