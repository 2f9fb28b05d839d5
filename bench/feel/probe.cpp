// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The latency probe of the feel benchmark: starts a program on the X display, sends it keys
// with XTest, watches the screen through XDamage and the sound through a PulseAudio monitor
// (parec), and prints what it measured as lines of "name value" for the driver to tabulate.
//
//   probe start PROGRAM DIR COLOUR TRIALS [ARGS...]          exec to COLOUR in the picture
//   probe keys  PROGRAM DIR PLAN TRIALS MEMORYKEYS [ARGS...] the keys of the plan
//
// The probe waits for the window manager, then for the program's window (up to a minute, for
// a busy machine), and when a step fails it says which and how far the program had come.
// The program runs in DIR with ARGS. COLOUR is RRGGBB. A plan has two lines of pairs
// "key RRGGBB", the key and the colour of what it shows: the picture keys, the video keys.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What the probe is doing, for its failure message: the run ("keys bench_floor") and its step.
std::string run;
std::string step = "starting";
// The sound monitor, stopped on a failure so that it does not outlive the probe.
pid_t monitor = -1;

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "probe %s: %s: %s\n", run.c_str(), step.c_str(), why.c_str());
    if (monitor > 0)
        kill(monitor, SIGTERM);
    std::exit(2);
}

// Windows come and go while the tree is walked; a request about one that has gone is no
// reason to stop the run, as Xlib's default handler would.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
};

struct Rgb
{
    int r = 0, g = 0, b = 0;
};

Rgb parseColour(const std::string &hex)
{
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
}

// The first non-silent sample heard on the monitor after a given moment.
class SoundWatch
{
public:
    void start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execlp("parec", "parec", "-d", "bench.monitor", "--raw", "--format=s16le", "--channels=1", "--rate=48000",
                   "--latency-msec=2", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        monitor = pid_;
        fd_ = fds[0];
        reader_ = std::thread([this] { read(); });
    }

    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        done_ = true;
        if (reader_.joinable())
            reader_.join();
        if (fd_ >= 0)
            close(fd_);
    }

    // Forget what was heard; the next sound counts.
    void arm()
    {
        std::lock_guard lock(mutex_);
        heard_.reset();
        armedAt_ = Clock::now();
    }

    std::optional<Clock::time_point> heard()
    {
        std::lock_guard lock(mutex_);
        return heard_;
    }

    // When the monitor last carried sound.
    Clock::time_point lastSound()
    {
        std::lock_guard lock(mutex_);
        return lastSound_;
    }

private:
    void read()
    {
        std::vector<int16_t> buffer(4096);
        while (!done_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size() * 2);
            if (n <= 0)
                break;
            const auto now = Clock::now();
            const size_t samples = size_t(n) / 2;
            for (size_t i = 0; i < samples; ++i) {
                if (std::abs(int(buffer[i])) > 300) {
                    // The sample came in this chunk; the ones after it took their time.
                    const auto at = now - std::chrono::microseconds(int64_t((samples - i) * 1e6 / 48000));
                    std::lock_guard lock(mutex_);
                    lastSound_ = now;
                    if (!heard_ && at > armedAt_)
                        heard_ = std::max(at, armedAt_);
                    break;
                }
            }
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::optional<Clock::time_point> heard_;
    Clock::time_point armedAt_ = Clock::now();
    Clock::time_point lastSound_{};
};

