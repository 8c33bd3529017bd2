"""Helpers for the remote-control tests: a free port, the token the program
made, and plain HTTP requests with any headers (http.client, one connection
per request as the server keeps them)."""

import http.client
import json
import os
import socket

from gbtest import ini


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


def request(port, method, path, body=None, token=None, host=None, headers=None, timeout=10):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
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
