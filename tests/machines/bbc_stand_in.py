#!/usr/bin/env python3
"""Stands in for `basify --dialect=bbc SOURCE LISTING` until the machine's row is in:
the listing that row writes, numbered text through bbc_tokenize. usage: TOKENIZER SOURCE LISTING"""
import subprocess
import sys
import os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine_cases  # noqa: E402

tokenizer, source, listing = sys.argv[1], sys.argv[-2], sys.argv[-1]
lines = open(source, 'rb').read().split(b'\r\n')[:-1]
out = ['MODE 7', 'CLS']
rows = 0


def pause(prompt):
    out.extend(['PRINT " "', 'PRINT "%s"' % prompt, 'K%=GET'])


for raw in lines:
    text = ''.join(machine_cases.bbc.shown_byte(b) for b in raw).replace('"', '""')
    taken = max(1, -(-len(raw) // 40))
    if rows + taken > 22:
        pause('press any key to continue...')
        out.append('PRINT " "')
        rows = 0
    rows += taken
    if not raw:
        out.append('PRINT " "')
    else:
        out.append('PRINT "%s"%s' % (text, ';' if len(raw) % 40 == 0 else ''))
pause('press any key to end...')
out.append('END')
with open(listing + '.txt', 'w', encoding='latin-1') as f:
    for i, line in enumerate(out):
        f.write('%d %s\n' % (10 + 10 * i, line))
subprocess.run([tokenizer, listing + '.txt', listing], check=True)
os.remove(listing + '.txt')
