// The two floors bench_denoise measures the filter against, one run of each at a time so that
// the program can interleave them with its own rounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace denoisebench {

// The memory limit of the filter: out = max(a, b) over `bytes` bytes, each byte of the two
// planes read once and each byte of out written once, in the widest vectors the processor has.
void streamingPass(const uint8_t *a, const uint8_t *b, uint8_t *out, size_t bytes);
// The same, writing out twice (to out and to copy): the traffic of the filter, which writes its
// output and its history.
void streamingPassWritingTwice(const uint8_t *a, const uint8_t *b, uint8_t *out, uint8_t *copy,
                               size_t bytes);
// The instruction set the streaming passes run with here.
const char *streamingPassKind();

// ffmpeg on one thread over luma planes: the frames are written once to a temporary file and
// read `loops` times per run.  ffmpeg's hqdn3d takes no gray frames (it converts them to 4:4:4
// first, filtering two full planes more), so the planes go in as YUV 4:1:0 frames with neutral
// chroma, the smallest chroma it takes: 1/8 of the luma's pixels.  lumaShare() is the part of a
// filter's time that goes to the luma, the filter costing the same per pixel in every plane.
class FfmpegLumaRuns
{
public:
    FfmpegLumaRuns(const std::vector<const uint8_t *> &lumaPlanes, int width, int height,
                   int loops);
    ~FfmpegLumaRuns();
    FfmpegLumaRuns(const FfmpegLumaRuns &) = delete;
    FfmpegLumaRuns &operator=(const FfmpegLumaRuns &) = delete;

    // Empty when the runs can go ahead, else why not.
    const std::string &problem() const { return m_problem; }
    int framesPerRun() const { return m_framesPerRun; }
    double lumaShare() const { return m_lumaShare; }

    // CPU ms per frame of one whole run with `-vf graph`; a negative value when it failed
    // (problem() then says so).
    double runMsPerFrame(const char *graph);

private:
    std::string m_problem;
    std::string m_path;
    std::string m_head;
    int m_framesPerRun = 0;
    double m_lumaShare = 1.0;
};

} // namespace denoisebench
