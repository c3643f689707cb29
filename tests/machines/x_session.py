"""An X server of a test's own, and the windows and keys of the programs shown on it."""

import os
import subprocess
import time


class x_server:
    """An Xvfb of its own; the display number it picked comes back on a pipe."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '800x600x24',
             '-nolisten', 'tcp', '-noreset'], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b''
        with os.fdopen(read_end, 'rb') as pipe:
            while not number.endswith(b'\n'):
                byte = pipe.read(1)
                if not byte:
                    raise RuntimeError('Xvfb gave no display')
                number += byte
        self.display = ':' + number.decode().strip()
        # The server may name its display a moment before it takes a client; -noreset
        # keeps it from starting over when this first client leaves.
        env = dict(os.environ, DISPLAY=self.display)
        for _ in range(100):
            if subprocess.run(['xdotool', 'getdisplaygeometry'], env=env,
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.05)

    def stop(self):
        self.process.kill()
        self.process.wait()


def window_of(pid, env, deadline):
    while time.monotonic() < deadline:
        found = subprocess.run(['xdotool', 'search', '--pid', str(pid)], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def key(window, env):
    subprocess.run(['xdotool', 'key', '--window', window, 'space'], env=env, check=True)




def held_key(window, env, name, held=0.12):
    """Presses `name` for `held` seconds: an emulated keyboard scanned at each frame sees
    a key only when it is down for a frame or more."""
    subprocess.run(['xdotool', 'keydown', '--window', window, name], env=env, check=True)
    time.sleep(held)
    subprocess.run(['xdotool', 'keyup', '--window', window, name], env=env, check=True)
    time.sleep(0.08)


def grab(window, env):
    """The window's pixels as (width, height, RGB bytes)."""
    size = subprocess.run(['xdotool', 'getwindowgeometry', window], env=env,
                          capture_output=True, text=True).stdout
    width, height = (int(n) for n in size.split('Geometry:')[1].split()[0].split('x'))
    pixels = subprocess.run(['import', '-window', window, '-depth', '8', 'rgb:-'], env=env,
                            capture_output=True).stdout
    return width, height, pixels
