"""The interpreter's screen at each pause of a listing, through PC-BASIC's Python API.

Usage: pause_screens.py LISTING SCREENS

SCREENS holds the screens expected in turn, 25 rows each (trailing blanks dropped, code
page 437 bytes, LF after each row). The listing runs in a session of its own; at each
stop the script waits until the screen shows the next expected screen, then presses a
key. It prints "screens: N shown" when every screen came in turn and the program then
ended; otherwise it prints the screen it saw and ends with status 1.
"""
import sys
import threading
import time

import pcbasic

ROWS = 25
DEADLINE = 30.0  # seconds for one screen to come: a stuck run, not a slow one


def shown(session):
    return [b''.join(row).rstrip(b' \0') for row in session.get_chars()]


def wait_for(session, expected):
    end = time.monotonic() + DEADLINE
    rows = shown(session)
    while rows != expected and time.monotonic() < end:
        time.sleep(0.01)
        rows = shown(session)
    return rows


def main():
    listing, screens_file = sys.argv[1], sys.argv[2]
    with open(screens_file, 'rb') as f:
        rows = f.read().split(b'\n')[:-1]
    screens = [rows[i:i + ROWS] for i in range(0, len(rows), ROWS)]
    session = pcbasic.Session(input_streams=None, output_streams=None)
    session.bind_file(listing, name='LISTING.BAS')
    session.start()
    run = threading.Thread(target=lambda: session.execute('RUN "LISTING.BAS"'), daemon=True)
    run.start()
    for number, expected in enumerate(screens, 1):
        rows = wait_for(session, expected)
        if rows != expected:
            print('screen %d is not the expected one; it shows:' % number)
            for row_number, row in enumerate(rows, 1):
                print('%2d|%s' % (row_number, row.decode('cp437')))
            return 1
        session.press_keys('x')
    run.join(DEADLINE)
    if run.is_alive():
        print('the program did not end after the last key')
        return 1
    print('screens: %d shown' % len(screens))
    return 0


if __name__ == '__main__':
    sys.exit(main())
