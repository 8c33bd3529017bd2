"""Helpers for the remote-control tests: a free port, the token the program
made, and plain HTTP requests with any headers (http.client, one connection
per request as the server keeps them)."""

import http.client
import json
import os
import re
import socket

from gbtest import ini


HERE = os.path.dirname(os.path.abspath(__file__))


def runs_per_tick():
    """The most queued requests one tick of the timer runs: the core's
    kRemoteRunsPerTick, read from its header so that the tests hold the
    program to the value it is built with."""
    with open(os.path.join(HERE, "..", "..", "src", "core", "remote", "remote_limits.h")) as f:
        found = re.search(r"\bkRemoteRunsPerTick\s*=\s*(\d+)\s*;", f.read())
    assert found, "kRemoteRunsPerTick is not in remote_limits.h"
    return int(found.group(1))


def read_tick_log(path):
    """The tick log (GLOWBENCH_TICK_LOG), whole lines only: one (time in
    microseconds, queued remote requests run) pair per tick."""
    with open(path) as f:
        text = f.read()
    return [(int(a), int(b)) for a, b in
            (line.split() for line in text[:text.rfind("\n") + 1].splitlines() if line.strip())]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def remote_ini(port, loopback=1, enabled=1, **sections):
    sections.setdefault("Remote", {}).update(
        {"Enabled": enabled, "Port": port, "LoopbackOnly": loopback})
    return ini(**sections)


def token_path(session):
    return os.path.join(session.tmp, "config", "glowbench", "remote-token")


def read_token(session):
    with open(token_path(session)) as f:
        return f.read().strip()


class Answer:
    def __init__(self, status, body, headers):
        self.status, self.body, self.headers = status, body, headers

    def json(self):
        return json.loads(self.body)


def request(port, method, path, body=None, token=None, host=None, headers=None, timeout=10,
            source=None):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                      source_address=(source, 0) if source else None)
    try:
        h = {"Host": host or ("127.0.0.1:%d" % port)}
        if token is not None:
            h["Authorization"] = "Bearer " + token
        h.update(headers or {})
        if isinstance(body, (dict, list)):
            body = json.dumps(body)
        conn.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        for k, v in h.items():
            conn.putheader(k, v)
        if body is not None:
            data = body.encode() if isinstance(body, str) else body
            conn.putheader("Content-Length", str(len(data)))
            conn.endheaders(data)
        else:
            conn.endheaders()
        r = conn.getresponse()
        return Answer(r.status, r.read().decode("utf-8", "replace"), dict(r.getheaders()))
    finally:
        conn.close()


def state(port, token):
    a = request(port, "GET", "/api/v1/state", token=token)
    assert a.status == 200, (a.status, a.body)
    return a.json()


def wait_server(session, port):
    """Waits until the server answers (any status)."""
    def answers():
        try:
            request(port, "GET", "/api/v1/state", timeout=2)
            return True
        except OSError:
            return False
    session.wait_for(answers, timeout=15, what="the remote server")


def raw(port, data, source=None, timeout=10, host="127.0.0.1"):
    """Sends bytes as they are and reads until the server closes: the
    answer's status (None when it closed without one), its headers, its
    body, and whether the connection was closed after it."""
    sock = socket.create_connection((host, port), timeout=timeout,
                                    source_address=(source, 0) if source else None)
    try:
        try:
            sock.sendall(data)
        except OSError:
            pass  # the server may answer and close before it read everything
        blob = b""
        closed = False
        while True:
            try:
                piece = sock.recv(65536)
            except socket.timeout:
                break
            except OSError:
                closed = True
                break
            if not piece:
                closed = True
                break
            blob += piece
    finally:
        sock.close()
    if not blob.startswith(b"HTTP/"):
        return None, {}, blob, closed
    head, _, body = blob.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return int(lines[0].split()[1]), headers, body, closed


# Sockets that connect, send nothing and connect again when cut, in a
# process of their own (the test's own requests do not wait for them).
IDLE_SCRIPT = r"""
import socket, sys, time
port, count, sources = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3].split(",")
socks = [None] * count
def connect(i):
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=5,
                                     source_address=(sources[i % len(sources)], 0))
        s.setblocking(False)
        return s
    except OSError:
        return None
socks = [connect(i) for i in range(count)]
print("ready", flush=True)
while True:
    for i in range(count):
        s = socks[i]
        if s is not None:
            try:
                if s.recv(1) == b"":
                    s.close()
                    s = None
            except BlockingIOError:
                pass
            except OSError:
                s.close()
                s = None
        socks[i] = s if s is not None else connect(i)
    time.sleep(0.001)
"""


class IdleSockets:
    """count idle sockets from the source addresses (127.0.0.x) until the
    block ends."""

    def __init__(self, port, count, sources=("127.0.0.2",)):
        self.args = [str(port), str(count), ",".join(sources)]

    def __enter__(self):
        import subprocess
        import sys
        self.proc = subprocess.Popen([sys.executable, "-c", IDLE_SCRIPT, *self.args],
                                     stdout=subprocess.PIPE, text=True)
        self.proc.stdout.readline()
        return self

    def __exit__(self, *exc):
        self.proc.kill()
        self.proc.wait()
        self.proc.stdout.close()


def memory_kib(pid, field):
    """A figure of /proc/<pid>/status in KiB: VmRSS now, VmHWM its peak."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def reset_peak(pid):
    """Sets the process's peak resident size (VmHWM) to its present one."""
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5")


def split_answers(blob):
    """The answers in bytes read from one connection, in their order: each
    (status, headers with lower-case names, body), bodies framed by their
    Content-Length (a 1xx answer has none)."""
    answers = []
    while blob:
        head, sep, rest = blob.partition(b"\r\n\r\n")
        if not sep:
            raise AssertionError("an answer's head is cut: %r" % blob[:200])
        lines = head.decode("latin-1").split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        status = int(lines[0].split()[1])
        n = 0 if status < 200 else int(headers.get("content-length", "0"))
        answers.append((status, headers, rest[:n]))
        blob = rest[n:]
    return answers
