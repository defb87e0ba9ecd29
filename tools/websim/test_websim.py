"""Tests of the web-service double itself, run against a real instance on loopback."""

import hashlib
import http.client
import io
import json
import os
import ssl
import subprocess
import tempfile
import sys
import threading
import time
import unittest
import urllib.error
import urllib.request
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
# Loopback only: no proxy from the environment.
urllib.request.install_opener(urllib.request.build_opener(urllib.request.ProxyHandler({})))
LIBRARY_KEY = "Lib-Key#0123456!"
USER_KEY = "Usr-Key#6543210!"


def signed(service, **members):
    when = time.strftime("%Y%m%d%H%M%S")
    text = (LIBRARY_KEY + when) if service == "library" else (when + USER_KEY)
    body = {"appType": "2" if service == "library" else 2, "serviceVersion": "",
            "requestKey": hashlib.md5(text.encode()).hexdigest().upper(), "requestTime": when}
    body.update(members)
    return body


class RunsWebSim:
    """Starts the double on free ports for a test and stops it afterwards."""

    def start(self, *extra):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "websim.py"), "--user-port", "0", "--library-port", "0",
             "--app-port", "0", "--library-key", LIBRARY_KEY, "--user-key", USER_KEY, "--quiet",
             "--exit-on-stdin-eof", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.stop)
        line = self.proc.stdout.readline()
        self.assertTrue(line.startswith("WEBSIM READY "), line)
        self.ports = json.loads(line[len("WEBSIM READY "):])

    def stop(self):
        self.proc.stdin.close()
        self.proc.wait(10)
        self.proc.stdout.close()


