"""A private Xvfb for each measurement, and the environment of the clients that use it."""

import os
import struct
import subprocess
import time

from .processes import BenchError, last_line, start


def start_xvfb(log, options=()):
    """A private X server that only clients holding its cookie may use: on a shared machine
    another user's program that happens to pick the same display number cannot reach (or close)
    the windows being measured. Returns the process, the display name and the client's
    authority file. `options` go to Xvfb as well."""
    cookie = os.urandom(16)
    server_authority = log.with_suffix(".server-auth")
    write_authority(server_authority, "0", cookie)  # the server takes every cookie in its file
    read_end, write_end = os.pipe()
    with open(log, "w") as errors:
        xvfb = start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                      "-noreset", "-auth", str(server_authority), *options], pass_fds=(write_end,),
                     stdout=subprocess.DEVNULL, stderr=errors)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    os.set_blocking(read_end, False)
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or xvfb.poll() is not None:
            os.close(read_end)
            raise BenchError("Xvfb did not start: " + last_line(log))
        try:
            chunk = os.read(read_end, 16)
        except BlockingIOError:
            time.sleep(0.01)
            continue
        if not chunk:
            time.sleep(0.01)
        number += chunk
    os.close(read_end)
    number = number.decode().strip()
    client_authority = log.with_suffix(".xauthority")
    write_authority(client_authority, number, cookie)
    return xvfb, ":" + number, client_authority


def write_authority(path, display_number, cookie):
    """An Xauthority file of one MIT-MAGIC-COOKIE-1 entry for any host (FamilyWild)."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    entry = (struct.pack(">H", 0xFFFF) + counted(b"") + counted(display_number.encode())
             + counted(b"MIT-MAGIC-COOKIE-1") + counted(cookie))
    path.touch(mode=0o600)
    path.write_bytes(entry)


def display_environment(display, authority, runtime):
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(name, None)
    env["DISPLAY"] = display
    env["XAUTHORITY"] = str(authority)
    env["XDG_RUNTIME_DIR"] = str(runtime)  # else Qt warns, once per start
    return env
