#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz harnesses into corpus/<name>/ (run it again after
changing it and commit what it writes).  The seeds are well-formed inputs of each format,
made here: signalling messages, room descriptions (those of resources/room/ among them),
addresses a web view meets, and step sequences of stroke parts."""

import json
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def write(name, seeds):
    folder = os.path.join(HERE, "corpus", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for seed_name, data in sorted(seeds.items()):
        if isinstance(data, str):
            data = data.encode("utf-8")
        with open(os.path.join(folder, seed_name), "wb") as f:
            f.write(data)


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def sdp(media, candidates):
    """A session description of the kind a WebRTC peer writes, with candidate lines."""
    lines = [
        "v=0",
        "o=- 4611731400430051336 2 IN IP4 127.0.0.1",
        "s=-",
        "t=0 0",
        "a=group:BUNDLE " + " ".join(str(i) for i in range(len(media))),
        "a=msid-semantic: WMS",
    ]
    for index, kind in enumerate(media):
        payload = "96" if kind == "video" else "111"
        codec = "VP8/90000" if kind == "video" else "opus/48000/2"
        lines += [
            "m=%s 9 UDP/TLS/RTP/SAVPF %s" % (kind, payload),
            "c=IN IP4 0.0.0.0",
            "a=ice-ufrag:Ab%d" % index,
            "a=ice-pwd:0123456789abcdefghijklmn",
            "a=fingerprint:sha-256 " + ":".join(["AB"] * 32),
            "a=setup:actpass",
            "a=mid:%d" % index,
            "a=sendrecv",
            "a=rtcp-mux",
            "a=rtpmap:%s %s" % (payload, codec),
        ]
        lines += ["a=" + c for c in candidates]
        if candidates:
            lines.append("a=end-of-candidates")
    return "\r\n".join(lines) + "\r\n"


CANDIDATES = [
    "candidate:1 1 UDP 2015363327 127.0.0.1 40000 typ host",
    "candidate:2 1 TCP 1015021823 127.0.0.1 9 typ host tcptype active",
    "candidate:3 1 UDP 1679819007 203.0.113.7 51234 typ srflx raddr 127.0.0.1 rport 40000",
    "candidate:4 1 UDP 2015363583 ::1 40002 typ host",
    "candidate:5 1 UDP 25108223 198.51.100.9 3478 typ relay raddr 0.0.0.0 rport 0",
    "candidate:6 1 UDP 2015363327 f3a1c2d4-0000-4000-8000-000000000000.local 40004 typ host",
    "candidate:9 1 UDP 1679819007 fd00::7 51236 typ host",
]


def signalling():
    seeds = {
        "offer-video-audio": compact({"type": "offer", "sdp": sdp(["video", "audio"], CANDIDATES[:2])}),
        "answer-video": compact({"type": "answer", "sdp": sdp(["video"], [])}),
        "offer-every-candidate": compact({"type": "offer", "sdp": sdp(["video"], CANDIDATES)}),
        "description-alone": sdp(["audio", "video"], CANDIDATES[2:] + [
            "candidate:7 1 UDP 2015363327 127.0.0.2 40006 typ host",
            "candidate:8 1 UDP 2015363327 10.1.7.9 40008 typ host"]),
        "offer-no-candidates": compact({"type": "offer", "sdp": sdp(["audio"], [])}),
        "stream-big": compact({"type": "stream", "size": "big"}),
        "stream-small": compact({"type": "stream", "size": "small"}),
    }
    for index, candidate in enumerate(CANDIDATES):
        seeds["candidate-%d" % index] = compact({"type": "candidate", "mline": index % 3,
                                                 "candidate": candidate})
    return seeds


def room_descriptions():
    seeds = {}
    for name in sorted(os.listdir(os.path.join(ROOT, "resources", "room"))):
        if name.endswith(".json"):
            with open(os.path.join(ROOT, "resources", "room", name), "rb") as f:
                seeds["resources-" + name] = f.read()
    teacher = {"userId": "t1", "nickname": "Teacher"}
    students = [{"userId": "s%d" % i, "nickname": "Student %d" % i, "online": i % 2 == 0}
                for i in range(1, 4)]
    seeds["smallest"] = compact({"teacher": {"userId": "t"}})
    # A key repeated with an object first: Qt's JSON reader loses the object (README.md).
    seeds["repeated-key"] = '{"teacher":{"userId":"t"},"slides":{"name":"a"},"slides":null}'

    seeds["timed"] = compact({
        "liveId": 10001, "courseId": 301, "lessonId": 4001, "classId": 52, "title": "Fractions",
        "startTime": 1700000000000, "endTime": 1700002700000, "engineType": 0,
        "maxStudents": 6, "maxGoOnCount": 6, "shapeIdBlockSize": 100000,
        "boardAspectWidth": 4, "boardAspectHeight": 3, "teacher": teacher, "students": students,
    })
    seeds["media-and-sync"] = compact({
        "startOffsetMinutes": -5, "durationMinutes": 45, "teacher": teacher,
        "students": students, "sync": "mqtts://127.0.0.1:8883?cafile=ca.pem",
        "media": {"mode": "webrtc", "stun": "stun://127.0.0.1:3478",
                  "turn": "turn://user:secret@127.0.0.1:3478"},
    })
    seeds["playback"] = compact({
        "teacher": teacher, "students": students[:1],
        "playback": {"interactive": True, "videoUrl": "/classmaterial/replay/video.mp4",
                     "parts": {"0": "/classmaterial/replay/part0.mp4",
                               "1": "http://127.0.0.1:4242/part1.mp4"},
                     "interactiveSegments": [{"url": "/classmaterial/q/1.html", "beginMs": 1000,
                                              "endMs": 5000, "narrow": 1}],
                     "screenShareSegments": [{"beginMs": 6000, "endMs": 9000}]},
    })
    seeds["material"] = compact({
        "teacher": teacher,
        "slides": {"resourceId": 9001, "name": "Deck", "playerUrl": "/classmaterial/player.html",
                   "packageUrl": "/classmaterial/deck.zip", "deckFolder": "deck",
                   "imageUrl": "/classmaterial/deck/1.png", "skipSeconds": 3,
                   "timeoutSeconds": 20},
        "music": [{"name": "Song", "url": "/classmaterial/song.mp3", "durationSec": 30}],
        "webPackages": {"quiz": {"url": "/classmaterial/quiz.zip", "name": "quiz"},
                        "chess": {"url": "https://class.example/chess.zip", "name": "chess"}},
        "quizzes": [{"title": "Quiz", "quizId": 7}],
        "pushPages": [{"url": "/classmaterial/page.html", "title": "Page"}],
        "questions": [{"url": "/classmaterial/q/1.html", "number": 1, "placeholder": "?",
                       "thumbnailUrl": "/classmaterial/q/1.png", "title": "One"}],
        "videos": [{"name": "Film", "url": "/classmaterial/film.mp4"}],
        "documents": [{"title": "Sheet", "url": "/classmaterial/sheet.pdf", "pages": 2}],
        "chessUrl": "/classmaterial/chess.html", "secondChessUrl": "https://class.example/c2",
        "weiqiUrl": "/classmaterial/weiqi.html",
    })
    return seeds


def addresses():
    seeds = [
        "https://slides.class.example/deck/7/index.html",
        "http://127.0.0.1:4242/classmaterial/deck/index.html?page=3#top",
        "https://cdn.slides.class.example:8443/p",
        "HTTPS://SLIDES.CLASS.EXAMPLE/deck",
        "qrc:/slides/demodeck/index.html",
        "about:blank",
        "file:///data/pages/chess/index.html",
        "file://localhost/data/pages/quiz/index.html",
        "file:///data/pages/chess/../../secret.html",
        "http://slides.class.example@evil.example/x",
        "https://u:p@slides.class.example/x",
        "javascript:alert(1)",
        "data:text/html,<b>x</b>",
        "http://[::1]:8080/x",
        "https://xn--bcher-kva.example/",
        "http://slides.class.example%2eevil.example/",
        "http://127.0.0.1:4243/classmaterial/deck/index.html",
        "https://127.0.0.1:4242/classmaterial/deck/index.html",
        "http://evil.127.0.0.1:4242/",
        "http://127.0.0.1/classmaterial/",
        "http://127.\ufe0e.1/classmaterial/\u0101p",
        "http://x\ufe0e.\ufe0e.slides.class.example/evil.example/p",
    ]
    seeds += [
        "http://127.0.0.1:4242/classmaterial/deck/1.png\nnull\nfile:///data/pages/deck/index.html",
        "ws://127.0.0.1:4242/socket\n\nfile:///data/pages/deck/index.html",
        "http://127.0.0.1:4243/api/upload/log\nhttps://evil.example\nhttps://evil.example/\n",
        "http://127.0.0.1:4242/api/classinfo\nhttp://127.0.0.1:4242\n"
        "http://127.0.0.1:4242/classmaterial/quiz/index.html",
        "file:///data/pages/quiz/data.json\n\nfile:///data/pages/quiz/index.html",
        "file:///home/user/.ssh/id_rsa\n\nfile:///data/pages/quiz/index.html",
    ]
    return {"address-%02d" % i: a for i, a in enumerate(seeds)}


def requests():
    """Requests to the embedded room's class server, each behind the two bytes that say
    whether the server bounds the body and how the bytes are cut (fuzz_httprequest.cpp)."""
    head = "Host: 127.0.0.1:4242\r\nUser-Agent: TarvinClass\r\n"
    body = b'{"log":"a line"}'
    plain = {
        "get-material": "GET /classmaterial/deck/index.html HTTP/1.1\r\n" + head + "\r\n",
        "head-range": "HEAD /classmaterial/media/song.mp3 HTTP/1.1\r\n" + head
        + "Range: bytes=0-99\r\n\r\n",
        "get-query": "GET /api/quiz/contest?quizId=7&name=a+b%20c HTTP/1.0\r\n" + head + "\r\n",
        "post-log": ("POST /api/upload/log HTTP/1.1\r\n" + head + "Origin: http://127.0.0.1:4242\r\n"
                     "Content-Type: application/json\r\nContent-Length: %d\r\n\r\n" % len(body)),
        "post-picture": ("POST /api/upload/picture?name=p.png HTTP/1.1\r\n" + head
                         + "Content-Length: 300\r\n\r\n"),
        "get-upload": "GET /uploads/0a1b2c.png HTTP/1.1\r\nHost: 127.0.0.1:4242\r\n\r\n",
        "chunked": ("POST /api/upload/log HTTP/1.1\r\n" + head
                    + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"),
    }
    seeds = {}
    for index, (name, text) in enumerate(sorted(plain.items())):
        data = text.encode("ascii")
        if name == "post-log":
            data += body
        elif name == "post-picture":
            data += bytes(range(256)) + bytes(44)
        seeds[name] = bytes([index % 2, 7 * index + 1]) + data
    return seeds


def stroke_steps():
    """Step sequences of fuzz_canvasrecordparts.cpp: (step, number, ...) bytes.  A step's
    bit 0 is the sender, bits 1-2 the kind (0 a part, 1 a sending in a row, 2 a flood, 3 a
    part of any text); bit 4 makes a flood's sendings long, bit 5 gives each all parts but
    the first (else the last alone)."""
    def part(sender, number, index):
        return bytes([sender | 0 << 1, number, index])

    def in_a_row(sender, number, order):
        return bytes([sender | 1 << 1, number, order])

    def flood(sender, count, long=False, all_but_one=False):
        return bytes([sender | 2 << 1 | (0x10 if long else 0) | (0x20 if all_but_one else 0),
                      count - 1])

    def foreign(sender, number, index, count, text):
        return bytes([sender | 3 << 1, number, index & 0xff, count & 0xff, len(text)]) + text

    return {
        "one-sending-in-order": part(0, 0, 0) + part(0, 0, 1),
        "two-senders-interleaved": part(0, 1, 2) + part(1, 1, 0) + part(0, 1, 0) + part(1, 1, 1)
        + part(0, 1, 1) + part(1, 1, 2),
        "in-a-row-each-shape": b"".join(in_a_row(s, n, o) for s in (0, 1) for n, o in
                                        ((0, 0), (1, 1), (2, 0x85), (3, 2))),
        "flood-then-finish": flood(0, 80) + in_a_row(0, 5, 0) + part(0, 6, 0),
        "long-flood": flood(1, 40, long=True, all_but_one=True) + in_a_row(1, 2, 1),
        "long-flood-last-parts": flood(0, 90, long=True) + part(0, 11, 1) + in_a_row(0, 7, 3),
        "foreign-parts": foreign(0, 4, 0, 2, b'{"id":1}') + part(0, 4, 1)
        + foreign(1, 5, 1, 40, b"") + foreign(1, 6, -1, 2, b"x") + part(1, 6, 0),
        "repeated-part": part(0, 9, 0) + part(0, 9, 0) + part(0, 9, 1),
    }


def main():
    write("rtcsignal", signalling())
    write("roominfo", room_descriptions())
    write("navigationfilter", addresses())
    write("canvasrecordparts", stroke_steps())
    write("httprequest", requests())


if __name__ == "__main__":
    main()
