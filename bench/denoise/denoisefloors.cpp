/*
 * Produces the reference costs a filter is compared with: two byte-wise maximum loops that do
 * little but move memory, and an ffmpeg child process whose CPU time the kernel reports. The
 * FfmpegLumaRuns constructor checks for ffmpeg, writes the frames to a temporary file and builds
 * the command up to its filter graph, which each run then appends. A failure on the way is kept in
 * m_problem and makes later runs return at once.
 */
#include "denoisefloors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace denoisebench {

namespace {

constexpr size_t kVectorBytes = 64;
using Bytes = uint8_t __attribute__((vector_size(kVectorBytes)));

// Counts only children that have ended and been waited for. std::system() waits for its shell, so
// two readings around it differ by the cost of that command.
double childrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

// One clone per instruction set, chosen when the program is loaded: the 64-byte vectors are
// one register with AVX-512, two with AVX2 and four with SSE2.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void
streamingPass(const uint8_t *a, const uint8_t *b, uint8_t *out, size_t bytes)
{
    size_t i = 0;
    for (; i + kVectorBytes <= bytes; i += kVectorBytes) {
        Bytes x;
        Bytes y;
        std::memcpy(&x, a + i, kVectorBytes);
        std::memcpy(&y, b + i, kVectorBytes);
        // The comparison gives a mask per byte and the selection picks by it: 64 maxima at once.
        const Bytes larger = x > y ? x : y;
        std::memcpy(out + i, &larger, kVectorBytes);
    }
    // Takes the bytes past the last full vector; a 1280x720 plane is exactly 14400 vectors and
    // leaves none.
    for (; i < bytes; ++i)
        out[i] = a[i] > b[i] ? a[i] : b[i];
}

__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void
streamingPassWritingTwice(const uint8_t *a, const uint8_t *b, uint8_t *out, uint8_t *copy,
                          size_t bytes)
{
    size_t i = 0;
    for (; i + kVectorBytes <= bytes; i += kVectorBytes) {
        Bytes x;
        Bytes y;
        std::memcpy(&x, a + i, kVectorBytes);
        std::memcpy(&y, b + i, kVectorBytes);
        const Bytes larger = x > y ? x : y;
        std::memcpy(out + i, &larger, kVectorBytes);
        std::memcpy(copy + i, &larger, kVectorBytes);
    }
    for (; i < bytes; ++i)
        out[i] = copy[i] = a[i] > b[i] ? a[i] : b[i];
}

const char *streamingPassKind()
{
    // Widest first, since a processor with x86-64-v4 has AVX2 as well and would otherwise be
    // reported as that.
    if (__builtin_cpu_supports("x86-64-v4"))
        return "AVX-512";
    if (__builtin_cpu_supports("avx2"))
        return "AVX2";
    return "SSE2";
}

FfmpegLumaRuns::FfmpegLumaRuns(const std::vector<const uint8_t *> &lumaPlanes, int width,
                               int height, int loops)
    : m_framesPerRun(loops * int(lumaPlanes.size()))
{
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) {
        m_problem = "ffmpeg is not installed (Debian package ffmpeg)";
        return;
    }
    char path[] = "/tmp/bench_denoise_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        m_problem = "no temporary file for the frames";
        return;
    }
    // Set before anything is written, so that the destructor removes the file after a failed write
    // too.
    m_path = path;
    FILE *file = fdopen(fd, "wb");
    const size_t planeBytes = size_t(width) * size_t(height);
    // Two planes of a quarter of the width and height, rounded up. For 1280x720 that is 2 x 320 x
    // 180 = 115200 bytes beside 921600 of luma, a luma share of 8/9.
    const size_t chromaBytes = 2 * ((size_t(width) + 3) / 4) * ((size_t(height) + 3) / 4);
    m_lumaShare = double(planeBytes) / double(planeBytes + chromaBytes);
    const std::vector<uint8_t> neutral(chromaBytes, 128);
    bool written = file != nullptr;
    for (const uint8_t *plane : lumaPlanes) {
        written = written && std::fwrite(plane, 1, planeBytes, file) == planeBytes
            && std::fwrite(neutral.data(), 1, chromaBytes, file) == chromaBytes;
    }
    // fclose() flushes what is still buffered, so its result is part of whether the writing
    // succeeded.
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        m_problem = "the frames could not be written to " + m_path;
        return;
    }
    // -stream_loop counts the repeats after the first reading: 20 loops become 19, and with 20
    // planes a run handles 400 frames.
    m_head = "ffmpeg -nostdin -v error -threads 1 -filter_threads 1 -stream_loop "
        + std::to_string(loops - 1) + " -f rawvideo -pix_fmt yuv410p -s " + std::to_string(width)
        + "x" + std::to_string(height) + " -i " + m_path + " -vf ";
}

FfmpegLumaRuns::~FfmpegLumaRuns()
{
    if (!m_path.empty())
        std::remove(m_path.c_str());
}

double FfmpegLumaRuns::runMsPerFrame(const char *graph)
{
    if (!m_problem.empty())
        return -1.0;
    const double start = childrenCpuMs();
    if (std::system((m_head + graph + " -f null - > /dev/null 2>&1").c_str()) != 0) {
        m_problem = std::string("ffmpeg failed with -vf ") + graph;
        return -1.0;
    }
    return (childrenCpuMs() - start) / m_framesPerRun;
}

} // namespace denoisebench
