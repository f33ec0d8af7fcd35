"""Writes model references (layout: FaceModelReference.h): the record a model bundle holds
where a network's bytes would stand, naming a model file that a package installs."""

import struct

MAGIC = b"QVMODELREF\0"
FACE_CASCADES = 1
LANDMARK_PREDICTOR = 2


def reference(kind, paths):
    out = MAGIC + struct.pack("<BB", kind, len(paths))
    for path in paths:
        encoded = path.encode("utf-8")
        out += struct.pack("<H", len(encoded)) + encoded
    return out
