#!/usr/bin/python3
"""Robot double: plays the robot for tests on loopback.

Command connection (TCP, frames with MessagePack envelopes), discovery (UDP), file push and
fetch (raw TCP), a JSON-lines control port, and a record of everything received. See README.md.
"""

import argparse
import base64
import configparser
import copy
import hashlib
import json
import os
import random
import signal
import socket
import struct
import sys
import tempfile
import threading
import time

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import padding

import simwire as wire

HERE = os.path.dirname(os.path.abspath(__file__))

# Message numbers.
LOGIN, SEND_ACTION_FILE, ACTION_LIST, DELETE_ACTION, PLAY_ACTION = 1, 2, 3, 4, 5
WIFI_LIST, CONNECT_WIFI, SET_MOTOR_ANGLE, READ_MOTOR_ANGLE, STOP_PLAY = 7, 8, 9, 10, 11
SEND_ATTACHED_FILE, ACTION_FILE_LIST, FETCH_FILE = 12, 13, 14
EARS_LED, STOP_EARS_LED, EYES_LED, STOP_EYES_LED = 17, 18, 19, 20
SEND_CHEST_FIRMWARE, SEND_HEAD_FIRMWARE = 21, 22
CHEST_VERSION, HEAD_VERSION, SET_ALL_MOTOR_ANGLES, TYPE_48, CHARGE_PLAY = 33, 34, 37, 48, 60
SEND_TYPES = {SEND_ACTION_FILE, SEND_ATTACHED_FILE, SEND_CHEST_FIRMWARE, SEND_HEAD_FIRMWARE}
DISCOVERY_SEARCH, DISCOVERY_ANSWER = 1, 2


def default_state(host):
    return {
        "actions": ["wave", "bow"],
        # Keyed by the action's file name, as the application asks (the action name and ".qor").
        "action_files": {"wave.qor": ["wave.qor", "wave.mp3"]},
        "wifi": [["lab", -60, "实验室", True]],
        "motors": {},                 # motor id (text) -> angle; unknown motors read 120
        "chest_version": "CHEST-1.0",
        "head_version": "HEAD-1.0",
        "files": {"wave.qor": {"size": 25000}, "wave.mp3": {"size": 40000}},
        "fetch_path_prefix": "/sdcard/actions/",
        "discovery": [{"name": "robotsim", "version": "1.0", "address": host,
                       "mac": "00-11-22-33-44-55"}],
        "discovery_one_datagram": True,
        "delete_code": -1,
        "login": "check",             # check | accept | refuse | ignore
        "login_code": 1,
        "answer_before_login": False,
        "replies": {},                # type (text) -> literal, list of literals, or null
        "heartbeat_ms": 1000,
        "heartbeat_hex": None,        # bytes sent in place of each heart-beat (hex), e.g. a bad frame
        "read_paused": False,         # stop reading the command connection (its buffers fill up)
        "silent": False,
        "push_close_after": None,
        "fetch_close_after": None,
        "fetch_stall_after": None,
        "transfer_ports": "shared",   # shared: one push and one fetch port; each: a port per reply
        "playing": None,
        "eyes_led": None,
        "ears_led": None,
        "wifi_connected": None,
        "charge_play": None,
    }


