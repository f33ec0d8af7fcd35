// The face interface of QVRtcFaceDetect: flat functions over one process-wide face
// engine and one published face-information block (AeFaceDetectInfo).
//
// Kept as callers rely on them:
// - outBlock and block are 10,360-byte AeFaceDetectInfo records; AE_FaceAttrCheck writes
//   7 floats per valid face, in slot order (so at most 28 floats).
// - The component answers 0x80001005 from FillThisBuffer when the published block holds
//   faces: there it means "faces found", a success, not a bad parameter.
// - The component's command 1 is stored but inert: every frame is detected upright.
//
// Every function takes the lock "FaceMutex" around the published block and the engine,
// except the settings (face count, slot flags) and AE_FaceAttrCheck, which reads only the
// caller's block.  Create and detect need the GL context of later calls to be current.
#pragma once

#define AE_FACE_EXPORT __attribute__((visibility("default")))

namespace AE_FACEDETECT {

// Pixel formats of the frames given to detection.
enum AEPixelFormat : int {
    AE_PIXEL_BGRA = 0, // 0, 1 and 3: four bytes per pixel
    AE_PIXEL_RGBA = 1,
    AE_PIXEL_TEXTURE = 2, // four bytes per pixel; what the component passes with textures
    AE_PIXEL_ARGB = 3,
    AE_PIXEL_NV21 = 4,
    AE_PIXEL_NV12 = 5,
    AE_PIXEL_I420 = 6,
};

} // namespace AE_FACEDETECT

extern "C" {

// Loads the engine from a model bundle file: 0, or the kit's failure code (the engine
// then stays absent and a later call may try again).  0 at once while an engine exists.
AE_FACE_EXPORT int AE_CreateFaceHandle(const char *bundlePath, int unused);
// As above from memory; answers 1 at once while an engine exists.
AE_FACE_EXPORT int AE_CreateFaceHandleFromMemory(char *bundle, int size, int unused);
// Releases the engine (its GL objects with it); 0.
AE_FACE_EXPORT int AE_DestroyFaceHandle();

// Detects faces in pixels (rotation 0..3, format 0..6, stride 0 = the format's packed
// stride), publishes them and copies the published block to outBlock (when not null).
// Answers the published face count; 0 without an engine or for a refused rotation or
// format, outBlock then untouched.  A frame the kit cannot analyse keeps the previous
// block, which is copied again.
AE_FACE_EXPORT int AE_DetectFace(unsigned char *pixels, int width, int height, int stride,
                                 int rotation, int format, bool mirror, unsigned char *outBlock,
                                 bool unused1, int unused2, int orientationFlags);
// The same for a GL_TEXTURE_2D of the current context.  A texture of no size finds no
// faces: 0, outBlock untouched.
AE_FACE_EXPORT int AE_DetectFaceWithTexture(unsigned int texture, int width, int height,
                                            int rotation, int format, bool mirror,
                                            unsigned char *outBlock, bool unused1, int unused2,
                                            int orientationFlags);
// Runs the engine once on a still picture, upright; publishes nothing.  The kit's code, 0
// without an engine, 1 for a refused format.
AE_FACE_EXPORT int AE_DetectFacePic(unsigned char *pixels, int width, int height, int stride,
                                    int format, unsigned char *unused1, int unused2);

// Replaces the published block by the caller's and recomputes its normalised regions.
AE_FACE_EXPORT void AE_SetFaceInfo(int width, int height, unsigned char *block, bool mirror);
// The published block holds no faces from now on (slot contents stay).
AE_FACE_EXPORT void AE_ResetFaceInfo();
// At most n faces are published, n clamped to 1..4.
AE_FACE_EXPORT void AE_SetMaxDetectedFaceCounts(int n);
// Records a slot's enable flag (nothing consults it yet): 0, or -1 for a slot outside 0..3.
AE_FACE_EXPORT int AE_EnableFaceByIdx(bool enable, int slot);
// 0 with an engine, 5 without; the values change nothing.
AE_FACE_EXPORT int AE_SetFaceParams(int first, int second);
// Mouth, brow, eye and mouth-shape measures (0..1) of each valid face of block.
AE_FACE_EXPORT void AE_FaceAttrCheck(unsigned char *block, float *out);
}
