"""Frames, envelopes and records of the robot protocol, as the robot double speaks them.

Written on its own, against the MessagePack library, so that the double checks the
application's bytes instead of repeating them: every record is packed and unpacked by
msgpack in the raw-only form (no str8, no bin, no ext).
"""

import ast
import struct

import msgpack

MAGIC = 0x1234
VERSION = 1
HEADER_SIZE = 10
MAX_BODY = 16 * 1024 * 1024

HEARTBEAT = struct.pack("<HIHH", MAGIC, 4, VERSION, 0)

# Codes the raw-only form leaves undefined: reserved C1, bin/ext C4-C9, ext D4-D8, str8 D9.
UNDEFINED_CODES = {0xC1} | set(range(0xC4, 0xCA)) | set(range(0xD4, 0xDA))


def pack(obj):
    """MessagePack bytes of obj in the raw-only form; str is packed as its UTF-8 bytes."""
    return msgpack.packb(obj, use_bin_type=False)


def unpack(data):
    """The object of data (raws as bytes); raises ValueError on anything malformed."""
    try:
        return msgpack.unpackb(data, raw=True, strict_map_key=False)
    except Exception as exc:  # msgpack raises several kinds
        raise ValueError(str(exc)) from exc


def canonical(data):
    """Whether data is exactly what the raw-only packer writes for its object: raw-only codes,
    shortest integers, nothing behind the object."""
    try:
        return pack(unpack(data)) == data
    except (ValueError, TypeError, OverflowError):
        return False


def literal(text):
    """A Python literal (numbers, bools, bytes, str, lists) as given by a test."""
    return ast.literal_eval(text)


def build_frame(body, magic=MAGIC, version=VERSION, reserved=0, length=None):
    if length is None:
        length = 4 + len(body)
    return struct.pack("<HIHH", magic, length & 0xFFFFFFFF, version, reserved) + body


def envelope(msg_type, payload_bytes):
    return pack([msg_type, payload_bytes])


def message_frame(msg_type, payload_obj=None, payload_bytes=None):
    """The frame of one message: the record payload_obj packed, or payload_bytes as given."""
    if payload_bytes is None:
        payload_bytes = b"" if payload_obj is None else pack(payload_obj)
    return build_frame(envelope(msg_type, payload_bytes))


def parse_envelope(body):
    """(type, payload bytes or None) of a frame body; raises ValueError when the body is not
    an envelope [type, raw, ...] or [type] or []."""
    obj = unpack(body)
    if not isinstance(obj, list):
        raise ValueError("envelope is not an array")
    if not obj:
        return None, None
    msg_type = obj[0]
    if isinstance(msg_type, bool) or not isinstance(msg_type, int) or not -2**31 <= msg_type < 2**31:
        raise ValueError("type is not a 32-bit integer")
    if len(obj) < 2:
        return msg_type, None
    if not isinstance(obj[1], bytes):
        raise ValueError("payload is not a raw string")
    return msg_type, obj[1]


def parse_datagram(data):
    """Bodies of the frames of a datagram, walked as the application does: while more than
    10 bytes remain, stop at the first frame that does not fit."""
    bodies = []
    offset = 0
    while len(data) - offset > HEADER_SIZE:
        magic, length, _version, _reserved = struct.unpack_from("<HiHH", data, offset)
        if magic != MAGIC or length < 4 or length - 4 > len(data) - offset - HEADER_SIZE:
            break
        bodies.append(data[offset + HEADER_SIZE: offset + HEADER_SIZE + length - 4])
        offset += 6 + length
    return bodies


def text_utf8(raw):
    return raw.decode("utf-8", errors="replace") if isinstance(raw, bytes) else None


def text_ansi(raw):
    return raw.decode("gbk", errors="replace") if isinstance(raw, bytes) else None


def describe(obj):
    """A JSON-friendly form of an unpacked record: raws become text where they are UTF-8."""
    if isinstance(obj, list):
        return [describe(o) for o in obj]
    if isinstance(obj, dict):
        return {str(describe(k)): describe(v) for k, v in obj.items()}
    if isinstance(obj, bytes):
        try:
            return obj.decode("utf-8")
        except UnicodeDecodeError:
            return {"hex": obj.hex()}
    return obj
