#!/usr/bin/python3
"""Web-service double for tests and trials: plays the user web service and the library web
service (actions and apps) on a loopback address, checks each request's signature, answers
from a sample catalogue, serves pictures and packages, records every request and misbehaves
on request. See README.md for the command line and the control interface."""

import argparse
import base64
import datetime
import hashlib
import http.server
import json
import os
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from catalogue import Catalogue, evil_zip, short_zip  # noqa: E402
from services import Services  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
JSON_TYPE = "application/json;charset=UTF-8"
MODES = ("status", "empty", "badjson", "json", "close", "drop", "slow", "hold", "nolength", "chunked", "evilzip",
         "shortzip", "textstatus")
# The texts a "textstatus" rule writes for a true and a false "status", by its "form".
TEXT_STATUS_FORMS = {"words": ("true", "false"), "digits": ("1", "0")}


def read_ini(path):
    """{section lower-case: {key lower-case: value}} with blanks and one pair of quotes removed."""
    sections = {}
    current = None
    with open(path, encoding="utf-8-sig") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and "]" in line:
                current = sections.setdefault(line[1:line.index("]")].strip().lower(), {})
            elif current is not None and "=" in line and not line.startswith(";"):
                key, value = line.split("=", 1)
                value = value.strip()
                if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
                    value = value[1:-1]
                current[key.strip().lower()] = value
    return sections


def local_time_of(request_time):
    return time.mktime(time.strptime(request_time, "%Y%m%d%H%M%S"))


class Sim:
    """Everything the servers share: keys, catalogue, services, faults and the request record."""

    def __init__(self, args, ports):
        self.args = args
        self.ports = ports
        self.library_key = args.library_key.encode("utf-8")
        self.user_key = args.user_key.encode("utf-8")
        self.catalogue = Catalogue(args.catalogue, args.host, ports["library_port"], ports["app_port"])
        self.services = Services(self.catalogue, args.sms_code)
        for spec in args.user:
            name, _, password = spec.partition(":")
            self.services.add_user(name, password)
        self.lock = threading.Lock()
        self.records = []
        self.faults = []
        self.next_fault = 1
        self.holds = {}  # fault id -> Event set when the held replies may go
        self.record_file = open(args.record, "a", encoding="utf-8") if args.record else None
        for spec in args.fault:
            self.add_fault(parse_fault_option(spec))

    # ---- signatures ----

    def signature(self, service, data):
        """"ok", "missing" (no requestTime/requestKey), "bad" (wrong digest) or "stale" (time)."""
        if not isinstance(data, dict):
            return "missing"
        when, key = data.get("requestTime"), data.get("requestKey")
        if not isinstance(when, str) or not isinstance(key, str):
            return "missing"
        if len(when) != 14 or not when.isdigit():
            return "bad"
        if service == "user":
            signed = when.encode("ascii") + self.user_key
        else:
            signed = self.library_key + when.encode("ascii")
        if key != hashlib.md5(signed).hexdigest().upper():
            return "bad"
        if self.args.max_skew > 0:
            try:
                if abs(time.time() - local_time_of(when)) > self.args.max_skew:
                    return "stale"
            except (ValueError, OverflowError):
                return "bad"
        return "ok"

    # ---- faults ----

    def add_fault(self, rule):
        rule = dict(rule)
        if rule.get("mode") not in MODES:
            raise ValueError("unknown mode %r" % rule.get("mode"))
        rule.setdefault("path", "*")
        rule.setdefault("service", "*")
        rule.setdefault("times", 1)
        if rule["mode"] == "textstatus" and rule.setdefault("form", "words") not in TEXT_STATUS_FORMS:
            raise ValueError("unknown form %r" % rule["form"])
        with self.lock:
            rule["id"] = self.next_fault
            self.next_fault += 1
            self.faults.append(rule)
            if rule["mode"] == "hold":
                self.holds[rule["id"]] = threading.Event()
        return rule["id"]

    def release(self, fault_id):
        """Lets the replies held by this rule go, now and later; False for no such hold."""
        with self.lock:
            gate = self.holds.get(fault_id)
        if gate:
            gate.set()
        return gate is not None

    def release_all(self):
        with self.lock:
            gates = list(self.holds.values())
            self.holds.clear()
        for gate in gates:
            gate.set()

    def wait_released(self, fault):
        with self.lock:
            gate = self.holds.get(fault["id"])
        # A test that never releases does not keep a handler thread for ever.
        if gate:
            gate.wait(float(fault.get("limit", 60)))

    def take_fault(self, service, path):
        """The first rule for this request, counted down; None when none applies."""
        with self.lock:
            for rule in self.faults:
                if rule["path"] not in ("*", path) or rule["service"] not in ("*", service):
                    continue
                if rule["times"] > 0:
                    rule["times"] -= 1
                    if rule["times"] == 0:
                        self.faults.remove(rule)
                return dict(rule)
        return None

    # ---- record ----

    def record(self, entry):
        with self.lock:
            entry["seq"] = len(self.records) + 1
            self.records.append(entry)
            if self.record_file:
                self.record_file.write(json.dumps(entry, ensure_ascii=False) + "\n")
                self.record_file.flush()
        if not self.args.quiet:
            print("websim: %s %s %s -> %s%s" % (entry["service"], entry["method"], entry["path"], entry["status"],
                                                " (%s)" % entry["fault"] if entry["fault"] else ""),
                  file=sys.stderr, flush=True)

    def reset(self):
        with self.lock:
            self.records.clear()
            self.faults.clear()
        self.release_all()
        self.services.reset()


