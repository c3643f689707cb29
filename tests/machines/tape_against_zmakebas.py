#!/usr/bin/env python3
"""Holds basify's ZX Spectrum tapes against the Spectrum tools' own: listbasic (from
fuse-emulator-utils) reads each tape back as a listing, zmakebas makes a tape of that
listing, saved to run from line 1 under the same name, and the two tapes must be the
same byte for byte; the listing must be the statements basify means to write.

usage: tape_against_zmakebas.py --basify PROGRAM
Exit status: 0 passed, 1 failed, 77 skipped (no listbasic or zmakebas)."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine_cases  # noqa: E402

CASES = ['one_line', 'several_pages', 'wrapped_lines', 'quotes', 'eight_bit']


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--basify', required=True)
    args = parser.parse_args()
    for tool in ('listbasic', 'zmakebas'):
        if shutil.which(tool) is None:
            print('skipped: %s is not installed' % tool)
            return 77
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        for name in CASES:
            case = machine_cases.case(name, machine_cases.spectrum)
            source = os.path.join(folder, 'source.txt')
            with open(source, 'wb') as out:
                out.write(case.source)
            tape = os.path.join(folder, name + '.tap')
            subprocess.run([args.basify, '--dialect=spectrum'] + case.options + [source, tape],
                           check=True)
            listed = subprocess.run(['listbasic', tape], capture_output=True, check=True).stdout
            lines = [line.strip() for line in listed.decode('latin-1').splitlines()]
            if not lines[0].startswith('1 CLS') or lines[-1] != '%d STOP' % len(lines) or \
                    lines[-2] != '%d PAUSE 0' % (len(lines) - 1):
                faults.append('%s: listbasic reads\n  %s' % (name, '\n  '.join(lines)))
            text = os.path.join(folder, name + '.bas')
            with open(text, 'wb') as out:
                out.write(('\n'.join(lines) + '\n').encode('latin-1'))
            theirs = os.path.join(folder, name + '.zmakebas.tap')
            subprocess.run(['zmakebas', '-a', '1', '-n', name[:10], '-o', theirs, text], check=True)
            with open(tape, 'rb') as a, open(theirs, 'rb') as b:
                ours, other = a.read(), b.read()
            if ours != other:
                at = next((i for i, (x, y) in enumerate(zip(ours, other)) if x != y),
                          min(len(ours), len(other)))
                faults.append('%s: the tapes differ at byte %d (%d and %d bytes)' % (
                    name, at, len(ours), len(other)))
            print('%s: %d lines, %d bytes' % (name, len(lines), len(ours)))
    for fault in faults:
        print('FAULT: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
