// Places 68 face landmarks with dlib's shape predictor (the 68-point model of
// libdlib-data).  The predictor is read once per file and process: re-creating the face
// engine (as a new frame size does) costs no second read of its 100 MB.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ShapeLandmarker
{
public:
    static constexpr int PointCount = 68;

    // False when the file cannot be read as a 68-point predictor; one line on the console
    // then names it.
    bool load(const std::string &path);
    bool isLoaded() const { return m_model != nullptr; }
    void release() { m_model.reset(); }

    // 68 (x, y) pairs in pixels of the width x height grey picture (rows stride bytes
    // apart) for the face roughly in guess {left, top, right, bottom}.  The predictor runs
    // twice: first in guess, then in the box where its mean face best covers the first
    // answer, which is the box it was trained to start from.
    bool place(const uint8_t *grey, int width, int height, int stride, const float guess[4],
               float *points) const;

    // The square {left, top, right, bottom} in which mean (n (x, y) pairs, in units of a
    // box) best covers points (n pairs, in pixels): least squares over shift and scale,
    // the scale taken free of any turn of the face.
    static void coveringBox(const float *mean, const float *points, int n, float box[4]);

private:
    struct Model;
    static std::shared_ptr<const Model> readModel(const std::string &path);

    std::shared_ptr<const Model> m_model;
};