class Screen
{
public:
    Screen()
    {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_)
            fail("no X display");
        root_ = DefaultRootWindow(dpy_);
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error))
            fail("no XDamage");
        int a, b, c, d;
        if (!XTestQueryExtension(dpy_, &a, &b, &c, &d))
            fail("no XTest");
        XSetErrorHandler(ignoreXError);
        damage_ = XDamageCreate(dpy_, root_, XDamageReportNonEmpty);
        pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        XSync(dpy_, False);
    }

    // Waits until a window manager names itself on the root window and then shows a window
    // of ours: a window shown before the manager handles requests can stay unmapped.
    bool waitWindowManager(double ms)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(int(ms));
        const Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
        bool named = false;
        while (!named && Clock::now() < deadline) {
            named = windowProperty(root_, check, XA_WINDOW) > 0;
            if (!named)
                usleep(50000);
        }
        if (!named)
            return false;
        const Window probe = XCreateSimpleWindow(dpy_, root_, 0, 0, 8, 8, 0, 0, 0);
        XMapWindow(dpy_, probe);
        XSync(dpy_, False);
        bool shown = false;
        while (!shown && Clock::now() < deadline) {
            XWindowAttributes attributes{};
            shown = XGetWindowAttributes(dpy_, probe, &attributes) && attributes.map_state == IsViewable;
            if (!shown)
                usleep(20000);
        }
        XDestroyWindow(dpy_, probe);
        drain();
        return shown;
    }

    // How far the process's windows have come, for a failure message.
    std::string windowsOf(pid_t pid)
    {
        std::string found;
        std::vector<Window> stack{root_};
        while (!stack.empty()) {
            const Window w = stack.back();
            stack.pop_back();
            Window rootReturn, parent, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(dpy_, w, &rootReturn, &parent, &children, &count))
                continue;
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a{};
                if (windowPid(children[i]) == pid && XGetWindowAttributes(dpy_, children[i], &a)) {
                    found += " " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                             (a.map_state == IsViewable ? " viewable" : a.map_state == IsUnmapped ? " unmapped" : " unviewable");
                }
                stack.push_back(children[i]);
            }
            if (children)
                XFree(children);
        }
        return found.empty() ? "it has no window" : "its windows:" + found;
    }

    // The viewable window of the process, with its client area on the screen.
    std::optional<Rect> findWindow(pid_t pid, Window *found)
    {
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        std::optional<Rect> result;
        std::vector<Window> stack{root_};
        while (!stack.empty() && !result) {
            const Window w = stack.back();
            stack.pop_back();
            if (!XQueryTree(dpy_, w, &rootReturn, &parent, &children, &count))
                continue;
            for (unsigned i = 0; i < count; ++i) {
                const Window child = children[i];
                if (windowPid(child) == pid) {
                    XWindowAttributes attributes;
                    if (XGetWindowAttributes(dpy_, child, &attributes) && attributes.map_state == IsViewable &&
                        attributes.width > 400 && attributes.height > 300) {
                        int x = 0, y = 0;
                        Window dummy;
                        XTranslateCoordinates(dpy_, child, root_, 0, 0, &x, &y, &dummy);
                        result = Rect{x, y, attributes.width, attributes.height};
                        *found = child;
                        break;
                    }
                }
                stack.push_back(child);
            }
            if (children)
                XFree(children);
        }
        return result;
    }

    void focus(Window w)
    {
        XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
        XSync(dpy_, False);
    }

    // Sends a key press and release; the moment of the press.
    Clock::time_point key(const std::string &name)
    {
        KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol && name.size() == 1)
            sym = KeySym(name[0]);
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        const auto at = Clock::now();
        XTestFakeKeyEvent(dpy_, code, True, 0);
        XTestFakeKeyEvent(dpy_, code, False, 0);
        XFlush(dpy_);
        return at;
    }

    // Waits for the next damage report, up to the deadline; false at the deadline.
    bool waitDamage(Clock::time_point deadline)
    {
        for (;;) {
            while (XPending(dpy_)) {
                XEvent event;
                XNextEvent(dpy_, &event);
                if (event.type == damageEvent_ + XDamageNotify) {
                    XDamageSubtract(dpy_, damage_, None, None);
                    return true;
                }
            }
            const double left = msSince(Clock::now(), deadline);
            if (left <= 0)
                return false;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, int(std::ceil(std::min(left, 50.0))));
        }
    }

    void drain()
    {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent event;
            XNextEvent(dpy_, &event);
        }
        XDamageSubtract(dpy_, damage_, None, None);
        XSync(dpy_, False);
    }

    // A hash of the region's pixels, and whether they are all one colour.
    std::pair<uint64_t, bool> hash(const Rect &r)
    {
        XImage *image = XGetImage(dpy_, root_, r.x, r.y, unsigned(r.w), unsigned(r.h), AllPlanes, ZPixmap);
        if (!image)
            return {0, true};
        uint64_t h = 1469598103934665603ull;
        const unsigned long first = XGetPixel(image, 0, 0);
        bool uniform = true;
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                uniform = uniform && p == first;
                h = (h ^ p) * 1099511628211ull;
            }
        }
        XDestroyImage(image);
        return {h, uniform};
    }

    // The share of the region's pixels near the colour, looking at every step-th pixel.
    double share(const Rect &r, Rgb colour, int step = 2)
    {
        XImage *image = XGetImage(dpy_, root_, r.x, r.y, unsigned(r.w), unsigned(r.h), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        long near = 0;
        long seen = 0;
        for (int y = 0; y < r.h; y += step) {
            for (int x = 0; x < r.w; x += step, ++seen) {
                const unsigned long p = XGetPixel(image, x, y);
                const int red = int((p >> 16) & 0xff), green = int((p >> 8) & 0xff), blue = int(p & 0xff);
                if (std::abs(red - colour.r) < 28 && std::abs(green - colour.g) < 28 && std::abs(blue - colour.b) < 28)
                    ++near;
            }
        }
        XDestroyImage(image);
        return seen ? double(near) / double(seen) : 0;
    }

private:
    long windowPid(Window w) { return windowProperty(w, pidAtom_, XA_CARDINAL); }

    // A property of one 32-bit item, or -1.
    long windowProperty(Window w, Atom property, Atom kind)
    {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char *data = nullptr;
        long value = -1;
        if (XGetWindowProperty(dpy_, w, property, 0, 1, False, kind, &type, &format, &items, &after, &data) ==
                Success &&
            data) {
            if (items == 1)
                value = long(*reinterpret_cast<unsigned long *>(data));
            XFree(data);
        }
        return value;
    }

    Display *dpy_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Damage damage_ = 0;
    Atom pidAtom_ = 0;
};

