// Playback as a user sees it: starts a program that plays a benchmark clip
// of bench/CMakeLists.txt (its frames carry their number in binary in the
// middle, the bits inverted below), finds its window on the X server, and
// reads the screen's pixels there (GetImage of the root window: what the X
// server shows, not the program's own copy) as often as it can, noting when
// each frame number is first seen.
//   bench_screen_play clipdemo|ffplay TITLE FRAMES SECONDS [first] -- PROGRAM ARG...
// clipdemo: the window TITLE is the demo dialog; Play is clicked (with
// xdotool) as soon as it shows, and the clip is read in the middle of its
// animation control. ffplay: the clip fills the window TITLE. Reading stops
// when the last frame has been seen, after SECONDS, or with `first` at the
// first frame seen; then the program is ended.
// Prints one line of fields, times in microseconds of the steady clock:
//   started= window= pressed= cpu_first_s= cpu_last_s= seen=N@T,N@T,...
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

long long Now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The number strip: 16 cells of 16 x 16 pixels from 128 left of the middle,
// the bits in the row above the middle, inverted in the row below.
constexpr int kBits = 16;
constexpr int kCell = 16;

pid_t Start(char** argv) {
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

// xdotool reading its commands from a pipe.
struct Clicker {
    pid_t pid = -1;
    int input = -1;
    ~Clicker() {
        if (input >= 0)
            close(input);
        if (pid > 0 && input >= 0)
            waitpid(pid, nullptr, 0);
    }
};

bool StartClicker(Clicker* clicker) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) // the program started after must not hold it open
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    const char* args[] = {"xdotool", "-", nullptr};
    const bool started = posix_spawnp(&clicker->pid, args[0], &actions, nullptr,
                                      const_cast<char**>(args), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    if (!started) {
        close(ends[1]);
        return false;
    }
    clicker->input = ends[1];
    return true;
}

// CPU time (user and system) of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return -1;
    char line[2048];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* after = read ? std::strrchr(line, ')') : nullptr;
    if (after == nullptr)
        return -1;
    // Fields from the third on: state, ppid, ..., utime is the 14th, stime the 15th.
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 256), nullptr);
    std::string text;
    if (reply != nullptr) {
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return text;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// A mapped window whose title is `title`, among the root's children (and
// theirs, for a window manager's frames); 0 for none.
xcb_window_t FindWindow(xcb_connection_t* c, xcb_window_t parent, const std::string& title,
                        xcb_atom_t netName, xcb_atom_t utf8, int depth = 0) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (tree == nullptr)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = count - 1; i >= 0 && found == 0; --i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            continue;
        if (Property(c, children[i], netName, utf8) == title ||
            Property(c, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == title)
            found = children[i];
        else if (depth < 1)
            found = FindWindow(c, children[i], title, netName, utf8, depth + 1);
    }
    std::free(tree);
    return found;
}

struct Place {
    int x, y, width, height; // on the root window
};

Place WindowPlace(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    Place place{0, 0, 0, 0};
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (geometry != nullptr && at != nullptr)
        place = {at->dst_x, at->dst_y, geometry->width, geometry->height};
    std::free(geometry);
    std::free(at);
    return place;
}

// The frame number shown with the strip's middle at (x, y); -1 when the
// pixels there show no whole number.
int ReadNumber(xcb_connection_t* c, xcb_window_t root, int x, int y) {
    const int left = x - kBits * kCell / 2;
    const int top = y - kCell / 2;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(left),
                      static_cast<int16_t>(top), kBits * kCell, kCell + 1, ~0u),
        nullptr);
    if (image == nullptr)
        return -1;
    const uint8_t* pixels = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    const int rowBytes = kBits * kCell * 4;
    int number = -1;
    if (length >= rowBytes * (kCell + 1)) {
        number = 0;
        for (int bit = 0; bit < kBits && number >= 0; ++bit) {
            const auto lit = [&](int row) {
                const uint8_t* p = pixels + row * rowBytes + (bit * kCell + kCell / 2) * 4;
                return p[0] + p[1] + p[2] > 3 * 128;
            };
            const bool above = lit(0), below = lit(kCell);
            if (above == below)
                number = -1;
            else if (above)
                number |= 1 << bit;
        }
    }
    std::free(image);
    return number;
}

} // namespace

