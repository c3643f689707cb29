#!/usr/bin/env python3
"""Runs a ZX Spectrum listing in a 48K Spectrum (fuse-sdl with the OpenSE BASIC ROM) and
reads every page off its screen.

usage: fuse_pages.py --basify PROGRAM CASE

The case's text is converted by `PROGRAM --dialect=spectrum` into a tape; fuse, on an X
server of this run's own, starts with the tape in its player; the test types LOAD "" as
OpenSE takes it (letters one by one, Symbol Shift held for the quotes: Ctrl here, keys
held 120 ms), and the tape loads at once (fuse's tape traps) and runs by itself. At each
key wait the window is grabbed and each 8 x 8 cell of the paper (256 x 192 at 32,24 of
the 320 x 240 window) is read against the ROM's own font at 0x3D00 and the block
graphics; the page must show its rows of the text, the blank row and the prompt. After
the last page the program must still wait, then end after one more key.

Exit status: 0 passed, 1 failed, 77 skipped (no fuse-sdl, ROM, Xvfb, xdotool or import)."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine_cases  # noqa: E402
from x_session import grab, held_key, window_of, x_server  # noqa: E402

ROM = '/usr/share/spectrum-roms/opense.rom'
COLUMNS, ROWS = 32, 24
BORDER_X, BORDER_Y = 32, 24
CONTINUE = 'press any key to continue...'
END = 'press any key to end...'
PAGE_WAIT = 30.0  # seconds a page may take to show


def skip(why):
    print('skipped: ' + why)
    sys.exit(77)


def cell_patterns():
    """Each character's 8 bytes: the ROM's font for 32 to 127, the block graphics."""
    with open(ROM, 'rb') as rom:
        font = rom.read()[0x3D00:0x3D00 + 96 * 8]
    patterns = {}
    for code in range(32, 128):
        patterns.setdefault(font[(code - 32) * 8:(code - 31) * 8], chr(code))
    for code in range(0x80, 0x90):
        top = (0xF0 if code & 2 else 0) | (0x0F if code & 1 else 0)
        bottom = (0xF0 if code & 8 else 0) | (0x0F if code & 4 else 0)
        patterns.setdefault(bytes([top] * 4 + [bottom] * 4), chr(code))
    return patterns


PATTERNS = None


def read_screen(window, env):
    """The 24 rows of the screen, each cell the code of the character it shows ('\\0'
    for a cell that matches none)."""
    width, height, pixels = grab(window, env)
    if len(pixels) != width * height * 3 or width < 320:
        return None
    scale = width // 320

    def ink(x, y):
        at = ((BORDER_Y + y) * scale * width + (BORDER_X + x) * scale) * 3
        return sum(pixels[at:at + 3]) < 3 * 0x60

    rows = []
    for row in range(ROWS):
        chars = []
        for column in range(COLUMNS):
            pattern = bytes(
                sum(0x80 >> bit for bit in range(8) if ink(column * 8 + bit, row * 8 + line))
                for line in range(8))
            chars.append(PATTERNS.get(pattern, '\0'))
        rows.append(''.join(chars).rstrip())
    return rows


def wait_for(window, env, wanted, deadline):
    """The screen once `wanted(rows)` holds for it on two grabs in a row, or None."""
    last = None
    while time.monotonic() < deadline:
        rows = read_screen(window, env)
        if rows is not None and wanted(rows) and rows == last:
            return rows
        last = rows
        time.sleep(0.15)
    return None


def prompt_row(rows, prompt):
    return next((r for r in range(len(rows)) if rows[r].startswith(prompt)), None)


def type_load(window, env):
    for letter in 'load':
        held_key(window, env, letter)
    subprocess.run(['xdotool', 'keydown', '--window', window, 'ctrl'], env=env, check=True)
    time.sleep(0.05)
    held_key(window, env, 'p')
    held_key(window, env, 'p')
    subprocess.run(['xdotool', 'keyup', '--window', window, 'ctrl'], env=env, check=True)
    held_key(window, env, 'Return')


def run(tape, prompts, folder):
    """Runs the tape; gives (faults, the screen at each prompt)."""
    server = x_server()
    env = dict(os.environ, DISPLAY=server.display, HOME=folder)
    env.pop('SDL_VIDEODRIVER', None)
    log = open(os.path.join(folder, 'fuse.log'), 'wb')
    fuse = subprocess.Popen(['fuse-sdl', '--machine', '48', '--rom-48', ROM, '--no-sound',
                             '--no-confirm-actions', '--no-autosave-settings', tape],
                            cwd=folder, env=env, stdout=log, stderr=log)
    faults, screens = [], []
    try:
        window = window_of(fuse.pid, env, time.monotonic() + 20)
        if window is None:
            return ['fuse showed no window'], []
        # OpenSE is ready once it shows its copyright line at the bottom.
        if wait_for(window, env, lambda rows: 'Nine Tiles' in ''.join(rows[22:]),
                    time.monotonic() + PAGE_WAIT) is None:
            return ['OpenSE BASIC did not start'], []
        type_load(window, env)
        for number, prompt in enumerate(prompts, 1):
            shown = wait_for(window, env, lambda rows: prompt_row(rows, prompt) is not None,
                             time.monotonic() + PAGE_WAIT)
            if shown is None:
                rows = read_screen(window, env) or []
                faults.append('page %d never showed its prompt; the screen:\n  %s' % (
                    number, '\n  '.join(rows)))
                return faults, screens
            screens.append(shown)
            if number == len(prompts):
                # One key too few: the program waits.
                time.sleep(1.0)
                if read_screen(window, env) != shown:
                    faults.append('the screen changed at the last prompt with no key')
            # Not the space key: the ROM's loading stops at it (BREAK), and a hand-over's
            # LOAD "" starts while the key is still down.
            held_key(window, env, 'n')
            if number < len(prompts):
                if wait_for(window, env, lambda rows: rows != shown,
                            time.monotonic() + PAGE_WAIT) is None:
                    faults.append('page %d stayed after its key' % number)
                    return faults, screens
        ended = wait_for(window, env, lambda rows: 'STOP' in ''.join(rows[22:]),
                         time.monotonic() + PAGE_WAIT)
        if ended is None:
            faults.append('the program did not end after its last key')
    finally:
        fuse.kill()  # fuse-sdl ends on no other signal
        fuse.wait()
        server.stop()
    return faults, screens


def check(screens, case, prompts):
    """Each screen shows, from its top row, the page's rows, a blank row and its prompt;
    the pages together are the text's rows."""
    wanted = []
    for line in case.shown:
        wanted += [line[i:i + COLUMNS].rstrip() for i in range(0, max(len(line), 1), COLUMNS)]
    faults, next_row, page_rows = [], 0, []
    for number, (rows, prompt) in enumerate(zip(screens, prompts), 1):
        at = prompt_row(rows, prompt)
        page = rows[:at - 1] if at > 0 else []
        page_rows.append(len(page))
        if at == 0 or rows[at - 1] != '':
            faults.append('page %d: no blank row above its prompt' % number)
        if page != wanted[next_row:next_row + len(page)]:
            faults.append('page %d shows\n  %s\nnot\n  %s' % (
                number, '\n  '.join(page), '\n  '.join(wanted[next_row:next_row + len(page)])))
        if any(rows[at + 1:22]):
            faults.append('page %d: rows below its prompt' % number)
        next_row += len(page)
    if next_row != len(wanted):
        faults.append('%d rows shown, not %d' % (next_row, len(wanted)))
    return faults, page_rows


