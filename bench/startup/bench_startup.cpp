// Start-up: the program on the embedded local room (a teacher, the devices checked
// before), from the process's start to the first picture of its classroom window that
// shows the board (the full-window loading page before it does not count), and on to the
// first picture that shows the deck's first slide, each against
// the floor, a bare QApplication showing one QWidget (bench_startup_bare), from its start
// to the first picture of that widget.  Beside them, for information, the same bare window
// linking every library the program links (bench_startup_linked): what loading them costs
// before the program does any work of its own.  All run on one private X server, one after
// the other, several runs each; printed are every run and the medians of the wall time and
// of the CPU time the process and its children spent until then.  The settings folder is
// kept from run to run, as a user's is: one start of each that is not counted comes first.
//   bench_startup [--runs N] [--role 0|1] [--display :N] [--capture FOLDER]
// --capture writes what each window showed at that moment (runN-floor.ppm,
// runN-classroom.ppm, runN-slide.ppm).  The verdicts are against the bare window, with the
// spread of the run-by-run ratios (each start against the floor's start of the same round);
// the linked window's ratio is printed beside them.
#include "firstpaintwatch.h"
#include "windowpicture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char kClassroomTitle[] = "塔文佐普";
const int kTimeoutMs = 120000;
const double kGoal = 1.5;

struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

std::string programFolder()
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string text(path, size_t(length));
    return text.substr(0, text.rfind('/'));
}

