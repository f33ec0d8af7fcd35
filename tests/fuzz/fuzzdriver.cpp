// The driver of a fuzz harness in the normal and the sanitizer builds (libFuzzer drives
// the same harness in scripts/fuzz.sh's build).  It runs the seed inputs given, then, for
// the seconds asked, inputs made from them by random mutations: bits flipped, bytes set,
// inserted and erased, runs copied, two inputs spliced, numbers rewritten and the tokens
// of the format's dictionary put in.  Without coverage to steer by it finds less than
// libFuzzer does, but every build runs it.  A crash is a finding: the input is written to
// crash-<harness>-<seed>-<run> in the working folder, and printed when it is short, before
// the program dies.
//
//   fuzz_<name> [--seconds N] [--runs N] [--seed N] [--dict FILE] [--max-len N] PATH...
//
// PATH is a file or a folder of files (the seeds).  Without --seconds and --runs only the
// seeds run: "fuzz_<name> crash-file" replays a finding.  The seed of the mutations is
// printed first; --seed with it and --runs with the run a finding names make the same
// inputs again.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// The sanitizers' runtime has it; a build without them does not.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using Bytes = std::vector<uint8_t>;

// What a crash handler needs, set before each input runs (a handler may only read it).
struct Current
{
    const uint8_t *data = nullptr;
    size_t size = 0;
    char path[512] = {};
};
Current g_current;
volatile sig_atomic_t g_reported = 0;

void writeAll(int fd, const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, strlen(text));
}

// Writes the input that was running and says where; async-signal-safe.
void reportFinding()
{
    if (g_reported || !g_current.data)
        return;
    g_reported = 1;
    const int fd = open(g_current.path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        writeAll(fd, reinterpret_cast<const char *>(g_current.data), g_current.size);
        close(fd);
    }
    writeText(2, "\nfuzzdriver: FINDING: the input is in ");
    writeText(2, g_current.path);
    writeText(2, "\n");
    if (g_current.size <= 4096) {
        static const char kHex[] = "0123456789abcdef";
        writeText(2, "fuzzdriver: the input in hexadecimal: ");
        for (size_t i = 0; i < g_current.size; ++i) {
            const char pair[2] = { kHex[g_current.data[i] >> 4], kHex[g_current.data[i] & 15] };
            writeAll(2, pair, 2);
        }
        writeText(2, "\n");
    }
}

