"""Private headless compositors for the Wayland rows: Weston (optionally with its Xwayland) and
Sway, each with the pixman renderer, a runtime folder of its own and nothing on its output but
the program's window."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from .processes import BenchError, end, last_line, start

# Plain background and no animations: what the compositor does is show the program's window.
WESTON_INI = """[core]
idle-time=0
{xwayland}
[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""

# Sway refuses to run as root: as root it runs as this user, as the tests run it.
NOBODY = 65534
SWAY_CONFIG = """output HEADLESS-1 resolution 1280x1024 position 0 0
default_border none
default_floating_border none
"""



def start_weston(temp, name, xwayland):
    runtime = temp / f"weston-{name}"
    runtime.mkdir(mode=0o700)
    config = runtime / "weston.ini"
    config.write_text(WESTON_INI.format(xwayland="xwayland=true" if xwayland else ""))
    log = runtime / "weston.log"
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
    env["XDG_RUNTIME_DIR"] = str(runtime)
    weston = start(["weston", "--backend=headless-backend.so", "--use-pixman", "--width=1280", "--height=1024",
                    "--socket=bench", f"--config={config}", f"--log={log}", "--idle-time=0"]
                   + (["--xwayland"] if xwayland else []),
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    display = None
    while not (runtime / "bench").exists() or (xwayland and display is None):
        if weston.poll() is not None or time.monotonic() > deadline:
            end(weston)
            raise BenchError("weston did not start: " + last_line(log))
        if xwayland:
            for line in log.read_text(errors="replace").splitlines() if log.exists() else []:
                if "xserver listening on display" in line:
                    display = line.split()[-1]
        time.sleep(0.02)
    return weston, runtime, display


def start_sway(name):
    """A headless Sway in a runtime folder of its own, outside the bench's (which only root may
    enter); returns the process, the folder and the environment for clients and swaymsg."""
    runtime = Path(tempfile.mkdtemp(prefix=f"tuvralin-bench-sway-{name}-"))
    runtime.chmod(0o700)
    root = os.geteuid() == 0
    if root:
        os.chown(runtime, NOBODY, NOBODY)
    (runtime / "config").write_text(SWAY_CONFIG)
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK")}
    env.update(XDG_RUNTIME_DIR=str(runtime), WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
               WLR_RENDERER="pixman")
    command = ["sway", "-c", str(runtime / "config")]
    if root:
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
    sway = start(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while True:
        sockets = sorted(runtime.glob("wayland-?"))
        ipc = sorted(runtime.glob("sway-ipc.*.sock"))
        if sockets and ipc:
            break
        if sway.poll() is not None or time.monotonic() > deadline:
            end(sway)
            shutil.rmtree(runtime, ignore_errors=True)
            raise BenchError("sway did not start")
        time.sleep(0.05)
    clients = dict(env, WAYLAND_DISPLAY=sockets[0].name, SWAYSOCK=str(ipc[0]))
    for _ in range(50):
        if subprocess.run(["swaymsg", "-t", "get_version"], env=clients, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return sway, runtime, clients
        time.sleep(0.05)
    end(sway)
    shutil.rmtree(runtime, ignore_errors=True)
    raise BenchError("swaymsg cannot reach sway")
