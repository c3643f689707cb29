#!/usr/bin/env python3
"""Runs a BBC Micro listing in BBC BASIC (brandy) and reads every page.

usage: brandy_pages.py --basify PROGRAM CASE

The case's text is converted by `PROGRAM --dialect=bbc`; brandy, on an X server of this
run's own (Xvfb, its display found by -displayfd, so that tests run side by side), CHAINs
the program with *SPOOL on, and gets one key (xdotool) at each prompt. brandy writes the
spool file only when it ends, so the test first gives one key too few and sees brandy
still waiting, then the last key and sees it end; the spooled stream, cut at each prompt,
is then read as the screens at each key wait by machine_screen.py, once as a BBC Micro
shows it (the cursor leaves a full row at once) and once as brandy does (it waits for the
next character), and each page must show its rows of the text.

Exit status: 0 passed, 1 failed, 77 skipped (no brandy, Xvfb or xdotool)."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine_cases  # noqa: E402
import machine_screen  # noqa: E402
from x_session import key, window_of, x_server  # noqa: E402

COLUMNS, ROWS = 40, 25
CONTINUE = 'press any key to continue...'
END = 'press any key to end...'
KEY_GAP = 0.15          # seconds between two keys, more than a key wait needs
END_WAIT = 20.0         # seconds the program has to end after its last key


def skip(why):
    print('skipped: ' + why)
    sys.exit(77)


def run(folder, keys):
    """Runs LISTING in `folder` with `keys` keys; gives (faults, spooled stream). A
    brandy that finds no X display (it happens, rarely, while other servers start beside
    this one) is started again on a new server, twice at most."""
    for _ in range(3):
        faults, stream = run_once(folder, keys)
        if not faults or "Couldn't open X11 display" not in faults[0]:
            break
    return faults, stream


def run_once(folder, keys):
    with open(os.path.join(folder, 'drive'), 'w') as drive:
        drive.write('*SPOOL spooled\nCHAIN "LISTING"\n')
    server = x_server()
    env = dict(os.environ, DISPLAY=server.display)
    env.pop('SDL_VIDEODRIVER', None)
    log = open(os.path.join(folder, 'brandy.log'), 'wb')
    brandy = subprocess.Popen(['brandy', '-quit', 'drive'], cwd=folder, env=env,
                              stdout=log, stderr=log)
    faults = []
    try:
        window = window_of(brandy.pid, env, time.monotonic() + 20)
        if window is None:
            log.flush()
            with open(os.path.join(folder, 'brandy.log'), 'rb') as said:
                said = said.read()
                return ['brandy showed no window (status %s)%s' % (
                    brandy.poll(), ": Couldn't open X11 display" if
                    b"Couldn't open X11 display" in said else '')], ''
        time.sleep(0.5)
        for _ in range(keys - 1):
            key(window, env)
            time.sleep(KEY_GAP)
        time.sleep(1.0)
        if brandy.poll() is not None:
            faults.append('the program ended after %d keys of %d' % (keys - 1, keys))
        key(window, env)
        try:
            brandy.wait(END_WAIT)
        except subprocess.TimeoutExpired:
            faults.append('the program did not end after its last key')
    finally:
        if brandy.poll() is None:
            brandy.kill()
            brandy.wait()
        server.stop()
    path = os.path.join(folder, 'spooled')
    if not os.path.exists(path):
        return faults + ['brandy spooled nothing'], ''
    with open(path, 'rb') as spooled:
        return faults, spooled.read().decode('latin-1')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--basify', required=True)
    parser.add_argument('case')
    args = parser.parse_args()
    for tool in ('brandy', 'Xvfb', 'xdotool'):
        if shutil.which(tool) is None:
            skip(tool + ' is not installed')
    case = machine_cases.case(args.case, machine_cases.bbc, args.basify, 'bbc')
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'source.txt')
        with open(source, 'wb') as out:
            out.write(case.source)
        converted = subprocess.run([args.basify, '--dialect=bbc'] + case.options +
                                   [source, os.path.join(folder, 'LISTING')],
                                   capture_output=True)
        if converted.returncode != 0:
            print('basify failed: %d %s' % (converted.returncode, converted.stderr))
            return 1
        pages = 1
        for written in machine_cases.written_files(converted.stderr) or ['LISTING']:
            with open(os.path.join(folder, os.path.basename(written)), 'rb') as listing:
                pages += listing.read().count(CONTINUE.encode())
        prompts = [CONTINUE + '\r\n'] * (pages - 1) + [END + '\r\n']
        faults, stream = run(folder, len(prompts))
        if stream:
            more, rows = machine_screen.check_pages(
                stream, case.shown, prompts, COLUMNS, ROWS, ('immediate', 'deferred'),
                machine_cases.bbc.lead, machine_cases.bbc.tail)
            faults += more
            print('%s: %d pages of %s rows' % (args.case, len(rows), rows))
    for fault in faults:
        print('FAULT: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