void onFatalSignal(int signal)
{
    reportFinding();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installCrashHandlers()
{
    // The sanitizers report first, then call this as they end the program.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(&reportFinding);
    for (const int signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
        std::signal(signal, &onFatalSignal);
}

bool readFile(const std::string &path, Bytes *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The seed files: a file as it is, a folder's regular files by name.
bool readSeeds(const std::string &path, std::vector<Bytes> *seeds)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    std::vector<std::string> files;
    if (S_ISDIR(info.st_mode)) {
        DIR *dir = opendir(path.c_str());
        if (!dir)
            return false;
        while (const dirent *entry = readdir(dir)) {
            const std::string file = path + "/" + entry->d_name;
            struct stat fileInfo = {};
            if (entry->d_name[0] != '.' && stat(file.c_str(), &fileInfo) == 0
                && S_ISREG(fileInfo.st_mode))
                files.push_back(file);
        }
        closedir(dir);
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    for (const std::string &file : files) {
        Bytes bytes;
        if (!readFile(file, &bytes))
            return false;
        seeds->push_back(std::move(bytes));
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A dictionary in libFuzzer's form: one token a line, name="value" or "value", with \\,
// \" and \xNN escapes; lines starting with # are comments.
bool readDictionary(const std::string &path, std::vector<Bytes> *tokens)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (open == std::string::npos || close <= open) {
            fprintf(stderr, "fuzzdriver: %s:%d: no quoted token\n", path.c_str(), number);
            return false;
        }
        Bytes token;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\') {
                token.push_back(uint8_t(line[i]));
            } else if (i + 1 < close && (line[i + 1] == '\\' || line[i + 1] == '"')) {
                token.push_back(uint8_t(line[++i]));
            } else if (i + 3 < close && line[i + 1] == 'x' && hexValue(line[i + 2]) >= 0
                       && hexValue(line[i + 3]) >= 0) {
                token.push_back(uint8_t(hexValue(line[i + 2]) * 16 + hexValue(line[i + 3])));
                i += 3;
            } else {
                fprintf(stderr, "fuzzdriver: %s:%d: bad escape\n", path.c_str(), number);
                return false;
            }
        }
        if (!token.empty())
            tokens->push_back(std::move(token));
    }
    return true;
}

// Random changes of an input.
class Mutator
{
public:
    Mutator(uint64_t seed, const std::vector<Bytes> &seeds, const std::vector<Bytes> &tokens,
            size_t maxLength)
        : m_random(seed)
        , m_seeds(seeds)
        , m_tokens(tokens)
        , m_maxLength(maxLength)
    { }

    // An input made from a seed (or from the input before: mutations pile up) by one to
    // eight changes.
    Bytes next(const Bytes &previous)
    {
        Bytes data = m_seeds.empty() || below(4) == 0 ? previous : m_seeds[below(m_seeds.size())];
        const size_t changes = 1 + below(8);
        for (size_t i = 0; i < changes; ++i)
            change(data);
        if (data.size() > m_maxLength)
            data.resize(m_maxLength);
        return data;
    }

private:
    size_t below(size_t bound) { return bound == 0 ? 0 : size_t(m_random() % bound); }

    const Bytes &token() { return m_tokens[below(m_tokens.size())]; }

    void change(Bytes &data)
    {
        static const uint8_t kBytes[]
            = { 0,   1,   0x7f, 0x80, 0xff, '0', '9', '-', '.', 'e', '"', '\\', '{',
                '}', '[', ']',  ':',  ',',  ' ', '/', '%', '?', '#', '@', '\r', '\n' };
        const size_t at = below(data.size() + 1);
        switch (below(10)) {
        case 0: // flip a bit
            if (!data.empty())
                data[below(data.size())] ^= uint8_t(1u << below(8));
            break;
        case 1: // set a byte to one that matters in text formats
            if (!data.empty())
                data[below(data.size())] = kBytes[below(sizeof kBytes)];
            break;
        case 2: // insert random bytes
            for (size_t n = 1 + below(8); n > 0; --n)
                data.insert(data.begin() + std::ptrdiff_t(at), uint8_t(m_random()));
            break;
        case 3: // erase a run
            if (!data.empty()) {
                const size_t from = below(data.size());
                const size_t count = 1 + below(std::min<size_t>(data.size() - from, 64));
                data.erase(data.begin() + std::ptrdiff_t(from),
                           data.begin() + std::ptrdiff_t(from + count));
            }
            break;
        case 4: // copy a run elsewhere
            if (!data.empty()) {
                const size_t from = below(data.size());
                const size_t count = 1 + below(std::min<size_t>(data.size() - from, 256));
                const Bytes run(data.begin() + std::ptrdiff_t(from),
                                data.begin() + std::ptrdiff_t(from + count));
                data.insert(data.begin() + std::ptrdiff_t(at), run.begin(), run.end());
            }
            break;
        case 5: // splice: this input's head, another seed's tail
            if (!m_seeds.empty()) {
                const Bytes &other = m_seeds[below(m_seeds.size())];
                const size_t from = below(other.size() + 1);
                data.resize(at);
                data.insert(data.end(), other.begin() + std::ptrdiff_t(from), other.end());
            }
            break;
        case 6: // insert a token
        case 7:
            if (!m_tokens.empty()) {
                const Bytes &t = token();
                data.insert(data.begin() + std::ptrdiff_t(at), t.begin(), t.end());
            }
            break;
        case 8: // overwrite with a token
            if (!m_tokens.empty()) {
                const Bytes &t = token();
                const size_t end = std::min(data.size(), at + t.size());
                std::copy(t.begin(), t.begin() + std::ptrdiff_t(end - at),
                          data.begin() + std::ptrdiff_t(at));
                data.insert(data.begin() + std::ptrdiff_t(end),
                            t.begin() + std::ptrdiff_t(end - at), t.end());
            }
            break;
        case 9: // rewrite a number
            rewriteNumber(data);
            break;
        }
    }

    // Replaces the digits of a number found from a random place with others, or with a
    // token: lengths, counts and indices are where parsers go wrong.
    void rewriteNumber(Bytes &data)
    {
        if (data.empty())
            return;
        size_t from = below(data.size());
        while (from < data.size() && (data[from] < '0' || data[from] > '9'))
            ++from;
        if (from == data.size())
            return;
        size_t end = from;
        while (end < data.size() && data[end] >= '0' && data[end] <= '9')
            ++end;
        Bytes number;
        if (!m_tokens.empty() && below(2) == 0) {
            number = token();
        } else {
            static const char *const kNumbers[] = { "0",
                                                    "1",
                                                    "-1",
                                                    "2",
                                                    "127",
                                                    "255",
                                                    "256",
                                                    "32767",
                                                    "65535",
                                                    "65536",
                                                    "2147483647",
                                                    "2147483648",
                                                    "4294967295",
                                                    "4294967296",
                                                    "-2147483649",
                                                    "9223372036854775807",
                                                    "9223372036854775808",
                                                    "1e308",
                                                    "3e27",
                                                    "-0" };
            const char *text = kNumbers[below(sizeof kNumbers / sizeof *kNumbers)];
            number.assign(text, text + strlen(text));
        }
        data.erase(data.begin() + std::ptrdiff_t(from), data.begin() + std::ptrdiff_t(end));
        data.insert(data.begin() + std::ptrdiff_t(from), number.begin(), number.end());
    }

    std::mt19937_64 m_random;
    const std::vector<Bytes> &m_seeds;
    const std::vector<Bytes> &m_tokens;
    size_t m_maxLength;
};

[[noreturn]] void usage(const char *program)
{
    fprintf(stderr,
            "usage: %s [--seconds N] [--runs N] [--seed N] [--dict FILE] [--max-len N] "
            "PATH...\n",
            program);
    exit(2);
}

bool readNumber(const char *text, uint64_t *number)
{
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-')
        return false;
    *number = value;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    uint64_t seconds = 0;
    uint64_t runs = 0;
    uint64_t maxLength = 64 * 1024;
    uint64_t seed = std::random_device()();
    bool seedGiven = false;
    std::vector<std::string> paths;
    std::string dictionary;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--seconds" && hasValue) {
            if (!readNumber(argv[++i], &seconds))
                usage(argv[0]);
        } else if (option == "--runs" && hasValue) {
            if (!readNumber(argv[++i], &runs))
                usage(argv[0]);
        } else if (option == "--seed" && hasValue) {
            if (!readNumber(argv[++i], &seed))
                usage(argv[0]);
            seedGiven = true;
        } else if (option == "--max-len" && hasValue) {
            if (!readNumber(argv[++i], &maxLength) || maxLength == 0)
                usage(argv[0]);
        } else if (option == "--dict" && hasValue) {
            dictionary = argv[++i];
        } else if (option.rfind("--", 0) == 0) {
            usage(argv[0]);
        } else {
            paths.push_back(option);
        }
    }
    std::vector<Bytes> seeds;
    for (const std::string &path : paths) {
        if (!readSeeds(path, &seeds)) {
            fprintf(stderr, "fuzzdriver: cannot read %s\n", path.c_str());
            return 2;
        }
    }
    std::vector<Bytes> tokens;
    if (!dictionary.empty() && !readDictionary(dictionary, &tokens)) {
        fprintf(stderr, "fuzzdriver: cannot read the dictionary %s\n", dictionary.c_str());
        return 2;
    }
    const bool mutate = seconds > 0 || runs > 0;
    if (mutate && seeds.empty()) {
        fprintf(stderr, "fuzzdriver: no seed input to start from\n");
        return 2;
    }

    const char *slash = strrchr(argv[0], '/');
    const std::string harness = slash ? slash + 1 : argv[0];
    installCrashHandlers();
    const auto setCurrent = [&](const Bytes &data, uint64_t run) {
        g_current.data = data.data();
        g_current.size = data.size();
        snprintf(g_current.path, sizeof g_current.path, "crash-%s-%llu-%llu", harness.c_str(),
                 static_cast<unsigned long long>(seed), static_cast<unsigned long long>(run));
    };

    printf("fuzzdriver: %s, %zu seed inputs, %zu tokens, seed %llu%s\n", harness.c_str(),
           seeds.size(), tokens.size(), static_cast<unsigned long long>(seed),
           seedGiven ? " (given)" : "");
    fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    // Run 0 is the seeds; the mutated inputs count from 1.
    for (const Bytes &data : seeds) {
        setCurrent(data, 0);
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    uint64_t run = 0;
    if (mutate) {
        Mutator mutator(seed, seeds, tokens, size_t(maxLength));
        Bytes data = seeds.front();
        const auto deadline = start + std::chrono::seconds(seconds);
        while ((runs == 0 || run < runs)
               && (seconds == 0 || std::chrono::steady_clock::now() < deadline)) {
            ++run;
            data = mutator.next(data);
            setCurrent(data, run);
            LLVMFuzzerTestOneInput(data.data(), data.size());
        }
    }
    g_current.data = nullptr;
    const double elapsed
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("fuzzdriver: %s: %zu seeds and %llu mutated inputs in %.1f s, seed %llu: no finding\n",
           harness.c_str(), seeds.size(), static_cast<unsigned long long>(run), elapsed,
           static_cast<unsigned long long>(seed));
    return 0;
}
