#!/usr/bin/env python3
"""Writes the generated test templates.

chain/: a five-segment chain, a first, three middle and a last segment, each with one picture
slot and one caption whose ids get renamed per placed segment; the layer id tells which segment
a placed layer came from.
group/: three group documents (g<n>.json has n + 1 layers, so a group's source can be told
from its layer count; the build scrambles them) and the beat file: 10000 ms, 34 beats 300 ms
apart, strong at beats 3, 12, 15, 22, 25 and 33."""
import json
import os

ROOT = os.path.dirname(os.path.abspath(__file__))
HERE = os.path.join(ROOT, "chain")
STRONG_BEATS = {3, 12, 15, 22, 25, 33}


def segment(layer_id, end=50):
    return {"fr": 24, "sf": 0, "ef": end,
            "assets": [{"id": "pic_00", "w": 64, "h": 64, "p": "slot.png"},
                       {"id": "txt_xq_00", "text": "caption"}],
            "layers": [{"id": layer_id, "sf": 0, "ef": end, "aid": "pic_00"},
                       {"id": layer_id + 100, "sf": 0, "ef": end, "aid": "txt_xq_00"}]}


def main():
    files = [("first.json", 10), ("middle1.json", 21), ("middle2.json", 22),
             ("middle3.json", 23), ("last.json", 30)]
    for name, layer_id in files:
        with open(os.path.join(HERE, name), "w") as out:
            out.write(json.dumps(segment(layer_id), indent=4) + "\n")
    description = {"version": 9, "nm": "chain", "ty": 0, "decode": 0,
                   "segs": [{"p": name} for name, _ in files]}
    with open(os.path.join(HERE, "description.json"), "w") as out:
        out.write(json.dumps(description, indent=4) + "\n")

    for n in range(3):
        document = {"fr": 24, "sf": 0, "ef": 48,
                    "assets": [{"id": "pic_00", "w": 8, "h": 8, "p": "x.png"},
                               {"id": "img_g%d" % n, "w": 8, "h": 8}],
                    "layers": [{"id": k + 1, "sf": 0, "ef": 48, "aid": "pre_00"}
                               for k in range(n + 1)]}
        with open(os.path.join(ROOT, "group", "g%d.json" % n), "w") as out:
            out.write(json.dumps(document, indent=4) + "\n")
    with open(os.path.join(ROOT, "group", "beat.txt"), "w") as out:
        out.write("10000\n")
        for j in range(34):
            out.write("%d,0.5,%d\n" % (300 * (j + 1), 1 if j in STRONG_BEATS else 0))


if __name__ == "__main__":
    main()
