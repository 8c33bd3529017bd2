"""What the end-to-end tests of the banner panes in the real program share:
the helper process that carries the panes, its engine processes, the
top pane's built-in picture, and the tick log."""

import os
import socket
import time

TOP_SPOT = (100 + 90, 20)       # inside NIMBA's dark blue, in panel pixels
NIMBA_BG = (27, 58, 107)
PANEL_BG = (239, 239, 239)


def closed_port_base():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return "http://127.0.0.1:%d" % sock.getsockname()[1]


def children(pid):
    """Every process whose parent is pid."""
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        if int(stat.rsplit(")", 1)[1].split()[1]) == pid:
            out.append(int(entry))
    return out


def descendants(pid):
    todo, out = [pid], []
    while todo:
        kids = children(todo.pop())
        out += kids
        todo += kids
    return out


def command_line(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().split(b"\0")
    except OSError:
        return []


def helper_pid(session):
    """The banner helper the program started, or None."""
    for pid in children(session.proc.pid):
        args = command_line(pid)
        if args and os.path.basename(args[0]) == b"glowbench-banner":
            return pid
    return None


def renderer_pids(session):
    """The engine's render processes: forked by its zygote processes (the
    helper's children), so they carry the zygote's command line."""
    helper = helper_pid(session)
    if helper is None:
        return []
    return [pid for zygote in children(helper) for pid in children(zygote)]


def top_pane_pixel(session):
    # The panel's own window: the panes' windows lie inside it.
    return session.window_shot(session.panel).pixel(*TOP_SPOT)


def near(a, b, tol=8):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def shows_top_builtin(session):
    return near(top_pane_pixel(session), NIMBA_BG)


def read_ticks(path):
    """The tick log's times: each line's first field, the tick's start on
    the steady clock in microseconds."""
    with open(path) as f:
        return [int(line.split()[0]) for line in f if line.strip()]


def late_ticks(ticks, t0_us, t1_us, period_us=20000):
    """Gaps between successive ticks inside [t0, t1] longer than two
    periods: each is a tick that came more than one period late."""
    inside = [t for t in ticks if t0_us <= t <= t1_us]
    return [(a, b - a) for a, b in zip(inside, inside[1:]) if b - a > 2 * period_us]


def process_cpu_s(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def renderer_cpu_busy(session, seconds=2.0, limit=0.5):
    """Render processes that used more than limit of a core over seconds."""
    before = {pid: process_cpu_s(pid) for pid in renderer_pids(session)}
    time.sleep(seconds)  # a measurement interval, not a wait for a state
    busy = []
    for pid, t0 in before.items():
        t1 = process_cpu_s(pid)
        if t0 is not None and t1 is not None and (t1 - t0) / seconds > limit:
            busy.append(pid)
    return busy
