"""Writes the face kit's model bundle (layout: FaceKitBundle.h) for the models Debian
installs: OpenCV's face cascades in the detector's place, dlib's 68-point shape predictor
in the landmark network's.  The bundle holds their paths, not their bytes.

    gen_facekit_bundle.py <model reference writer dir> <output bundle>
                          <frontal cascade> <profile cascade or ""> <landmark predictor>
"""

import os
import struct
import sys

sys.path.insert(0, sys.argv[1])
import face_model_reference as ref  # noqa: E402

MAGIC_FIELD = b"QVFACEKIT\0".ljust(32, b"\0")
RESERVED = bytes(32)


def main():
    out_path, frontal, profile, predictor = sys.argv[2:6]
    cascades = [frontal] + ([profile] if profile else [])
    detector = ref.reference(ref.FACE_CASCADES, cascades)
    aligner = ref.reference(ref.LANDMARK_PREDICTOR, [predictor])
    data = MAGIC_FIELD + RESERVED
    data += struct.pack("<I", len(detector)) + detector
    data += struct.pack("<I", len(aligner)) + aligner
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    with open(out_path, "wb") as out:
        out.write(data)


main()