// CPU time (user and system) of the process and every process below it, in ms: the web
// engine's helpers count.  Children already waited for are in their parent's figures.
double treeCpuMs(pid_t root)
{
    std::map<pid_t, std::vector<pid_t>> children;
    std::map<pid_t, double> ticks;
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            const pid_t pid = pid_t(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
            const size_t close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(text.substr(close + 2));
            std::string state;
            long parent = 0;
            fields >> state >> parent;
            std::string skip;
            for (int i = 0; i < 9; ++i) // pgrp .. cmajflt
                fields >> skip;
            double user = 0, system = 0, childUser = 0, childSystem = 0;
            fields >> user >> system >> childUser >> childSystem;
            children[pid_t(parent)].push_back(pid);
            ticks[pid] = user + system + childUser + childSystem;
        }
        closedir(proc);
    }
    double total = 0;
    std::vector<pid_t> todo { root };
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        total += ticks[pid];
        for (pid_t child : children[pid])
            todo.push_back(child);
    }
    return total * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Starts the program with the environment changed as given, its output dropped (its
// errors to `errorPath`); with `fd3`, that descriptor becomes the program's descriptor 3.
pid_t spawn(const std::vector<std::string> &arguments, const std::vector<std::string> &extraEnv,
            int fd3 = -1, const std::string &errorPath = "/dev/null")
{
    std::vector<std::string> environment;
    for (char **item = environ; *item; ++item) {
        const std::string text(*item);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string &extra : extraEnv)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &item : environment)
        envp.push_back(const_cast<char *>(item.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    if (fd3 >= 0)
        posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

// Ends the process the way the controlling program would (SIGTERM), then for good.
void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool writeFile(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::trunc);
    file << text;
    return bool(file);
}

bool makePath(const std::string &path)
{
    std::string built;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        built += part + "/";
        if (mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// A picture a start is watched for: the window's first picture that `test` takes (any
// first picture without one), written to `capturePath` when it is given (PPM).
struct Stage
{
    FirstPaintWatch::PictureTest test = nullptr;
    std::string capturePath;
    const char *what = "";
};

// One start: spawned, watched to each picture of `stages` in turn (a sample each), stopped.
bool measure(const std::string &display, const std::vector<std::string> &arguments,
             const std::vector<std::string> &environment, const std::string &title,
             const std::vector<Stage> &stages, std::vector<Sample> *samples, std::string *error)
{
    FirstPaintWatch watch;
    if (!watch.open(display, error))
        return false;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(arguments, environment);
    if (pid <= 0) {
        *error = "cannot start " + arguments.front();
        return false;
    }
    samples->clear();
    bool shown = true;
    for (const Stage &stage : stages) {
        const int left = kTimeoutMs
            - int(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count());
        std::string seen;
        shown = watch.waitForPicture(pid, title, stage.test, std::max(1, left), &seen);
        const auto end = std::chrono::steady_clock::now();
        Sample sample;
        sample.cpuMs = treeCpuMs(pid);
        sample.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
        if (!shown) {
            *error = arguments.front() + " showed no " + stage.what + " in a window titled \""
                + title + "\" in time; its other windows: " + (seen.empty() ? "none" : seen);
            break;
        }
        samples->push_back(sample);
        if (!stage.capturePath.empty() && !watch.capture(stage.capturePath))
            std::fprintf(stderr, "bench_startup: no capture to %s\n", stage.capturePath.c_str());
    }
    stop(pid);
    return shown;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// A private X server on a display it picks itself (no race with other servers started
// meanwhile), answered once it takes connections (it writes its display number to
// descriptor 3 then).  It must not start afresh whenever its last client leaves, between
// two runs: it refuses connections meanwhile, and now and then ends there.  It also writes
// its number again when it starts afresh all the same, and ends if nobody reads: the
// reading end (`*numberPipe`) stays open while it runs.  What it says goes to `logPath`.
pid_t startXServer(const std::string &logPath, std::string *display, int *numberPipe)
{
    int ready[2] = { -1, -1 };
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = spawn({ "/usr/bin/Xvfb", "-screen", "0", "2600x1000x24", "+extension", "GLX",
                              "-nolisten", "tcp", "-noreset", "-displayfd", "3" },
                            {}, ready[1], logPath);
    close(ready[1]);
    char answer[16] = {};
    pollfd readable { ready[0], POLLIN, 0 };
    const bool answered = pid > 0 && poll(&readable, 1, 20000) == 1
        && read(ready[0], answer, sizeof answer - 1) > 0;
    if (answered) {
        *display = ":" + std::to_string(std::atoi(answer));
        *numberPipe = ready[0];
        return pid;
    }
    close(ready[0]);
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

void printRow(const char *what, const std::vector<Sample> &samples)
{
    std::printf("  %-40s", what);
    for (const Sample &sample : samples)
        std::printf(" %6.0f/%-5.0f", sample.wallMs, sample.cpuMs);
    std::printf("\n");
}

// The medians of `what` against the floor's, and the lowest and highest ratio of one run
// to the floor's run of the same round.
void printRatio(const char *what, const std::vector<Sample> &samples,
                const std::vector<Sample> &floors, double Sample::*figure)
{
    std::vector<double> values, floorValues, ratios;
    for (size_t i = 0; i < samples.size() && i < floors.size(); ++i) {
        values.push_back(samples[i].*figure);
        floorValues.push_back(floors[i].*figure);
        ratios.push_back(floors[i].*figure > 0 ? samples[i].*figure / floors[i].*figure : 0);
    }
    const double value = median(values);
    const double floor = median(floorValues);
    const double ratio = floor > 0 ? value / floor : 0;
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-15s %8.1f ms   floor %7.1f ms   x%.2f (runs x%.2f-%.2f)  goal <= x%.1f %s\n",
                what, value, floor, ratio, ratios.empty() ? 0 : ratios.front(),
                ratios.empty() ? 0 : ratios.back(), kGoal, ratio <= kGoal ? "met" : "NOT met");
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 5;
    int role = 1;
    std::string display;
    std::string captureFolder;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--role")
            role = std::atoi(argv[i + 1]) == 0 ? 0 : 1;
        else if (option == "--display")
            display = argv[i + 1];
        else if (option == "--capture")
            captureFolder = argv[i + 1];
    }

    // The user's folders: settings, logs, caches, kept across the runs.  The devices were
    // checked before (the synthetic ones a machine without devices has), so the class
    // window follows the splash without the check.
    char folderTemplate[] = "/tmp/bench_startup.XXXXXX";
    const std::string folder = mkdtemp(folderTemplate) ? folderTemplate : "";
    const std::string data = folder + "/data";
    makePath(data + "/TarvinClass");
    makePath(folder + "/config");
    makePath(folder + "/cache");
    makePath(folder + "/tmp");
    const std::string xLog = folder + "/xvfb.log";
    pid_t xServer = 0;
    int xNumberPipe = -1;
    if (display.empty()) {
        xServer = startXServer(xLog, &display, &xNumberPipe);
        if (xServer <= 0) {
            std::fprintf(stderr, "bench_startup: cannot start Xvfb (its messages: %s)\n",
                         xLog.c_str());
            return 1;
        }
    }
    const long long nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    writeFile(data + "/TarvinClass/localsetting.ini",
              "[device]\nlastCamera=synthetic-camera\nlastMicrophone=synthetic-microphone\n"
              "lastSpeaker=synthetic-speaker\npassed0=true\npassed1=true\npassed2=true\n"
              "lastCheckTime="
                  + std::to_string(nowMs) + "\n");

    const std::vector<std::string> environment {
        "DISPLAY=" + display,
        "QT_QPA_PLATFORM=xcb",
        "XDG_DATA_HOME=" + data,
        "XDG_CONFIG_HOME=" + folder + "/config",
        "XDG_CACHE_HOME=" + folder + "/cache",
        "TMPDIR=" + folder + "/tmp",
        "TARVIN_COOKIES=local",
        // The web engine's sandbox cannot run as root (the run scripts say the same).
        "QTWEBENGINE_DISABLE_SANDBOX=1",
    };
    const std::string bin = programFolder();
    const std::vector<std::string> program {
        bin + "/TarvinClass", "--id",       "10001", "--host",    "local", "--role",
        std::to_string(role), "--nickname", "Bench", "--devices", "0"
    };
    const std::vector<std::string> bare { bin + "/bench_startup_bare" };
    const std::vector<std::string> linked { bin + "/bench_startup_linked" };

    std::vector<Sample> floorSamples;
    std::vector<Sample> linkedSamples;
    std::vector<Sample> classroomSamples;
    std::vector<Sample> slideSamples;
    std::string error;
    bool ok = true;
    // The first of each is not counted: files into the page cache, settings written.
    for (int run = -1; run < runs && ok; ++run) {
        std::vector<Sample> floor;
        std::vector<Sample> withLibraries;
        std::vector<Sample> ours;
        const std::string capture = captureFolder.empty() || run < 0
            ? std::string()
            : captureFolder + "/run" + std::to_string(run + 1);
        const auto captured = [&capture](const char *name) {
            return capture.empty() ? capture : capture + name;
        };
        ok = measure(display, bare, environment, "bench_startup_bare",
                     { { nullptr, captured("-floor.ppm"), "picture" } }, &floor, &error)
            && measure(display, linked, environment, "bench_startup_linked",
                       { { nullptr, std::string(), "picture" } }, &withLibraries, &error)
            && measure(display, program, environment, kClassroomTitle,
                       { { showsBoard, captured("-classroom.ppm"), "board" },
                         { showsSlide, captured("-slide.ppm"), "slide" } },
                       &ours, &error);
        if (ok && run >= 0) {
            floorSamples.push_back(floor.front());
            linkedSamples.push_back(withLibraries.front());
            classroomSamples.push_back(ours.front());
            slideSamples.push_back(ours.back());
        }
    }
    if (xServer > 0) {
        int status = 0;
        if (!ok && waitpid(xServer, &status, WNOHANG) == xServer)
            error += "; the X server had ended (status " + std::to_string(status)
                + ", its messages: " + xLog + ")";
        kill(xServer, SIGTERM);
        waitpid(xServer, nullptr, 0);
        close(xNumberPipe);
    }
    if (!ok) {
        std::fprintf(stderr, "bench_startup: %s (folder %s)\n", error.c_str(), folder.c_str());
        return 1;
    }
    std::string remove = "rm -rf '" + folder + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "bench_startup: could not remove %s\n", folder.c_str());

    const auto wall = [](const std::vector<Sample> &samples) {
        std::vector<double> values;
        for (const Sample &sample : samples)
            values.push_back(sample.wallMs);
        return median(values);
    };
    const auto cpu = [](const std::vector<Sample> &samples) {
        std::vector<double> values;
        for (const Sample &sample : samples)
            values.push_back(sample.cpuMs);
        return median(values);
    };
    std::printf("start-up to the first picture of the window, %d runs each (wall/CPU ms, CPU of "
                "the process and its children):\n",
                runs);
    printRow("floor: bare QApplication + QWidget", floorSamples);
    printRow("the same, linking the program's libraries", linkedSamples);
    const std::string who = role ? "teacher" : "student";
    printRow(("TarvinClass " + who + ", classroom (board drawn)").c_str(), classroomSamples);
    printRow(("TarvinClass " + who + ", first slide shown").c_str(), slideSamples);
    std::printf("medians, against the floor:\n");
    printRatio("classroom wall", classroomSamples, floorSamples, &Sample::wallMs);
    printRatio("classroom CPU", classroomSamples, floorSamples, &Sample::cpuMs);
    printRatio("slide wall", slideSamples, floorSamples, &Sample::wallMs);
    printRatio("slide CPU", slideSamples, floorSamples, &Sample::cpuMs);
    std::printf("of which loading the program's libraries (the bare window linking them, "
                "against the floor): wall x%.2f, CPU x%.2f\n",
                wall(linkedSamples) / std::max(1e-9, wall(floorSamples)),
                cpu(linkedSamples) / std::max(1e-9, cpu(floorSamples)));
    return 0;
}