def main():
    global PATTERNS
    parser = argparse.ArgumentParser()
    parser.add_argument('--basify', required=True)
    parser.add_argument('case')
    args = parser.parse_args()
    for tool in ('fuse-sdl', 'Xvfb', 'xdotool', 'import'):
        if shutil.which(tool) is None:
            skip(tool + ' is not installed')
    if not os.path.exists(ROM):
        skip(ROM + ' is not installed (opense-basic)')
    PATTERNS = cell_patterns()
    case = machine_cases.case(args.case, machine_cases.spectrum, args.basify, 'spectrum')
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'source.txt')
        with open(source, 'wb') as out:
            out.write(case.source)
        tape = os.path.join(folder, 'listing.tap')
        converted = subprocess.run([args.basify, '--dialect=spectrum'] + case.options +
                                   [source, tape], capture_output=True)
        if converted.returncode != 0:
            print('basify failed: %d %s' % (converted.returncode, converted.stderr))
            return 1
        # The parts' tapes one after the other are one tape, as `cat` joins them.
        joined = b''
        for written in machine_cases.written_files(converted.stderr) or [tape]:
            with open(os.path.join(folder, os.path.basename(written)), 'rb') as part:
                joined += part.read()
        tape = os.path.join(folder, 'joined.tap')
        with open(tape, 'wb') as out:
            out.write(joined)
        pages = joined.count(CONTINUE.encode()) + 1
        prompts = [CONTINUE] * (pages - 1) + [END]
        faults, screens = run(tape, prompts, folder)
        if len(screens) == len(prompts):
            more, rows = check(screens, case, prompts)
            faults += more
            print('%s: %d pages of %s rows' % (args.case, len(rows), rows))
    for fault in faults:
        print('FAULT: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