class WebSimTest(RunsWebSim, unittest.TestCase):
    def setUp(self):
        self.start("--fault", "/always/broken=status:503")

    def url(self, service, path):
        port = self.ports[{"apps": "app"}.get(service, service) + "_port"]
        return "http://127.0.0.1:%d%s" % (port, path)

    def call(self, service, path, body=None, method="POST", raw=None):
        data = raw if raw is not None else (json.dumps(body, ensure_ascii=False).encode() if body is not None else None)
        req = urllib.request.Request(self.url(service, path), data=data, method=method,
                                     headers={"Content-Type": "application/json;charset=UTF-8"})
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                return r.status, r.read(), r.headers
        except urllib.error.HTTPError as e:
            return e.code, e.read(), e.headers

    def post(self, service, path, **members):
        status, body, _ = self.call(service, path, signed("user" if service == "user" else "library", **members))
        return status, json.loads(body)

    def control(self, path, body=None):
        status, reply, _ = self.call("control", path, body, method="POST" if body is not None else "GET")
        self.assertEqual(status, 200, reply)
        return json.loads(reply)

    def test_signature_checks_follow_each_service(self):
        ok = signed("library", page="1")
        cases = [
            ("library", "/qor/action/getListByPage", ok, 200, "ok"),
            ("library", "/qor/action/getListByPage", dict(ok, requestKey=ok["requestKey"].lower()), 403, "bad"),
            ("library", "/qor/action/getListByPage", {k: v for k, v in ok.items() if k != "requestKey"}, 403,
             "missing"),
            ("library", "/qor/action/getListByPage", dict(ok, requestTime="2017030509070"), 403, "bad"),
            ("library", "/qor/action/getListByPage",
             dict(signed("library"), requestTime="20170305090703",
                  requestKey=hashlib.md5((LIBRARY_KEY + "20170305090703").encode()).hexdigest().upper()), 403,
             "stale"),
            ("user", "/qor/user/check", signed("user", userEmail="x@y.z"), 200, "ok"),
            ("user", "/qor/user/check", signed("library", userEmail="x@y.z"), 403, "bad"),  # digest of key+time
            ("apps", "/opencenter/app/accessGetListByPage", signed("library", page="1"), 200, "ok"),
        ]
        for service, path, body, status, verdict in cases:
            got, _, _ = self.call(service, path, body)
            self.assertEqual(got, status, (service, path, verdict))
            self.assertEqual(self.control("/control/requests")["requests"][-1]["signature"], verdict)

    def test_requests_must_be_json_posts(self):
        self.assertEqual(self.call("library", "/qor/action/detail", method="GET")[0], 405)
        self.assertEqual(self.call("library", "/no/such/path", signed("library"))[0], 404)
        req = urllib.request.Request(self.url("library", "/qor/action/detail"),
                                     data=json.dumps(signed("library")).encode(), method="POST",
                                     headers={"Content-Type": "text/plain"})
        with self.assertRaises(urllib.error.HTTPError) as e:
            urllib.request.urlopen(req, timeout=10)
        self.assertEqual(e.exception.code, 415)
        e.exception.close()
        self.assertEqual(self.call("library", "/qor/action/detail", raw=b'{"actionId":"1"')[0], 400)

    def test_action_lists_page_filter_and_sort(self):
        status, reply = self.post("library", "/qor/action/getListByPage", page="1", pageSize="5")
        self.assertEqual((status, reply["totalPage"], len(reply["models"])), (200, 3, 5))
        dates = [m["actionDate"] for m in reply["models"]]
        self.assertEqual(dates, sorted(dates, reverse=True))
        _, last = self.post("library", "/qor/action/getListByPage", page="3", pageSize="5")
        self.assertEqual(len(last["models"]), 2)
        _, stories = self.post("library", "/qor/action/getListByPageHost", actionType="3", page="1")
        self.assertEqual({m["actionType"] for m in stories["models"]}, {3})
        praise = [m["actionPraiseTime"] for m in stories["models"]]
        self.assertEqual(praise, sorted(praise, reverse=True))
        _, comments = self.post("library", "/qor/action/getListByPageComment", page="1", pageSize="100")
        self.assertEqual(len(comments["models"]), 12)
        both = [m for m in comments["models"] if m["actionId"] == 104][0]
        self.assertTrue(both["actionImagePath"] and both["actionVideoPath"])
        self.assertEqual(self.post("library", "/qor/action/getListByPage", page="x")[0], 400)
        _, apps = self.post("apps", "/opencenter/app/accessGetListByPage", actionType="2", page="1")
        self.assertEqual([m["appId"] for m in apps["models"]], [203, 204])
        self.assertIn("故事", apps["models"][0]["appName"])

    def test_downloads_need_a_signed_body_pictures_do_not(self):
        _, reply = self.post("library", "/qor/action/getListByPage", page="1", pageSize="1")
        package_url = reply["models"][0]["actionPath"]
        path = package_url.split(str(self.ports["library_port"]), 1)[1]
        status, data, headers = self.call("library", path, signed("library"), method="GET")
        self.assertEqual(status, 200)
        self.assertEqual(int(headers["Content-Length"]), len(data))
        names = zipfile.ZipFile(io.BytesIO(data)).namelist()
        self.assertTrue(any(n.endswith(".qor") for n in names), names)
        self.assertEqual(self.call("library", path, method="GET")[0], 403)
        self.assertEqual(self.call("library", path, dict(signed("library"), requestKey="0" * 32), method="GET")[0],
                         403)
        wave = self.control("/control/catalogue")["actions"][0]
        picture = wave["image_url"].split(str(self.ports["library_port"]), 1)[1]
        status, data, _ = self.call("library", picture, method="GET")
        self.assertEqual((status, data[:8]), (200, b"\x89PNG\r\n\x1a\n"))
        apps = self.control("/control/catalogue")["apps"]
        apk = apps[0]["package_url"].split(str(self.ports["app_port"]), 1)[1]
        self.assertEqual(self.call("apps", apk, signed("library"), method="GET")[0], 200)

    def test_user_service_accounts_and_sessions(self):
        cases = [
            ("/qor/user/login", dict(userName="nobody@example.com", userPassword="x"), False, "1001"),
            ("/qor/user/login", dict(userName="demo@example.com", userPassword="wrong1"), False, "1002"),
            ("/qor/user/register", dict(userName="demo@example.com", type=1, userPassword="abc123"), False, "1003"),
            ("/qor/user/register", dict(userName="new@example.com", type=1, userPassword="abc123"), True, "0000"),
            ("/qor/user/check", dict(userEmail="new@example.com"), True, "1111"),
            ("/qor/user/check", dict(userPhone="8600000000000"), True, "0"),
            ("/qor/user/fopassword", dict(userEmail="demo@example.com"), True, "0000"),
            ("/qor/system/verifySms", dict(phoneNumber="8613800138000", code="123456"), False, "1005"),
            ("/qor/system/getSmsCode", dict(code="8613800138000", systemLanguage="CN"), True, "0000"),
            ("/qor/system/verifySms", dict(phoneNumber="8613800138000", code="123456"), True, "0000"),
            ("/qor/user/rpasswordPhone", dict(userPhone="8613800138000", type=2, userPassword="fresh1", code="123456"),
             True, "0000"),
            ("/qor/user/login", dict(countryCode="86", userName="8613800138000", userPassword="fresh1"), True, "0000"),
        ]
        for path, members, status, info in cases:
            _, reply = self.post("user", path, **members)
            self.assertEqual((reply["status"], reply["info"]), (status, info), (path, members))

        _, login = self.post("user", "/qor/user/login", userName="demo@example.com", userPassword="demo123",
                             serviceVersion=22)
        session = login["models"][0]
        self.assertEqual(session["userId"], 42)
        _, wrong = self.post("user", "/qor/user/loginOut", userId=42, token="nope")
        self.assertFalse(wrong["status"])
        _, out = self.post("user", "/qor/user/loginOut", userId=42, token=session["token"])
        self.assertTrue(out["status"])
        _, again = self.post("user", "/qor/user/loginOut", userId=42, token=session["token"])
        self.assertFalse(again["status"])

        for language, first in (("CN", "俯卧撑"), ("EN", "Push-ups")):
            _, names = self.post("user", "/qor/action/detailById", actionOriginalIds="103,999,101",
                                 systemLanguage=language)
            self.assertEqual([m["actionId"] for m in names["models"]], [103, 101])
            self.assertEqual(names["models"][0]["actionName"], first)

    def test_praise_and_collections(self):
        steps = [
            ("/qor/action/detail", dict(actionId="101", userId="7"), lambda r: r["models"]["isPraise"] == 0),
            ("/qor/action/praise", dict(praiseObjectId="101", praiseUserId="7", praiseType="1"),
             lambda r: r["status"] is True),
            ("/qor/action/praise", dict(praiseObjectId="101", praiseUserId="7", praiseType="1"),
             lambda r: r["status"] is False),
            ("/qor/action/detail", dict(actionId="101", userId="7"),
             lambda r: r["models"] == {"actionId": 101, "actionPraiseTime": 36, "isPraise": 1}),
            ("/qor/collect/find", dict(collectRelationId="101", collectUserId="7"), lambda r: r["info"] == "4200"),
            ("/qor/collect/add", dict(collectRelationId="101", collectUserId="7", collectType="1"),
             lambda r: r["info"] == "0000"),
            ("/qor/collect/add", dict(collectRelationId="101", collectUserId="7", collectType="1"),
             lambda r: r["info"] == "4200"),
            ("/qor/collect/find", dict(collectRelationId="101", collectUserId="7"),
             lambda r: r["info"] == "0000" and r["models"]),
            ("/qor/collect/cancel", dict(collectRelationId="101", collectUserId="7", collectType="1"),
             lambda r: r["info"] == "0000"),
            ("/qor/collect/cancel", dict(collectRelationId="101", collectUserId="7", collectType="1"),
             lambda r: r["info"] == "4200"),
        ]
        for path, members, check in steps:
            _, reply = self.post("library", path, **members)
            self.assertTrue(check(reply), (path, reply))

    def test_faults_spoil_replies_as_asked(self):
        path = "/qor/user/check"
        body = signed("user", userName="demo@example.com")

        def once(mode, **more):
            self.control("/control/faults", dict(path=path, mode=mode, **more))

        once("status", status=500)
        self.assertEqual(self.call("user", path, body)[0], 500)
        self.assertEqual(self.call("user", path, body)[0], 200)  # one time only
        once("empty")
        self.assertEqual(self.call("user", path, body)[:2], (200, b""))
        once("badjson")
        with self.assertRaises(ValueError):
            json.loads(self.call("user", path, body)[1])
        once("json", body={"status": "false", "info": "7"})
        self.assertEqual(json.loads(self.call("user", path, body)[1]), {"status": "false", "info": "7"})
        once("shortzip")
        with zipfile.ZipFile(io.BytesIO(self.call("user", path, body)[1])) as short:
            entry = short.infolist()[0]
            self.assertEqual((entry.file_size, entry.compress_size), (100000, 39))
            self.assertEqual(short.testzip(), entry.filename)
        once("textstatus")
        self.assertEqual(json.loads(self.call("user", path, body)[1])["status"], "true")
        once("textstatus", form="digits")
        self.assertEqual(json.loads(self.call("user", path, body)[1])["status"], "1")
        self.control("/control/faults", dict(path="/qor/user/login", mode="textstatus", form="digits"))
        status, data, _ = self.call("user", "/qor/user/login", signed("user", userName="nobody", userPassword="x"))
        self.assertEqual((status, json.loads(data)["status"]), (200, "0"))
        self.assertEqual(self.call("control", "/control/faults", {"mode": "textstatus", "form": "roman"})[0], 400)
        once("chunked")
        status, data, headers = self.call("user", path, body)
        self.assertEqual((status, headers["Transfer-Encoding"], json.loads(data)["info"]), (200, "chunked", "1111"))
        once("nolength")
        status, data, headers = self.call("user", path, body)
        self.assertEqual((status, headers["Content-Length"], json.loads(data)["info"]), (200, None, "1111"))
        once("close", bytes=5)
        with self.assertRaises(http.client.IncompleteRead):
            self.call("user", path, body)
        once("drop")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.call("user", path, body)
        once("slow", delay=0.3)
        started = time.monotonic()
        self.assertEqual(self.call("user", path, body)[0], 200)
        self.assertGreaterEqual(time.monotonic() - started, 0.3)
        held = self.control("/control/faults", dict(path=path, mode="hold"))["id"]
        replies = []
        caller = threading.Thread(target=lambda: replies.append(self.call("user", path, body)[0]))
        caller.start()
        deadline = time.monotonic() + 20
        while not any(r["fault"] == "hold" for r in self.control("/control/requests")["requests"]):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.01)
        self.assertEqual(replies, [])  # recorded, reply held
        self.assertEqual(self.control("/control/faults/release", {"id": held}), {"ok": True})
        caller.join()
        self.assertEqual(replies, [200])
        self.assertEqual(self.control("/control/faults/release", {"id": 999}), {"ok": False})
        self.control("/control/faults", dict(path="*", service="user", mode="status", status=502, times=2))
        self.assertEqual([self.call("user", path, body)[0] for _ in range(3)], [502, 502, 200])
        self.assertEqual(self.call("library", "/always/broken", method="GET")[0], 503)
        self.assertEqual(self.call("library", "/always/broken", method="GET")[0], 503)
        faults = [r["fault"] for r in self.control("/control/requests")["requests"]]
        self.assertEqual(faults[:3], ["status", None, "empty"])
        self.assertEqual(self.call("control", "/control/faults", {"mode": "explode"})[0], 400)

    def test_record_keeps_headers_and_utf8_bodies_and_resets(self):
        self.post("user", "/qor/user/register", userName="张三@example.com", type=1, userPassword="abc123")
        entry = self.control("/control/requests")["requests"][-1]
        self.assertEqual(entry["headers"]["Content-Type"], "application/json;charset=UTF-8")
        self.assertTrue(entry["body_utf8"])
        self.assertEqual(entry["json"]["userName"], "张三@example.com")
        self.assertIn("张三".encode("utf-8").hex(), __import__("base64").b64decode(entry["body_base64"]).hex())
        self.assertEqual(self.control("/control/requests?since=%d" % entry["seq"])["requests"], [])
        self.call("user", "/qor/user/check", raw="{\"userName\":\"\xd5\xc5\"}".encode("latin-1"))
        self.assertFalse(self.control("/control/requests")["requests"][-1]["body_utf8"])
        self.control("/control/reset", {})
        self.assertEqual(self.control("/control/requests")["requests"], [])
        _, reply = self.post("user", "/qor/user/check", userEmail="张三@example.com")
        self.assertEqual(reply["info"], "0")  # accounts back to the seed