pid_t launch(const std::string &program, const std::string &dir, const std::vector<std::string> &args = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

void finish(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The regions both programs lay out alike: the picture panel right of a 342-pixel column
// above a 225-pixel word panel. Only their middles are read, which every fitted picture
// covers and which keeps each look cheap.
struct Regions
{
    Rect picture, word, panel;
};

Regions regionsOf(const Rect &client)
{
    const int panelW = client.w - 342, panelH = client.h - 225;
    Regions r;
    r.picture = {client.x + 342 + panelW / 2 - 80, client.y + panelH / 2 - 60, 160, 120};
    r.word = {client.x + 8, client.y + client.h - 225 + 80, client.w - 16, 64};
    r.panel = {client.x + 342, client.y, panelW, panelH};
    return r;
}

// Why a program that should be running is not, or an empty text while it runs.
std::string ended(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return {};
    if (WIFEXITED(status))
        return "the program exited with code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "the program was killed by signal " + std::to_string(WTERMSIG(status));
    return "the program ended";
}

// Whether a live process runs or waits, and on what, for a failure message.
std::string processState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string waits;
    std::getline(wchan, waits);
    return "the program is in state " + (close == std::string::npos ? std::string("?") : line.substr(close + 2, 1)) +
           (waits.empty() || waits == "0" ? "" : " in " + waits);
}

// A busy machine can take seconds to start a program; it fails the step only once the
// program has ended or the minute is up.
Rect waitWindow(Screen &screen, pid_t pid, Window *window)
{
    step = "waiting for its window";
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        if (auto r = screen.findWindow(pid, window))
            return *r;
        if (const std::string why = ended(pid); !why.empty())
            fail(why + " before its window showed");
        usleep(10000);
    }
    const std::string windows = screen.windowsOf(pid) + "; " + processState(pid);
    finish(pid);
    fail("no window of 400x300 or more showed in 60 s; " + windows);
}

