// Stands OpenCV's Haar cascade in for the face kit's detector network in a test: the
// cascade runs on a frame, and its boxes become the score and box maps the network would
// emit for that frame at strides 8, 16 and 32, in a bundle whose detector replays them on
// every run (our inference engine's scripted op) and whose aligner answers a frontal face.
// The plug-in then decodes, suppresses, tracks and publishes them as it does a real
// network's output: plumbing, not accuracy.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <cstdint>
#include <string>
#include <vector>

class HaarCascadeAdapter
{
public:
    // False when the cascade file is missing or not a cascade.
    bool load(const std::string &cascadeFile);

    // Faces in a grey picture, in its pixels (OpenCV's usual settings: scale step 1.1,
    // three neighbours, faces of 30 pixels and more).
    std::vector<cv::Rect> detect(const cv::Mat &grey);

    // A bundle for frames of frameWidth x frameHeight whose detector emits these boxes
    // (frame pixels), placed as the detector fits the frame to its 256-pixel input.
    static std::vector<uint8_t> bundle(const std::vector<cv::Rect> &boxes, int frameWidth,
                                       int frameHeight);

private:
    cv::CascadeClassifier m_cascade;
};