int main(int argc, char** argv) {
    int dashes = 1;
    while (dashes < argc && std::strcmp(argv[dashes], "--") != 0)
        ++dashes;
    if (dashes < 5 || dashes + 1 >= argc) {
        std::fprintf(stderr, "usage: bench_screen_play clipdemo|ffplay TITLE FRAMES SECONDS "
                             "[first] -- PROGRAM ARG...\n");
        return 2;
    }
    const bool demo = std::strcmp(argv[1], "clipdemo") == 0;
    const std::string title = argv[2];
    const int frames = std::atoi(argv[3]);
    const long long longest = static_cast<long long>(std::atof(argv[4]) * 1e6);
    const bool firstOnly = dashes > 5 && std::strcmp(argv[5], "first") == 0;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_screen_play: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");

    // xdotool started before the program, so that the click it is given
    // once the dialog shows is not held up by its own start.
    Clicker clicker;
    if (demo && !StartClicker(&clicker)) {
        std::fprintf(stderr, "bench_screen_play: cannot start xdotool\n");
        return 1;
    }
    const long long started = Now();
    const pid_t pid = Start(argv + dashes + 1);
    if (pid < 0) {
        std::fprintf(stderr, "bench_screen_play: cannot start %s\n", argv[dashes + 1]);
        return 1;
    }
    // Ended with SIGTERM, and killed if it has not ended a second later
    // (ffplay may hang in its handler's exit, its threads holding locks).
    const auto end = [&](int code) {
        kill(pid, SIGTERM);
        const long long asked = Now();
        while (waitpid(pid, nullptr, WNOHANG) != pid) {
            if (Now() - asked > 1000000) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        xcb_disconnect(c);
        return code;
    };

    xcb_window_t window = 0;
    while ((window = FindWindow(c, root, title, netName, utf8)) == 0) {
        if (Now() - started > 30000000 || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "bench_screen_play: no window \"%s\"\n", title.c_str());
            return end(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const long long shown = Now();
    const Place place = WindowPlace(c, root, window);
    // The demo dialog is 304 x 146 dialog units: its animation control's
    // middle is at (147.5, 61), Play's at (46.5, 129).
    int x = place.x + place.width / 2, y = place.y + place.height / 2;
    long long pressed = shown;
    if (demo) {
        x = place.x + static_cast<int>(place.width * 147.5 / 304);
        y = place.y + static_cast<int>(place.height * 61.0 / 146);
        const int px = place.x + static_cast<int>(place.width * 46.5 / 304);
        const int py = place.y + static_cast<int>(place.height * 129.0 / 146);
        const std::string click =
            "mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 1\n";
        const bool written =
            write(clicker.input, click.data(), click.size()) == static_cast<ssize_t>(click.size());
        close(clicker.input);
        clicker.input = -1;
        pressed = Now();
        if (!written) {
            std::fprintf(stderr, "bench_screen_play: xdotool cannot click Play\n");
            return end(1);
        }
    }
    // xdotool is reaped once reading is over: its exit may come after the
    // first frames of the play have shown.
    const auto clicked = [&] {
        int status = 0;
        return !demo || (waitpid(clicker.pid, &status, 0) == clicker.pid && status == 0);
    };

    std::vector<long long> seen(static_cast<size_t>(std::max(frames, 1)), -1);
    double cpuFirst = -1, cpuLast = -1;
    long long first = -1;
    while (true) {
        const long long now = Now();
        if (now - pressed > 30000000 || (first >= 0 && now - first > longest))
            break;
        const int number = ReadNumber(c, root, x, y);
        if (number >= 0 && number < frames && seen[number] < 0) {
            seen[number] = Now();
            if (first < 0) {
                first = seen[number];
                cpuFirst = CpuSeconds(pid);
                if (firstOnly)
                    break;
            }
            if (number == frames - 1)
                break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    cpuLast = CpuSeconds(pid);
    if (!clicked()) {
        std::fprintf(stderr, "bench_screen_play: xdotool cannot click Play\n");
        return end(1);
    }
    std::printf("started=%lld window=%lld pressed=%lld cpu_first_s=%.4f cpu_last_s=%.4f seen=",
                started, shown, pressed, cpuFirst, cpuLast);
    bool any = false;
    for (int n = 0; n < frames; ++n)
        if (seen[n] >= 0) {
            std::printf("%s%d@%lld", any ? "," : "", n, seen[n]);
            any = true;
        }
    std::printf("\n");
    return end(first >= 0 ? 0 : 1);
}
