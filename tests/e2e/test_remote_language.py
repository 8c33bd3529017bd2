"""The remote control's error messages in the panel's language, on the real
program: a framing refusal, a wrong type and a wrong token, each with the
code unchanged and the message in the language the panel shows, from the
start and after a switch from the panel's menu."""

import json
import unittest

from gbtest import Session
from remotetest import free_port, raw, read_token, remote_ini, request, wait_server
import test_language

W, H = 320, 192
# The system's language is English: the [UI] choice alone decides.
ENV = {"LANG": "en_US.UTF-8"}

# What each refusal's message says, per language: the code, and a part of
# the message.
MESSAGES = {
    "1": {"framing": ("bad_request", "HTTP/1.1 请求必须带 Host 头部"),
          "bad_type": ("bad_type", "level 应为整数，而不是 \"x\""),
          "token": ("unauthorized", "需要有效的访问令牌")},
    "2": {"framing": ("bad_request", "an HTTP/1.1 request names its Host"),
          "bad_type": ("bad_type", "level takes an integer, not \"x\""),
          "token": ("unauthorized", "a valid access token is required")},
}


def settings(port, choice=None):
    sections = {"App": {"Left": 0, "Top": 0, "Right": W, "Bottom": H}}
    if choice:
        sections["UI"] = {"Language": choice}
    return remote_ini(port, **sections)


def refusals(port, token):
    """The three refusals' (status, error document) by name."""
    status, _, body, closed = raw(port, b"GET /api/v1/state HTTP/1.1\r\n\r\n")
    assert closed
    bad = request(port, "POST", "/api/v1/gray/level", {"level": "x"}, token=token)
    wrong = request(port, "GET", "/api/v1/state", token=token + "x")
    return {"framing": (status, json.loads(body)),
            "bad_type": (bad.status, bad.json()),
            "token": (wrong.status, wrong.json())}


class RemoteLanguage(unittest.TestCase):
    STATUS = {"framing": 400, "bad_type": 400, "token": 401}

    def check(self, got, choice):
        for name, (status, doc) in got.items():
            code, text = MESSAGES[choice][name]
            self.assertEqual(set(doc), {"error", "message"}, (name, doc))
            self.assertEqual((status, doc["error"]), (self.STATUS[name], code), (name, doc))
            self.assertIn(text, doc["message"], (choice, name))

    def test_the_saved_language_picks_the_messages(self):
        for choice in ("1", "2"):
            port = free_port()
            with Session(env=ENV, ini_text=settings(port, choice)) as s:
                s.start()
                wait_server(s, port)
                self.check(refusals(port, read_token(s)), choice)

    def test_a_switch_in_the_panel_changes_the_next_answer(self):
        port = free_port()
        with Session(wm=True, env=ENV, ini_text=settings(port, "2")) as s:
            test_language.start(s)
            wait_server(s, port)
            token = read_token(s)
            self.check(refusals(port, token), "2")
            # The panel's menu: 中文, then English again.
            for downs, choice in ((1, "1"), (2, "2")):
                test_language.choose_language(s, downs)
                s.wait_for(lambda: test_language.title(s) == {"1": test_language.TITLE_ZH, "2": test_language.TITLE_EN}[choice],
                           what="the caption in " + choice)
                self.check(refusals(port, token), choice)


if __name__ == "__main__":
    unittest.main()