void waitWindowManager(Screen &screen)
{
    step = "waiting for the window manager";
    if (!screen.waitWindowManager(20000))
        fail("no window manager showed a window in 20 s");
}

void print(const std::string &name, double value)
{
    std::printf("%s %.2f\n", name.c_str(), value);
    std::fflush(stdout);
}

int runStart(const std::string &program, const std::string &dir, Rgb colour, int trials,
             const std::vector<std::string> &args)
{
    Screen screen;
    waitWindowManager(screen);
    for (int t = 0; t < trials; ++t) {
        step = "start " + std::to_string(t + 1) + " of " + std::to_string(trials);
        screen.drain();
        const auto start = Clock::now();
        const pid_t pid = launch(program, dir, args);
        Window window = 0;
        std::optional<Rect> client;
        const auto deadline = start + std::chrono::seconds(60);
        std::optional<double> shown;
        std::string why;
        while (!shown && why.empty() && Clock::now() < deadline) {
            const bool damaged = screen.waitDamage(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
            const auto at = Clock::now();
            if (!client)
                client = screen.findWindow(pid, &window);
            // The picture keeps its aspect, so it fills only part of the panel.
            if (client && damaged && screen.share(regionsOf(*client).panel, colour, 4) > 0.2)
                shown = msSince(start, at);
            else if (!damaged)
                why = ended(pid);
        }
        if (!shown) {
            if (!why.empty())
                fail(why + (client ? " before the first picture showed" : " before its window showed"));
            why = client ? "its window showed, but not the first picture, in 60 s"
                         : "nothing showed in 60 s; " + screen.windowsOf(pid);
            finish(pid);
            fail(why);
        }
        finish(pid);
        print("startup", *shown);
        usleep(300000);
    }
    return 0;
}

struct Step
{
    std::string key;
    Rgb colour;
};

long rssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// One key: the times from the press to the new word, to the picture's colour in the
// picture panel and to the first sound sample.
struct KeyTimes
{
    std::optional<double> word, picture, sound;
};

KeyTimes timeKey(Screen &screen, SoundWatch &sound, const Regions &regions, const Step &step, double waitMs)
{
    screen.drain();
    const auto before = screen.hash(regions.word).first;
    sound.arm();
    const auto pressed = screen.key(step.key);
    const auto deadline = pressed + std::chrono::milliseconds(int(waitMs));
    KeyTimes times;
    while ((!times.word || !times.picture) && screen.waitDamage(deadline)) {
        const auto at = Clock::now();
        if (!times.word) {
            const auto [h, uniform] = screen.hash(regions.word);
            if (h != before && !uniform)
                times.word = msSince(pressed, at);
        }
        if (!times.picture && screen.share(regions.picture, step.colour) > 0.6)
            times.picture = msSince(pressed, at);
    }
    while (Clock::now() < deadline && !sound.heard())
        usleep(2000);
    if (auto heard = sound.heard())
        times.sound = msSince(pressed, *heard);
    return times;
}

void report(const std::string &prefix, const KeyTimes &t)
{
    if (t.word)
        print(prefix + "_word", *t.word);
    if (t.picture)
        print(prefix + "_picture", *t.picture);
    if (t.sound)
        print(prefix + "_sound", *t.sound);
}

// Waits until the monitor has been quiet for a while, so the next sound is the key's.
void waitQuiet(SoundWatch &sound, double quietMs)
{
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until && msSince(sound.lastSound(), Clock::now()) < quietMs)
        usleep(5000);
}

