"""Helpers for the OSC tests: OSC 1.0 bytes written by hand (so that broken
ones can be made too), liblo's oscsend for well-formed ones, and a UDP
socket that reads the program's replies."""

import json
import socket
import struct


def pad(b):
    return b + b"\0" * (4 - len(b) % 4)


def message(address, tags="", *args):
    data = b""
    for tag, value in zip([t for t in tags if t not in "TFNI"], args):
        if tag == "i":
            data += struct.pack(">i", value)
        elif tag == "f":
            data += struct.pack(">f", value)
        elif tag == "s":
            data += pad(value.encode())
    return pad(address.encode()) + pad(("," + tags).encode()) + data


def bundle(*elements):
    out = pad(b"#bundle") + struct.pack(">II", 0, 1)
    for e in elements:
        out += struct.pack(">I", len(e)) + e
    return out


def read_message(blob):
    """(address, [arguments]) of one reply: 's' and 'i' arguments."""
    def string(at):
        end = blob.index(b"\0", at)
        return blob[at:end].decode(), (end + 4) & ~3
    address, at = string(0)
    tags, at = string(at)
    args = []
    for tag in tags[1:]:
        if tag == "s":
            value, at = string(at)
        elif tag == "i":
            value, at = struct.unpack(">i", blob[at:at + 4])[0], at + 4
        else:
            value = tag
        args.append(value)
    return address, args


class Controller:
    """A UDP socket as a show controller holds one: sends, and reads what
    comes back to its own port."""

    def __init__(self, port):
        self.port = port
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))

    def close(self):
        self.sock.close()

    def send(self, data):
        self.sock.sendto(data, ("127.0.0.1", self.port))

    def receive(self, timeout=5):
        self.sock.settimeout(timeout)
        blob, _ = self.sock.recvfrom(65536)
        return read_message(blob)

    def nothing_came(self):
        """Whether no datagram waits for this socket."""
        self.sock.setblocking(False)
        try:
            self.sock.recvfrom(65536)
            return False
        except BlockingIOError:
            return True
        finally:
            self.sock.setblocking(True)

    def state(self, token, timeout=5):
        """The state the program answers to /glowbench/state, as a dict."""
        self.send(message("/glowbench/state", "s", token))
        address, args = self.receive(timeout)
        assert address == "/glowbench/state", (address, args)
        return json.loads(args[0])


def wait_osc(session, port, token):
    """Waits until the OSC server answers a token holder."""
    c = Controller(port)
    try:
        def answers():
            try:
                c.state(token, timeout=1)
                return True
            except OSError:
                return False
        session.wait_for(answers, timeout=20, what="the OSC server")
    finally:
        c.close()
