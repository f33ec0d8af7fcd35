/*
 * Reads a dlib landmark predictor once per path and runs it on grey pictures. load takes the model
 * from a table shared by all instances, or has readModel fetch it from disk first. place needs
 * that model: each pass writes the points, and coveringBox turns them and the mean face into the
 * next pass's box.
 */
#include "ShapeLandmarker.h"

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/opencv/cv_image.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

struct ShapeLandmarker::Model
{
    dlib::shape_predictor predictor;
    std::vector<float> mean; // the predictor's starting face, in units of its box
};

namespace {

dlib::rectangle rectangleOf(const float box[4])
{
    return dlib::rectangle(std::lround(box[0]), std::lround(box[1]), std::lround(box[2]),
                           std::lround(box[3]));
}

} // namespace

std::shared_ptr<const ShapeLandmarker::Model> ShapeLandmarker::readModel(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.good()) {
        std::printf("Face models: the landmark predictor \"%s\" cannot be opened (install "
                    "libdlib-data or name another file); no face will be found\n",
                    path.c_str());
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    try {
        // The file starts with a version and the mean face, then the trees.
        int version = 0;
        dlib::matrix<float, 0, 1> mean;
        dlib::deserialize(version, in);
        dlib::deserialize(mean, in);
        // The predictor's own reader expects the version and mean face again, so the stream goes
        // back to the start.
        in.seekg(0);
        dlib::deserialize(model->predictor, in);
        // The mean is a flat column of x and y, 136 numbers for 68 points; place relies on both
        // sizes without checking again.
        if (model->predictor.num_parts() != PointCount || mean.size() != 2 * PointCount)
            throw dlib::serialization_error("not 68 points");
        model->mean.assign(mean.begin(), mean.end());
    } catch (const std::exception &) {
        std::printf("Face models: \"%s\" is not a 68-point landmark predictor; no face will "
                    "be found\n",
                    path.c_str());
        return nullptr;
    }
    return model;
}

bool ShapeLandmarker::load(const std::string &path)
{
    // Predictors read so far, by path: kept for the life of the library.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Model>> models;
    // Held during the read too, so two threads asking for one path read the file once.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = models.find(path);
    if (found == models.end()) {
        std::shared_ptr<const Model> model = readModel(path);
        if (!model) {
            // A failed load also drops the model held before; the failure is not remembered, so
            // the next call tries the file again.
            m_model.reset();
            return false;
        }
        found = models.emplace(path, std::move(model)).first;
    }
    m_model = found->second;
    return true;
}

void ShapeLandmarker::coveringBox(const float *mean, const float *points, int n, float box[4])
{
    double mx = 0, my = 0, px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        mx += mean[2 * i];
        my += mean[2 * i + 1];
        px += points[2 * i];
        py += points[2 * i + 1];
    }
    mx /= n;
    my /= n;
    px /= n;
    py /= n;
    double spread = 0, along = 0, across = 0;
    for (int i = 0; i < n; ++i) {
        const double x = mean[2 * i] - mx, y = mean[2 * i + 1] - my;
        const double u = points[2 * i] - px, v = points[2 * i + 1] - py;
        spread += x * x + y * y;
        along += x * u + y * v;
        across += x * v - y * u;
    }
    // The root is the same however the face is turned. Mean (0,0), (1,0) and points (10,20),
    // (10,40) give spread 0.5, along 0 and across 10, so side is 20 and the box 0, 30, 20, 50. A
    // mean face with no extent gives side 0 instead of dividing by zero.
    const double side = spread > 0 ? std::sqrt(along * along + across * across) / spread : 0.0;
    box[0] = float(px - side * mx);
    box[1] = float(py - side * my);
    box[2] = float(px - side * mx + side);
    box[3] = float(py - side * my + side);
}

bool ShapeLandmarker::place(const uint8_t *grey, int width, int height, int stride,
                            const float guess[4], float *points) const
{
    if (!m_model || !grey || width < 1 || height < 1 || stride < width)
        return false;
    const cv::Mat picture(height, width, CV_8UC1, const_cast<uint8_t *>(grey), size_t(stride));
    const dlib::cv_image<unsigned char> image(picture);
    float box[4] = { guess[0], guess[1], guess[2], guess[3] };
    for (int pass = 0; pass < 2; ++pass) {
        // Negated so that NaN edges are refused too. On the second pass points already holds the
        // first answer, so false does not mean it is untouched.
        if (!(box[2] > box[0] && box[3] > box[1]))
            return false;
        const dlib::full_object_detection shape = m_model->predictor(image, rectangleOf(box));
        for (int i = 0; i < PointCount; ++i) {
            points[2 * i] = float(shape.part(i).x());
            points[2 * i + 1] = float(shape.part(i).y());
        }
        coveringBox(m_model->mean.data(), points, PointCount, box);
    }
    return true;
}