// Picture keys in turn, then rounds of picture key, video key, and a picture key while
// the video plays; then the memory over many keys.
int runKeys(const std::string &program, const std::string &dir, const std::string &planFile, int trials,
            int memoryKeys, const std::vector<std::string> &args)
{
    std::ifstream plan(planFile);
    std::vector<Step> pictures, videos;
    std::string line;
    for (int part = 0; part < 2 && std::getline(plan, line); ++part) {
        std::istringstream words(line);
        std::string key, colour;
        while (words >> key >> colour)
            (part == 0 ? pictures : videos).push_back({key, parseColour(colour)});
    }
    if (pictures.size() < 2 || videos.empty())
        fail("the plan needs two picture keys and a video key");

    Screen screen;
    waitWindowManager(screen);
    step = "starting the sound monitor";
    SoundWatch sound;
    sound.start();
    step = "starting the program";
    const pid_t pid = launch(program, dir, args);
    Window window = 0;
    const Rect client = waitWindow(screen, pid, &window);
    usleep(1500000);
    step = "giving its window the focus";
    if (const std::string why = ended(pid); !why.empty())
        fail(why);
    screen.focus(window);
    const Regions regions = regionsOf(client);

    // The monitor carries its first sound some 350 ms late, whichever program plays it;
    // one key unrecorded lets that pass.
    step = "the picture keys";
    timeKey(screen, sound, regions, pictures.back(), 1500);
    for (int t = 0; t < trials; ++t) {
        waitQuiet(sound, 150);
        report("picture", timeKey(screen, sound, regions, pictures[size_t(t) % pictures.size()], 1500));
        usleep(150000);
    }
    const long rssBeforeVideo = rssKb(pid);
    step = "the video keys";
    for (int t = 0; t < trials; ++t) {
        waitQuiet(sound, 150);
        timeKey(screen, sound, regions, pictures[size_t(t) % pictures.size()], 1500);
        waitQuiet(sound, 150);
        report("video", timeKey(screen, sound, regions, videos[size_t(t) % videos.size()], 1500));
        // The video plays on for seconds; the next key comes while it does.
        waitQuiet(sound, 150);
        usleep(200000);
        report("during", timeKey(screen, sound, regions, pictures[size_t(t + 1) % pictures.size()], 1500));
    }
    print("rss_before_video_mb", double(rssBeforeVideo) / 1024);
    print("rss_after_video_mb", double(rssKb(pid)) / 1024);

    if (memoryKeys > 0) {
        step = "the keys for memory";
        std::vector<Step> all = pictures;
        all.insert(all.end(), videos.begin(), videos.end());
        long first = -1, peak = 0;
        for (int k = 0; k < memoryKeys; ++k) {
            screen.key(all[size_t(k) % all.size()].key);
            usleep(150000);
            screen.drain();
            if (k == memoryKeys / 10)
                first = rssKb(pid);
            peak = std::max(peak, rssKb(pid));
        }
        print("rss_keys_first_mb", double(first) / 1024);
        print("rss_keys_last_mb", double(rssKb(pid)) / 1024);
        print("rss_keys_peak_mb", double(peak) / 1024);
    }
    // A program that died on the way would have left figures that mean nothing.
    step = "after the keys";
    if (const std::string why = ended(pid); !why.empty())
        fail(why);
    finish(pid);
    sound.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc > 2) {
        const std::string program = argv[2];
        run = mode + " " + program.substr(program.rfind('/') + 1);
    }
    if (mode == "start" && argc >= 6)
        return runStart(argv[2], argv[3], parseColour(argv[4]), std::atoi(argv[5]), {argv + 6, argv + argc});
    if (mode == "keys" && argc >= 7)
        return runKeys(argv[2], argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]), {argv + 7, argv + argc});
    std::fprintf(stderr,
                 "usage: probe start PROGRAM DIR RRGGBB TRIALS [ARGS...]\n"
                 "       probe keys PROGRAM DIR PLAN TRIALS MEMORYKEYS [ARGS...]\n");
    return 2;
}