def parse_fault_option(spec):
    """PATH=MODE[:ARG], e.g. /qor/user/login=status:500, *=slow:3, /x=close:10 (always on)."""
    path, _, mode = spec.partition("=")
    mode, _, arg = mode.partition(":")
    rule = {"path": path or "*", "mode": mode, "times": -1}
    if arg:
        key = {"status": "status", "slow": "delay", "close": "bytes", "json": "body", "textstatus": "form"}.get(mode)
        if key is None:
            raise ValueError("mode %s takes no argument" % mode)
        rule[key] = arg if mode in ("json", "textstatus") else float(arg) if mode == "slow" else int(arg)
    return rule


def text_status(payload, form):
    """The reply with a true or false "status" written as a text of the form; others unchanged."""
    try:
        reply = json.loads(payload.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return payload
    if not isinstance(reply, dict) or not isinstance(reply.get("status"), bool):
        return payload
    reply["status"] = TEXT_STATUS_FORMS[form][0 if reply["status"] else 1]
    return json.dumps(reply, ensure_ascii=False).encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "websim/1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.dispatch()

    do_POST = do_PUT = do_DELETE = do_GET

    @property
    def sim(self):
        return self.server.sim

    def read_body(self):
        length = self.headers.get("Content-Length")
        if length is not None:
            return self.rfile.read(int(length))
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            body = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    self.rfile.readline()
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        return b""

    def dispatch(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.read_body()
        if self.server.service == "control":
            self.control(url, body)
            return
        entry = self.entry(url, body)
        status, payload, content_type, data = self.answer(url.path, body, entry)
        fault = self.sim.take_fault(self.server.service, url.path)
        entry["status"] = status
        entry["fault"] = fault["mode"] if fault else None
        if fault and fault["mode"] == "status":
            entry["status"] = int(fault.get("status", 500))
        self.sim.record(entry)
        self.send(status, payload, content_type, fault)

    def entry(self, url, body):
        text = None
        try:
            text = body.decode("utf-8")
        except UnicodeDecodeError:
            pass
        parsed = None
        if text:
            try:
                parsed = json.loads(text)
            except ValueError:
                pass
        headers = {}
        for name, value in self.headers.items():
            headers[name] = headers[name] + ", " + value if name in headers else value
        return {
            "time": datetime.datetime.now().isoformat(timespec="milliseconds"),
            "service": self.server.service,
            "client": self.client_address[0],
            "method": self.command,
            "path": url.path,
            "query": url.query,
            "headers": headers,
            "body": text,
            "body_base64": base64.b64encode(body).decode("ascii"),
            "body_utf8": text is not None,
            "json": parsed,
            "signature": "none",
        }

    def answer(self, path, body, entry):
        """(status, body bytes, content type, parsed body) of the normal reply."""
        service = self.server.service
        sim = self.sim
        if path in sim.catalogue.files:
            data, content_type, kind = sim.catalogue.files[path]
            if self.command != "GET":
                return self.json(405, {"status": False, "info": "4005", "message": "GET only"})
            if kind == "package":
                entry["signature"] = sim.signature("library", entry["json"]) if body else "missing"
                if entry["signature"] != "ok":
                    return self.json(403, {"status": False, "info": "4003", "message": "signature check failed"})
            return 200, data, content_type, None
        if not sim.services.handles(service, path):
            return self.json(404, {"status": False, "info": "4004", "message": "no such path"})
        if self.command != "POST":
            return self.json(405, {"status": False, "info": "4005", "message": "POST only"})
        if not self.headers.get("Content-Type", "").lower().startswith("application/json"):
            return self.json(415, {"status": False, "info": "4015", "message": "JSON bodies only"})
        data = entry["json"]
        if not isinstance(data, dict):
            return self.json(400, {"status": False, "info": "4000", "message": "body is not a JSON object in UTF-8"})
        entry["signature"] = sim.signature(service, data)
        if entry["signature"] != "ok":
            return self.json(403, {"status": False, "info": "4003", "message": "signature check failed"})
        if str(data.get("appType")) != "2":
            return self.json(400, {"status": False, "info": "4000", "message": "appType"})
        operation = {"library": sim.services.library, "apps": sim.services.apps, "user": sim.services.user}[service]
        status, reply = operation(path, data)
        return self.json(status, reply)

    @staticmethod
    def json(status, obj):
        return status, json.dumps(obj, ensure_ascii=False).encode("utf-8"), JSON_TYPE, obj

    def send(self, status, payload, content_type, fault):
        mode = fault["mode"] if fault else None
        if mode == "status":
            status = int(fault.get("status", 500))
            payload = fault.get("body", "websim: status %d on request" % status).encode("utf-8")
            content_type = "text/plain;charset=UTF-8"
        elif mode == "empty":
            status, payload = 200, b""
        elif mode == "badjson":
            status, payload, content_type = 200, b'{"status":true,"models":[{"actionId":', JSON_TYPE
        elif mode == "json":
            body = fault.get("body", "")
            status, content_type = 200, JSON_TYPE
            payload = (body if isinstance(body, str) else json.dumps(body, ensure_ascii=False)).encode("utf-8")
        elif mode == "evilzip":
            status, payload, content_type = 200, evil_zip(), "application/zip"
        elif mode == "shortzip":
            status, payload, content_type = 200, short_zip(), "application/zip"
        elif mode == "textstatus":
            payload = text_status(payload, fault.get("form", "words"))
        elif mode == "drop":
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if mode == "slow" and fault.get("where", "head") == "head":
            time.sleep(float(fault.get("delay", 5)))
        if mode == "hold":
            self.sim.wait_released(fault)

        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if mode == "chunked":
            self.send_header("Transfer-Encoding", "chunked")
        elif mode == "nolength":
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(payload)))
        self.end_headers()

        if mode == "chunked":
            for i in range(0, len(payload), 1000):
                part = payload[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
        elif mode == "close":
            self.wfile.write(payload[:int(fault.get("bytes", len(payload) // 2))])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif mode == "slow" and fault.get("where") == "body":
            half = len(payload) // 2
            self.wfile.write(payload[:half])
            self.wfile.flush()
            time.sleep(float(fault.get("delay", 5)))
            self.wfile.write(payload[half:])
        else:
            self.wfile.write(payload)
        self.wfile.flush()

    # ---- control interface ----

    def control(self, url, body):
        sim = self.sim
        path = url.path.rstrip("/")
        try:
            data = json.loads(body.decode("utf-8")) if body else {}
            if path == "/control/info" and self.command == "GET":
                out = dict(sim.ports, host=sim.args.host, sms_code=sim.args.sms_code)
            elif path == "/control/requests" and self.command == "GET":
                query = urllib.parse.parse_qs(url.query)
                since = int(query.get("since", ["0"])[0])
                with sim.lock:
                    out = {"requests": [r for r in sim.records if r["seq"] > since]}
            elif path == "/control/requests/clear" and self.command == "POST":
                with sim.lock:
                    sim.records.clear()
                out = {"ok": True}
            elif path == "/control/faults" and self.command == "GET":
                with sim.lock:
                    out = {"faults": list(sim.faults)}
            elif path == "/control/faults" and self.command == "POST":
                out = {"ok": True, "id": sim.add_fault(data)}
            elif path == "/control/faults/clear" and self.command == "POST":
                with sim.lock:
                    sim.faults.clear()
                sim.release_all()
                out = {"ok": True}
            elif path == "/control/faults/release" and self.command == "POST":
                out = {"ok": sim.release(int(data["id"]))}
            elif path == "/control/users" and self.command == "POST":
                out = {"ok": True, "userId": sim.services.add_user(str(data["userName"]), str(data["password"]))}
            elif path == "/control/catalogue" and self.command == "GET":
                out = sim.catalogue.summary()
            elif path == "/control/reset" and self.command == "POST":
                sim.reset()
                out = {"ok": True}
            elif path == "/control/stop" and self.command == "POST":
                out = {"ok": True}
                threading.Thread(target=self.server.stop_all, daemon=True).start()
            else:
                status, payload, content_type, _ = self.json(404, {"ok": False, "error": "no such control path"})
                self.send(status, payload, content_type, None)
                return
            status, payload, content_type, _ = self.json(200, out)
        except (ValueError, KeyError, TypeError) as e:
            status, payload, content_type, _ = self.json(400, {"ok": False, "error": str(e)})
        self.send(status, payload, content_type, None)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, service, tls=None):
        super().__init__(address, Handler)
        self.service = service
        self.tls = tls  # an ssl.SSLContext: this listener speaks https
        self.sim = None
        self.stop_all = None

    def finish_request(self, request, client_address):
        if self.tls is None:
            super().finish_request(request, client_address)
            return
        # The handshake runs on the request's own thread, so a stalled client blocks no other.
        request.settimeout(10)
        try:
            secure = self.tls.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return  # the client refused the certificate or went away
        try:
            secure.settimeout(None)
            super().finish_request(secure, client_address)
        finally:
            try:
                secure.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            secure.close()

    def handle_error(self, request, client_address):
        # A client that gave up (time-outs, stops) is expected here; anything else is reported.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--user-port", type=int, default=8090, help="user service port (0: any free)")
    parser.add_argument("--library-port", type=int, default=8080, help="library actions port (0: any free)")
    parser.add_argument("--app-port", type=int, default=8081, help="library apps port (0: any free)")
    parser.add_argument("--control-port", type=int, default=0, help="control interface port (default: any free)")
    parser.add_argument("--config", help="Robot/Config.ini whose signing keys the double checks against")
    parser.add_argument("--library-key", help="library signing key (instead of --config)")
    parser.add_argument("--user-key", help="user service signing key (instead of --config)")
    parser.add_argument("--catalogue", default=os.path.join(HERE, "catalogue.json"))
    parser.add_argument("--record", help="also append every request as one JSON line to this file")
    parser.add_argument("--fault", action="append", default=[], metavar="PATH=MODE[:ARG]",
                        help="misbehave on every request to PATH (* for all); repeatable")
    parser.add_argument("--user", action="append", default=[], metavar="NAME:PASSWORD", help="add an account")
    parser.add_argument("--sms-code", default="123456", help="the SMS code the double 'sends'")
    parser.add_argument("--max-skew", type=int, default=900,
                        help="seconds a requestTime may differ from local time (0: no check)")
    parser.add_argument("--tls-cert", help="certificate (PEM) of the service listeners: they speak https")
    parser.add_argument("--tls-key", help="private key (PEM) of --tls-cert")
    parser.add_argument("--exit-on-stdin-eof", action="store_true", help="stop when standard input closes")
    parser.add_argument("--quiet", action="store_true", help="no line per request on standard error")
    args = parser.parse_args(argv)

    if args.config:
        ini = read_ini(args.config)
        args.library_key = args.library_key or ini.get("actionlibrary", {}).get("signkey")
        args.user_key = args.user_key or ini.get("userservice", {}).get("signkey")
    if not args.library_key or not args.user_key:
        parser.error("signing keys missing: give --config (sections ActionLibrary and UserService) or the keys")

    tls = None
    if args.tls_cert or args.tls_key:
        if not args.tls_cert or not args.tls_key:
            parser.error("--tls-cert and --tls-key go together")
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        try:
            tls.load_cert_chain(args.tls_cert, args.tls_key)
        except (OSError, ssl.SSLError) as e:
            print("websim: cannot load the certificate: %s" % e, file=sys.stderr)
            return 2

    servers = {}
    try:
        for service, port in (("user", args.user_port), ("library", args.library_port), ("apps", args.app_port),
                              ("control", args.control_port)):
            servers[service] = Server((args.host, port), service, None if service == "control" else tls)
    except OSError as e:
        print("websim: cannot listen on %s: %s" % (args.host, e), file=sys.stderr)
        return 2
    ports = {s + "_port": servers[n].server_address[1]
             for s, n in (("user", "user"), ("library", "library"), ("app", "apps"), ("control", "control"))}
    sim = Sim(args, ports)

    done = threading.Event()

    def stop_all():
        done.set()

    for server in servers.values():
        server.sim = sim
        server.stop_all = stop_all
        threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    if args.exit_on_stdin_eof:
        threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()

    print("WEBSIM READY " + json.dumps(dict(ports, host=args.host, scheme="https" if tls else "http")), flush=True)
    while not done.wait(0.05):
        pass
    for server in servers.values():
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
