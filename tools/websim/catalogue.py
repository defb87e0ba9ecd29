"""The double's sample catalogue: items read from catalogue.json, with pictures, videos and
packages made in memory at start (deterministic bytes, so sizes and digests repeat)."""

import io
import json
import math
import random
import struct
import zipfile
import zlib

ZIP_TIME = (2017, 3, 5, 9, 7, 2)


def size_text(n):
    """The size as the library shows it: 1023, 1.0K, 1.0M, or the byte count."""
    if n < 1024:
        return str(n)
    if n < 1048576:
        return "%.1fK" % (n / 1024)
    if n < 1073741824:
        return "%.1fM" % (n / 1048576)
    return str(n)


def png(width, height, rgb, stripe):
    """A small PNG picture: one colour with a lighter stripe."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    light = tuple(min(255, c + 80) for c in rgb)
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        colour = light if stripe <= y < stripe + height // 6 else rgb
        rows.extend(bytes(colour) * width)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows)))
            + chunk(b"IEND", b""))


def make_zip(entries):
    """A zip archive of (name, bytes) entries, stored uncompressed so its size is predictable;
    a name ending in "/" is a folder entry."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, ZIP_TIME)
            if name.endswith("/"):
                info.external_attr = 0o40755 << 16 | 0x10
            z.writestr(info, data)
    return out.getvalue()


def evil_zip():
    """An archive whose entry names try to leave the folder they are unpacked into."""
    return make_zip([
        ("inside/ok.txt", b"inside\n"),
        ("../escaped.txt", b"escaped\n"),
        ("/absolute.txt", b"absolute\n"),
        ("C:/drive.txt", b"drive\n"),
        ("a/../../up.txt", b"up\n"),
        ("back\\..\\..\\slash.txt", b"backslash\n"),
    ])


def short_zip():
    """An archive whose one entry holds fewer bytes than it declares, with a CRC that fits none of
    them: what a packer that was cut off leaves."""
    data = bytearray(make_zip([("short/walk.qor", b"an action whose writer stopped at 39 b\n")]))
    central = data.index(b"PK\x01\x02")
    for crc_at, size_at in ((14, 22), (central + 16, central + 24)):
        struct.pack_into("<I", data, crc_at, 0x12345678)
        struct.pack_into("<I", data, size_at, 100000)
    return bytes(data)


class Catalogue:
    """Actions and apps with their files, addressed on the double's own host and ports."""

    def __init__(self, path, host, library_port, app_port):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.users = data.get("users", [])
        self.files = {}  # URL path -> (bytes, content type, kind "package" or "media")
        self.actions = [self._item(a, "actions", "zip", host, library_port) for a in data["actions"]]
        self.apps = [self._item(a, "apps", "apk", host, app_port) for a in data["apps"]]
        self.files["/download/evil/evil.zip"] = (evil_zip(), "application/zip", "package")
        self.evil_zip_url = "http://%s:%d/download/evil/evil.zip" % (host, library_port)

    def _item(self, item, group, ext, host, port):
        item = dict(item)
        base = "http://%s:%d" % (host, port)
        rnd = random.Random(item["id"])
        colour = (rnd.randrange(40, 176), rnd.randrange(40, 176), rnd.randrange(40, 176))
        image_path = "/images/%s/%d.png" % (group, item["id"])
        video_path = "/videos/%s/%d.mp4" % (group, item["id"])
        self.files[image_path] = (png(160, 120, colour, item["id"] % 100), "image/png", "media")
        self.files[video_path] = (b"\x00\x00\x00\x18ftypmp42" + rnd.randbytes(2048), "video/mp4", "media")
        item["image_url"] = base + image_path if item["media"] in ("image", "both") else ""
        item["video_url"] = base + video_path if item["media"] in ("video", "both") else ""

        slug = item["slug"]
        filler = rnd.randbytes(item["package_kb"] * 1024)
        if ext == "zip":
            entries = [(slug + "/", b""), (slug + ".qor", filler),
                       (slug + "/readme.txt", (item["name"] + "\n" + item["desc"] + "\n").encode("utf-8"))]
        else:
            entries = [("AndroidManifest.xml", ("<manifest package=\"demo.%s\"/>\n" % slug).encode()),
                       ("assets/" + slug + ".bin", filler)]
        package = make_zip(entries)
        package_path = "/download/%s/%s.%s" % (group, slug, ext)
        self.files[package_path] = (package, "application/zip", "package")
        item["package_url"] = base + package_path
        item["size"] = len(package)
        return item

    def action(self, action_id):
        return next((a for a in self.actions if a["id"] == action_id), None)

    @staticmethod
    def action_model(a, praise):
        return {
            "actionId": a["id"],
            "actionName": a["name"],
            "actionDesciber": a["desc"],
            "actionImagePath": a["image_url"],
            "actionVideoPath": a["video_url"],
            "actionPath": a["package_url"],
            "actionType": a["type"],
            "actionTime": a["time"],
            "actionDate": a["date"],
            "actionSize": size_text(a["size"]),
            "actionPraiseTime": praise,
            "actionComments": a["comments"],
        }

    @staticmethod
    def app_model(a):
        return {
            "appId": a["id"],
            "appName": a["name"],
            "appDesciber": a["desc"],
            "appImagePath": a["image_url"],
            "appVideoPath": a["video_url"],
            "appPath": a["package_url"],
            "appType": a["type"],
            "appTime": a["time"],
            "appDate": a["date"],
            "appSize": size_text(a["size"]),
        }

    def summary(self):
        """The catalogue as the control interface shows it."""
        def strip(item):
            return {k: v for k, v in item.items() if k != "password"}
        return {
            "actions": [strip(a) for a in self.actions],
            "apps": [strip(a) for a in self.apps],
            "users": [{"userId": u["userId"], "userName": u["userName"]} for u in self.users],
            "evil_zip_url": self.evil_zip_url,
        }


def page_of(items, page, page_size):
    """(items of the 1-based page, total pages)."""
    total = math.ceil(len(items) / page_size) if items else 0
    start = (page - 1) * page_size
    return items[start:start + page_size], total
