// A photograph as the camera would hand it to the face plug-ins: an I420 frame (of even
// size, the odd last column or row dropped), optionally cut out of the photograph first.
#pragma once

#include "i420frame.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <string>

namespace facekittest {

// The photograph's colour pixels (BGR), cut to crop when it has an area; empty when the
// file cannot be read or the crop does not lie inside it.
inline cv::Mat readPhoto(const std::string &path, const cv::Rect &crop = cv::Rect())
{
    cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
    if (photo.empty() || crop.area() == 0)
        return photo;
    if ((crop & cv::Rect(0, 0, photo.cols, photo.rows)) != crop)
        return cv::Mat();
    return photo(crop).clone();
}

inline rtchost::I420Frame i420Of(const cv::Mat &bgr)
{
    const cv::Mat even = bgr(cv::Rect(0, 0, bgr.cols & ~1, bgr.rows & ~1));
    cv::Mat planes;
    cv::cvtColor(even, planes, cv::COLOR_BGR2YUV_I420);
    rtchost::I420Frame frame(even.cols, even.rows);
    std::memcpy(frame.luma(), planes.data, frame.lumaBytes());
    std::memcpy(frame.chroma(), planes.data + frame.lumaBytes(), frame.chromaBytes());
    return frame;
}

} // namespace facekittest