class Record:
    """Everything the double received and did, in order, readable by the control port and
    appended to a JSON-lines file when one is given."""

    def __init__(self, path):
        self.entries = []
        self.cond = threading.Condition()
        self.file = open(path, "a", encoding="utf-8") if path else None

    def add(self, **entry):
        with self.cond:
            entry["seq"] = len(self.entries)
            entry["t"] = round(time.monotonic(), 4)
            self.entries.append(entry)
            if self.file:
                self.file.write(json.dumps(entry, ensure_ascii=False) + "\n")
                self.file.flush()
            self.cond.notify_all()
        return entry

    def since(self, seq):
        with self.cond:
            return list(self.entries[seq:])

    def clear(self):
        with self.cond:
            self.entries.clear()

    @staticmethod
    def matches(entry, match):
        return all(entry.get(k) == v for k, v in match.items())

    def wait(self, match, count, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                found = [e for e in self.entries if self.matches(e, match)]
                if len(found) >= count:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            return None
        data += chunk
    return data


class Connection:
    """One command connection from the application."""

    def __init__(self, sim, sock, peer, number):
        self.sim = sim
        self.sock = sock
        self.peer = peer
        self.number = number
        self.send_lock = threading.Lock()
        self.logged_in = False
        self.closed = threading.Event()

    def send(self, data, what=None, msg_type=None):
        with self.send_lock:
            try:
                self.sock.sendall(data)
            except OSError:
                return False
        if what:
            self.sim.record.add(channel="tcp", event="sent", conn=self.number, what=what, type=msg_type,
                                hex=data.hex())
        return True

    def close(self):
        if not self.closed.is_set():
            self.closed.set()
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.sock.close()

    def heartbeats(self):
        while not self.closed.wait(max(self.sim.get("heartbeat_ms") or 1000, 10) / 1000.0):
            if self.sim.get("heartbeat_ms") and not self.sim.get("silent"):
                beat = self.sim.get("heartbeat_hex")
                if not self.send(bytes.fromhex(beat) if beat else wire.HEARTBEAT):
                    return

    def serve(self):
        self.sim.record.add(channel="tcp", event="connect", conn=self.number, peer=list(self.peer))
        threading.Thread(target=self.heartbeats, daemon=True).start()
        try:
            while not self.closed.is_set():
                if self.sim.get("read_paused"):
                    self.closed.wait(0.02)
                    continue
                if not self.read_frame():
                    break
        except OSError:
            pass
        self.sim.record.add(channel="tcp", event="disconnect", conn=self.number)
        self.close()
        self.sim.forget(self)

    def read_frame(self):
        """Reads one frame as the application's reader does; False when the stream ended."""
        magic = recv_exact(self.sock, 2)
        if magic is None:
            return False
        if struct.unpack("<H", magic)[0] != wire.MAGIC:
            self.sim.record.add(channel="tcp", event="bad_frame", conn=self.number, error="magic",
                                hex=magic.hex())
            return True
        raw_length = recv_exact(self.sock, 4)
        if raw_length is None:
            return False
        length = struct.unpack("<i", raw_length)[0]
        if length < 4 or length - 4 > wire.MAX_BODY:
            self.sim.record.add(channel="tcp", event="bad_frame", conn=self.number, error="length",
                                length=length)
            return True
        rest = recv_exact(self.sock, 4)
        if rest is None:
            return False
        version, reserved = struct.unpack("<HH", rest)
        body = recv_exact(self.sock, length - 4) if length > 4 else b""
        if body is None:
            return False
        if version != wire.VERSION:
            self.sim.record.add(channel="tcp", event="bad_frame", conn=self.number, error="version",
                                version=version, hex=body.hex())
            return True
        self.handle_body(body, reserved)
        return True

    def handle_body(self, body, reserved):
        entry = {"channel": "tcp", "event": "frame", "conn": self.number, "reserved": reserved,
                 "heartbeat": not body, "body_hex": body.hex(), "type": None, "payload": None,
                 "canonical": True, "answered": False}
        if not body:
            self.sim.count_heartbeat()
            return
        if not wire.canonical(body):
            entry.update(canonical=False, error="body is not in the raw-only form")
            self.sim.record.add(**entry)
            return
        try:
            msg_type, payload = wire.parse_envelope(body)
        except ValueError as exc:
            entry.update(error=str(exc))
            self.sim.record.add(**entry)
            return
        entry["type"] = msg_type
        obj = None
        if payload:
            entry["payload_hex"] = payload.hex()
            if not wire.canonical(payload):
                entry.update(canonical=False, error="payload is not in the raw-only form")
                self.sim.record.add(**entry)
                return
            obj = wire.unpack(payload)
            entry["payload"] = repr(obj)
            entry["fields"] = wire.describe(obj)
        try:
            replies = self.sim.answer(self, msg_type, obj, entry)
        except Exception as exc:  # a bad script must not end the connection
            replies = []
            entry["error"] = "double: %s: %s" % (type(exc).__name__, exc)
        entry["answered"] = bool(replies)
        self.sim.record.add(**entry)
        for frame in replies:
            self.send(frame, what="reply", msg_type=msg_type)


class RobotSim:
    def __init__(self, args):
        self.args = args
        self.lock = threading.RLock()
        self.state = default_state(args.host)
        if args.state:
            with open(args.state, encoding="utf-8") as f:
                self.state.update(json.load(f))
        self.record = Record(args.record)
        self.files_dir = args.files_dir or tempfile.mkdtemp(prefix="robotsim-")
        os.makedirs(self.files_dir, exist_ok=True)
        self.handshake = self.read_handshake(args.config)
        with open(args.key, "rb") as f:
            self.private_key = serialization.load_pem_private_key(f.read(), password=None)
        self.connections = []
        self.connection_count = 0
        self.heartbeats_received = 0
        self.pending_push = []
        self.pending_fetch = []
        self.stopping = threading.Event()
        self.listeners = []
        for m in args.misbehave or []:
            self.misbehave(dict(zip(("what", "arg"), m.split("=", 1))))

    @staticmethod
    def read_handshake(path):
        parser = configparser.ConfigParser(interpolation=None)
        with open(path, encoding="utf-8") as f:
            parser.read_file(f)
        return parser.get("RobotLogin", "HandshakeWord", fallback="").encode("ascii")

    # ---- state ----

    def get(self, key):
        with self.lock:
            return self.state.get(key)

    def set_state(self, changes):
        with self.lock:
            self.state.update(changes)

    def count_heartbeat(self):
        with self.lock:
            self.heartbeats_received += 1

    def forget(self, conn):
        with self.lock:
            if conn in self.connections:
                self.connections.remove(conn)

    # ---- listeners ----

    def listen_tcp(self, port):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((self.args.host, port))
        s.listen(16)
        self.listeners.append(s)
        return s

    def accept_loop(self, listener, handler):
        while not self.stopping.is_set():
            try:
                sock, peer = listener.accept()
            except OSError:
                return
            threading.Thread(target=handler, args=(sock, peer), daemon=True).start()

    def on_command_connection(self, sock, peer):
        # What the record calls sent has left at once: tests count the application's turns
        # from there.
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with self.lock:
            self.connection_count += 1
            conn = Connection(self, sock, peer, self.connection_count)
            self.connections.append(conn)
        conn.serve()

    # ---- answers on the command connection ----

    def answer(self, conn, msg_type, obj, entry):
        """The frames to send back for one message (the entry is completed on the way)."""
        if msg_type is None or self.get("silent"):
            return []
        if msg_type != LOGIN and not conn.logged_in and not self.get("answer_before_login"):
            entry["note"] = "not logged in"
            return []
        handler = getattr(self, "on_%d" % msg_type, None)
        reply = handler(conn, obj, entry) if handler else None
        overrides = self.get("replies") or {}
        if str(msg_type) in overrides:
            override = overrides[str(msg_type)]
            if override is None:
                return []
            texts = override if isinstance(override, list) else [override]
            objs = [wire.literal(t) for t in texts]
            if msg_type == LOGIN:
                conn.logged_in = objs[-1] == [0]
            return [wire.message_frame(msg_type, o) for o in objs]
        if reply is None:
            return []
        return [wire.message_frame(msg_type, reply)]

    @staticmethod
    def field(obj, i, default=None):
        return obj[i] if isinstance(obj, list) and len(obj) > i else default

    def on_1(self, conn, obj, entry):
        token = self.field(obj, 0, b"")
        ok = False
        try:
            clear = self.private_key.decrypt(base64.b64decode(token, validate=True), padding.PKCS1v15())
            ok = clear == self.handshake
        except Exception:
            ok = False
        entry["token_ok"] = ok
        entry["token_length"] = len(token) if isinstance(token, bytes) else None
        mode = self.get("login")
        if mode == "ignore":
            return None
        accepted = mode == "accept" or (mode == "check" and ok)
        conn.logged_in = accepted
        entry["login"] = "accepted" if accepted else "refused"
        return [0] if accepted else [self.get("login_code")]

    def on_send_request(self, conn, obj, entry):
        name = wire.text_utf8(self.field(obj, 0, b"")) or ""
        folder = wire.text_utf8(self.field(obj, 1, b"")) or ""
        size = self.field(obj, 2, 0)
        job = {"name": name, "folder": folder, "size": size, "type": entry["type"]}
        port = self.transfer_port(self.on_push_connection, job, self.pending_push, self.push_port)
        path = (folder.rstrip("/") + "/" + name) if folder else name
        return [port, path.encode("utf-8"), self.args.host.encode("ascii")]

    on_2 = on_12 = on_21 = on_22 = on_send_request

    def on_3(self, conn, obj, entry):
        return [a.encode("utf-8") for a in self.get("actions")]

    def on_4(self, conn, obj, entry):
        name = wire.text_utf8(self.field(obj, 0, b"")) or ""
        with self.lock:
            if name in self.state["actions"]:
                self.state["actions"].remove(name)
                return [b"deleted", self.state["delete_code"]]
        return [b"not found", 0]

    def on_5(self, conn, obj, entry):
        self.set_state({"playing": wire.text_utf8(self.field(obj, 0, b""))})

    def on_7(self, conn, obj, entry):
        return [[n.encode("utf-8"), v, t.encode("gbk"), bool(f)] for n, v, t, f in self.get("wifi")]

    def on_8(self, conn, obj, entry):
        texts = [wire.text_utf8(self.field(obj, 0)), wire.text_ansi(self.field(obj, 1)),
                 wire.text_ansi(self.field(obj, 2))]
        entry["texts"] = texts
        self.set_state({"wifi_connected": texts + [self.field(obj, 3)]})

    def on_9(self, conn, obj, entry):
        with self.lock:
            self.state["motors"][str(self.field(obj, 0))] = self.field(obj, 1)

    def on_10(self, conn, obj, entry):
        motor = self.field(obj, 0, 0)
        with self.lock:
            angle = self.state["motors"].get(str(motor), 120)
        return [motor, angle, 0]

    def on_11(self, conn, obj, entry):
        self.set_state({"playing": None})

    def on_13(self, conn, obj, entry):
        name = wire.text_utf8(self.field(obj, 0, b"")) or ""
        return [f.encode("utf-8") for f in (self.get("action_files") or {}).get(name, [])]

    def on_14(self, conn, obj, entry):
        name = wire.text_utf8(self.field(obj, 0, b"")) or ""
        content = self.file_content(name)
        port = self.transfer_port(self.on_fetch_connection, {"name": name, "content": content},
                                  self.pending_fetch, self.fetch_port)
        path = (self.get("fetch_path_prefix") or "") + name
        size = len(content) if content is not None else 0
        return [port, size, path.encode("utf-8"), self.args.host.encode("ascii"), content is not None]

    def on_17(self, conn, obj, entry):
        self.set_state({"ears_led": obj})

    def on_18(self, conn, obj, entry):
        self.set_state({"ears_led": None})

    def on_19(self, conn, obj, entry):
        self.set_state({"eyes_led": obj})

    def on_20(self, conn, obj, entry):
        self.set_state({"eyes_led": None})

    def on_33(self, conn, obj, entry):
        return [0, (self.get("chest_version") or "").encode("gbk")]

    def on_34(self, conn, obj, entry):
        return [0, (self.get("head_version") or "").encode("gbk")]

    def on_37(self, conn, obj, entry):
        if isinstance(obj, list):
            with self.lock:
                for i, angle in enumerate(obj[:20]):
                    self.state["motors"][str(i + 1)] = angle

    def on_60(self, conn, obj, entry):
        self.set_state({"charge_play": self.field(obj, 0)})

    def file_content(self, name):
        spec = (self.get("files") or {}).get(name)
        if spec is None:
            return None
        if "text" in spec:
            return spec["text"].encode("utf-8")
        if "hex" in spec:
            return bytes.fromhex(spec["hex"])
        return bytes(i % 251 for i in range(int(spec.get("size", 0))))

    # ---- file push (the application sends) and fetch (the application receives) ----

    def transfer_port(self, handler, job, pending, shared_port):
        """The port a reply names for this job: the shared one (jobs served in connection order)
        or, with "transfer_ports" "each", a listener of its own that serves one connection."""
        if self.get("transfer_ports") != "each":
            with self.lock:
                pending.append(job)
            return shared_port
        listener = self.listen_tcp(0)

        def serve_one():
            try:
                sock, peer = listener.accept()
            except OSError:
                return
            finally:
                listener.close()
            handler(sock, peer, job)

        threading.Thread(target=serve_one, daemon=True).start()
        return listener.getsockname()[1]

    def on_push_connection(self, sock, peer, job=None):
        with self.lock:
            if job is None:
                job = self.pending_push.pop(0) if self.pending_push else {"name": "", "folder": "", "size": None}
            close_after = self.state.get("push_close_after")
        received = bytearray()
        expected = job["size"]
        closed_early = False
        try:
            while expected is None or len(received) < expected:
                want = 65536 if expected is None else expected - len(received)
                if close_after is not None:
                    want = min(want, close_after - len(received))
                    if want <= 0:
                        closed_early = True
                        break
                chunk = sock.recv(want)
                if not chunk:
                    break
                received += chunk
        except OSError:
            pass
        safe = os.path.basename(job["name"].replace("\\", "/")) or "unnamed"
        path = os.path.join(self.files_dir, "%d-%s" % (len(self.record.entries), safe))
        with open(path, "wb") as f:
            f.write(received)
        complete = expected is not None and len(received) == expected
        self.record.add(channel="push", event="file", name=job["name"], folder=job["folder"],
                        type=job.get("type"), expected=expected, received=len(received), complete=complete,
                        closed_early=closed_early, sha256=hashlib.sha256(received).hexdigest(), path=path)
        extra = 0
        if not closed_early:
            try:
                while True:
                    chunk = sock.recv(65536)
                    if not chunk:
                        break
                    extra += len(chunk)
            except OSError:
                pass
            self.record.add(channel="push", event="closed", name=job["name"], extra=extra)
        sock.close()

    def on_fetch_connection(self, sock, peer, job=None):
        with self.lock:
            if job is None:
                job = self.pending_fetch.pop(0) if self.pending_fetch else {"name": "", "content": b""}
            close_after = self.state.get("fetch_close_after")
            stall_after = self.state.get("fetch_stall_after")
        content = job["content"] or b""
        limit = len(content)
        if close_after is not None:
            limit = min(limit, close_after)
        elif stall_after is not None:
            limit = min(limit, stall_after)
        sent = 0
        try:
            while sent < limit:
                sent += sock.send(content[sent:min(limit, sent + 16384)])
        except OSError:
            pass
        self.record.add(channel="fetch", event="file", name=job["name"], size=len(content), sent=sent,
                        complete=sent == len(content), closed_early=close_after is not None and sent < len(content))
        if close_after is None:
            # Hold the connection (a stalled transfer, or a finished one) until the peer closes.
            try:
                while sock.recv(65536):
                    pass
            except OSError:
                pass
        sock.close()

    # ---- discovery ----

    def udp_loop(self, udp):
        while not self.stopping.is_set():
            try:
                data, sender = udp.recvfrom(65536)
            except OSError:
                return
            if sender is None:
                return  # shut down by stop()
            answered = False
            with self.lock:
                self.last_searcher = sender
            for body in wire.parse_datagram(data):
                try:
                    msg_type, _payload = wire.parse_envelope(body)
                except ValueError:
                    continue
                if msg_type == DISCOVERY_SEARCH:
                    try:
                        answered = self.answer_search(udp, sender) or answered
                    except Exception as exc:
                        self.record.add(channel="udp", event="error", error="%s: %s" % (type(exc).__name__, exc))
            self.record.add(channel="udp", event="datagram", peer=list(sender), hex=data.hex(),
                            answered=answered)

    def answer_search(self, udp, sender):
        robots = self.get("discovery") or []
        if not robots or self.get("silent"):
            return False
        frames = []
        for r in robots:
            record = [str(r.get(k, "")).encode("gbk") for k in ("name", "version", "address", "mac")]
            frames.append(wire.message_frame(DISCOVERY_ANSWER, record))
        port = self.args.answer_port or sender[1]
        datagrams = [b"".join(frames)] if self.get("discovery_one_datagram") else frames
        for d in datagrams:
            udp.sendto(d, (sender[0], port))
        return True

    # ---- misbehaviour and control ----

    def clients(self, number=None):
        with self.lock:
            return [c for c in self.connections if number is None or c.number == number]

    def send_all(self, data, number=None, what="raw"):
        targets = self.clients(number)
        for c in targets:
            c.send(data, what=what)
        return len(targets)

    def misbehave(self, req):
        what = req.get("what")
        arg = req.get("arg")
        conn = req.get("conn")
        if what == "garbage":
            size = int(arg or req.get("size") or 64)
            return {"clients": self.send_all(bytes(random.getrandbits(8) for _ in range(size)), conn, what)}
        if what == "wrong_magic":
            return {"clients": self.send_all(wire.build_frame(b"", magic=0x4321), conn, what)}
        if what == "oversized_length":
            length = int(arg or req.get("length") or 0xFFFFFFF0)
            return {"clients": self.send_all(wire.build_frame(b"", length=length), conn, what)}
        if what == "silence":
            self.set_state({"silent": arg not in ("0", "false", False)})
            return {}
        if what == "refuse_login":
            self.set_state({"login": "refuse", "login_code": int(arg or req.get("code") or 1)})
            return {}
        if what == "close":
            targets = self.clients(conn)
            for c in targets:
                c.close()
            return {"clients": len(targets)}
        if what == "close_mid_transfer":
            at = int(arg or req.get("after") or 0)
            side = req.get("side", "both")
            if side in ("both", "push"):
                self.set_state({"push_close_after": at})
            if side in ("both", "fetch"):
                self.set_state({"fetch_close_after": at})
            return {}
        if what == "stall_transfer":
            self.set_state({"fetch_stall_after": int(arg or req.get("after") or 0)})
            return {}
        raise ValueError("unknown misbehaviour: %s" % what)

    def control(self, req):
        cmd = req.get("cmd")
        if cmd == "ping":
            return {"ports": self.ports()}
        if cmd == "state":
            with self.lock:
                return {"state": copy.deepcopy(self.state), "clients": [c.number for c in self.connections],
                        "heartbeats_received": self.heartbeats_received}
        if cmd == "set":
            self.set_state(req.get("state") or {})
            return {}
        if cmd == "record":
            entries = self.record.since(int(req.get("since", 0)))
            return {"entries": entries, "next": len(self.record.entries)}
        if cmd == "clear":
            self.record.clear()
            return {}
        if cmd == "wait":
            match = req.get("match") or {}
            found = self.record.wait(match, int(req.get("count", 1)), float(req.get("timeout", 10)))
            if found is None:
                raise TimeoutError("no %d entries matching %s" % (int(req.get("count", 1)), json.dumps(match)))
            return {"entries": found}
        if cmd == "send":
            return {"clients": self.send_all(bytes.fromhex(req["hex"]), req.get("conn"))}
        if cmd == "send_frame":
            payload = bytes.fromhex(req["payload_hex"]) if "payload_hex" in req else None
            obj = wire.literal(req["payload"]) if "payload" in req else None
            frame = wire.message_frame(int(req["type"]), obj, payload)
            return {"clients": self.send_all(frame, req.get("conn"), "frame"), "hex": frame.hex()}
        if cmd == "misbehave":
            return self.misbehave(req)
        if cmd == "expect_push":
            # The next push connection carries this file (as a send request would announce it).
            with self.lock:
                self.pending_push.append({"name": req.get("name", ""), "folder": req.get("folder", ""),
                                          "size": req.get("size"), "type": None})
            return {"port": self.push_port}
        if cmd == "offer_fetch":
            # The next fetch connection serves this file of the state's "files" (as a fetch
            # request would announce it).
            name = req.get("name", "")
            content = self.file_content(name)
            with self.lock:
                self.pending_fetch.append({"name": name, "content": content})
            return {"port": self.fetch_port, "size": len(content) if content is not None else 0,
                    "sha256": hashlib.sha256(content or b"").hexdigest()}
        if cmd == "send_udp":
            # A raw datagram from the discovery socket, by default to the last searcher.
            if self.udp is None:
                raise ValueError("discovery is off")
            with self.lock:
                last = self.last_searcher
            host = req.get("host") or (last[0] if last else self.args.host)
            port = int(req.get("port") or self.args.answer_port or (last[1] if last else 6000))
            self.udp.sendto(bytes.fromhex(req["hex"]), (host, port))
            return {"to": [host, port]}
        if cmd == "pack":
            return {"hex": wire.pack(wire.literal(req["value"])).hex()}
        if cmd == "unpack":
            data = bytes.fromhex(req["hex"])
            obj = wire.unpack(data)
            return {"repr": repr(obj), "canonical": wire.canonical(data)}
        if cmd == "frame":
            obj = wire.literal(req["payload"]) if "payload" in req else None
            return {"hex": wire.message_frame(int(req["type"]), obj).hex()}
        if cmd == "quit":
            threading.Thread(target=self.stop, daemon=True).start()
            return {}
        raise ValueError("unknown command: %s" % cmd)

    def on_control_connection(self, sock, peer):
        f = sock.makefile("rwb")
        try:
            for line in f:
                if not line.strip():
                    continue
                try:
                    reply = self.control(json.loads(line))
                    reply["ok"] = True
                except Exception as exc:
                    reply = {"ok": False, "error": "%s: %s" % (type(exc).__name__, exc)}
                f.write((json.dumps(reply, ensure_ascii=False) + "\n").encode("utf-8"))
                f.flush()
        except OSError:
            pass
        finally:
            sock.close()

    # ---- start and stop ----

    def ports(self):
        return {"host": self.args.host, "port": self.port, "control": self.control_port,
                "push": self.push_port, "fetch": self.fetch_port, "udp": self.udp_port}

    def start(self):
        a = self.args
        main = self.listen_tcp(a.port)
        self.port = main.getsockname()[1]
        control = self.listen_tcp(a.control_port)
        self.control_port = control.getsockname()[1]
        push = self.listen_tcp(a.push_port)
        self.push_port = push.getsockname()[1]
        fetch = self.listen_tcp(a.fetch_port)
        self.fetch_port = fetch.getsockname()[1]
        self.udp_port = None
        self.udp = None
        self.last_searcher = None
        for listener, handler in ((main, self.on_command_connection), (control, self.on_control_connection),
                                  (push, self.on_push_connection), (fetch, self.on_fetch_connection)):
            threading.Thread(target=self.accept_loop, args=(listener, handler), daemon=True).start()
        if not a.no_udp:
            udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            udp.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
            udp.bind((a.udp_bind, a.udp_port))
            self.udp_port = udp.getsockname()[1]
            self.udp = udp
            self.listeners.append(udp)
            threading.Thread(target=self.udp_loop, args=(udp,), daemon=True).start()
        print("READY " + json.dumps(self.ports()), flush=True)

    def stop(self):
        self.stopping.set()
        for c in self.clients():
            c.close()
        for s in self.listeners:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()


def main():
    p = argparse.ArgumentParser(description="Robot double for tests.")
    p.add_argument("--host", default="127.0.0.1", help="address of every TCP listener (default 127.0.0.1)")
    p.add_argument("--port", type=int, default=6100, help="command port (default 6100; 0 picks a free one)")
    p.add_argument("--control-port", type=int, default=0, help="JSON-lines control port (default: free)")
    p.add_argument("--push-port", type=int, default=0, help="port named in send-file replies (default: free)")
    p.add_argument("--fetch-port", type=int, default=0, help="port named in fetch replies (default: free)")
    p.add_argument("--udp-bind", default="127.255.255.255", help="discovery address (default 127.255.255.255)")
    p.add_argument("--udp-port", type=int, default=6000, help="discovery port (default 6000)")
    p.add_argument("--answer-port", type=int, default=6000,
                   help="port discovery answers go to (default 6000; 0: the searcher's port)")
    p.add_argument("--no-udp", action="store_true", help="no discovery")
    p.add_argument("--config", default=os.path.join(HERE, "..", "..", "data", "Robot", "Config.ini"),
                   help="INI file whose [RobotLogin] HandshakeWord the login must carry")
    p.add_argument("--key", default=os.path.join(HERE, "test_robot_private_key.pem"),
                   help="private key that decrypts the connect token")
    p.add_argument("--state", help="JSON file merged into the initial state")
    p.add_argument("--record", help="JSON-lines file to append every record entry to")
    p.add_argument("--files-dir", help="folder for pushed files (default: a new temporary folder)")
    p.add_argument("--misbehave", action="append", metavar="WHAT[=ARG]",
                   help="misbehaviour from the start (silence, refuse_login[=code], close_mid_transfer=N, ...)")
    p.add_argument("--exit-with-stdin", action="store_true", help="exit when standard input closes")
    args = p.parse_args()

    sim = RobotSim(args)
    sim.start()
    signal.signal(signal.SIGTERM, lambda *_: sim.stopping.set())
    signal.signal(signal.SIGINT, lambda *_: sim.stopping.set())
    if args.exit_with_stdin:
        def watch():
            sys.stdin.read()
            sim.stopping.set()
        threading.Thread(target=watch, daemon=True).start()
    while not sim.stopping.wait(0.2):
        pass
    sim.stop()


if __name__ == "__main__":
    main()