class WebSimTlsTest(RunsWebSim, unittest.TestCase):
    """With a certificate the service listeners speak https; the control interface stays http."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        d = self.dir.name

        def openssl(*args):
            subprocess.run(["openssl", *args], cwd=d, check=True, capture_output=True)

        openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=ca", "-addext",
                "basicConstraints=critical,CA:TRUE")
        with open(os.path.join(d, "server.ext"), "w") as f:
            f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
        openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                "server.key", "-out", "server.csr", "-subj", "/CN=server")
        openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                "server.crt", "-days", "2", "-extfile", "server.ext")
        self.start("--tls-cert", os.path.join(d, "server.crt"), "--tls-key", os.path.join(d, "server.key"))

    def test_https_with_the_certificate_plain_control(self):
        self.assertEqual(self.ports["scheme"], "https")
        body = json.dumps(signed("user", userName="demo@example.com", userPassword="demo123")).encode()
        url = "https://127.0.0.1:%d/qor/user/login" % self.ports["user_port"]
        req = urllib.request.Request(url, data=body, headers={"Content-Type": "application/json"})
        trusted = ssl.create_default_context(cafile=os.path.join(self.dir.name, "ca.pem"))
        with urllib.request.urlopen(req, timeout=10, context=trusted) as r:
            self.assertEqual(json.loads(r.read())["models"][0]["userId"], 42)

        # A client that does not trust the authority gets no reply, and the double goes on.
        with self.assertRaises(urllib.error.URLError):
            urllib.request.urlopen(req, timeout=10, context=ssl.create_default_context())
        with urllib.request.urlopen(req, timeout=10, context=trusted) as r:
            self.assertEqual(r.status, 200)

        control = "http://127.0.0.1:%d/control/requests" % self.ports["control_port"]
        with urllib.request.urlopen(control, timeout=10) as r:
            self.assertEqual(len(json.loads(r.read())["requests"]), 2)


if __name__ == "__main__":
    unittest.main()
