#pragma once

// The two roads a window draws by: as the program chooses it on this display (Qt Quick's software
// renderer where the X server offers no direct rendering, as Xvfb) and OpenGL (QSG_RHI_BACKEND=opengl,
// the road of a desktop with a graphics driver; llvmpipe under Xvfb). A GUI benchmark calls
// RunOnBothRoads first: without a road asked (QT_QUICK_BACKEND, QSG_RHI_BACKEND or RZ_BENCH_ROAD set)
// it runs itself once on each road, its output passed through under a heading, and then repeats each
// road's figures (the lines holding a ratio: "1.23x" or "ratio 1.23") side by side. Its peer must
// take the same road: in the same process it does; a peer in another process is given the road the
// scene graph draws by here (ProcessRoad), mpv its output for that road (MpvOutput), a bare Qt Quick
// program its renderer (BareQuickVariables). Each side's road and command line is printed (PrintSide).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>

namespace rz::bench {

inline constexpr const char* kRoadVariable = "RZ_BENCH_ROAD";

// The road of this run, as it prints: "as the program chooses", "OpenGL" or the variable asked.
inline std::string RoadName() {
    const char* road = std::getenv(kRoadVariable);
    if (road && std::strcmp(road, "chosen") == 0) return "as the program chooses";
    if (const char* rhi = std::getenv("QSG_RHI_BACKEND"); rhi && *rhi) return std::string("QSG_RHI_BACKEND=") + rhi;
    if (const char* quick = std::getenv("QT_QUICK_BACKEND"); quick && *quick) return std::string("QT_QUICK_BACKEND=") + quick;
    return "as the program chooses";
}

// Whether a line holds a figure: "1.23x" or "ratio 1.23".
inline bool HoldsRatio(const std::string& line) {
    static const std::regex ratio(R"((\d+\.\d+x\b)|(ratio \d))");
    return std::regex_search(line, ratio);
}

namespace detail {
// Runs this program with `argv` and the variables set; its standard output passed through and its
// lines with a figure kept. Returns the exit status (1 when it did not run or ended by a signal).
inline int RunRoad(char** argv, const std::vector<std::pair<const char*, const char*>>& variables,
                   std::vector<std::string>& figures) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 1;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[1]);
        for (const auto& [name, value] : variables) setenv(name, value, 1);
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE* out = fdopen(pipeEnds[0], "r");
    std::string line;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        std::fputc(c, stdout);
        if (c != '\n') {
            line += char(c);
            continue;
        }
        std::fflush(stdout);
        if (HoldsRatio(line)) figures.push_back(line);
        line.clear();
    }
    std::fclose(out);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
}  // namespace detail

// Without a road asked: runs the program on both roads and returns true, `exitCode` the worse of the
// two; with one asked (a run of RunOnBothRoads, or the user's), returns false and the caller measures.
inline bool RunOnBothRoads(char** argv, int& exitCode) {
    for (const char* asked : {kRoadVariable, "QSG_RHI_BACKEND", "QT_QUICK_BACKEND"})
        if (const char* value = std::getenv(asked); value && *value) return false;
    std::vector<std::string> chosen, opengl;
    std::printf("== road: as the program chooses ==\n");
    const int first = detail::RunRoad(argv, {{kRoadVariable, "chosen"}}, chosen);
    std::printf("== road: OpenGL (QSG_RHI_BACKEND=opengl) ==\n");
    const int second = detail::RunRoad(argv, {{kRoadVariable, "opengl"}, {"QSG_RHI_BACKEND", "opengl"}}, opengl);
    std::printf("== both roads ==\n");
    for (const auto& [name, lines] : {std::pair{"as chosen", &chosen}, std::pair{"OpenGL", &opengl}})
        for (const auto& line : *lines) std::printf("%-9s | %s\n", name, line.c_str());
    std::fflush(stdout);
    exitCode = first != 0 ? first : second;
    return true;
}

// The road a window's scene graph draws by. Asked of the window's renderer interface: Qt 6.4's
// QQuickWindow::graphicsApi() answers OpenGL even where the software adaptation draws (it reports
// the RHI's choice, not the adaptation's).
struct Road {
    bool Software = false;
    std::string Name;  // "software", "OpenGL" or the API's number
};

inline Road WindowRoad(const QQuickWindow& window) {
    const auto api = window.rendererInterface()->graphicsApi();
    if (api == QSGRendererInterface::Software) return {true, "software"};
    if (api == QSGRendererInterface::OpenGL) return {false, "OpenGL"};
    return {false, "graphics API " + std::to_string(int(api))};
}

// The road this process's windows take (after the program's choice, ChooseSceneGraph, was applied):
// asked of a window made for the question and never shown; the answer holds before a frame.
inline Road ProcessRoad() {
    QQuickWindow probe;
    return WindowRoad(probe);
}

// mpv's output on the road: X11's own where Qt Quick draws in software, its OpenGL output on
// OpenGL (--gpu-sw: mpv refuses a software OpenGL, as Xvfb's llvmpipe, without it).
inline QStringList MpvOutput(const Road& road) {
    return road.Software ? QStringList{"--vo=x11"} : QStringList{"--vo=gpu", "--gpu-sw"};
}

// A bare Qt Quick program on the road: the software adaptation asked by name; on OpenGL Qt's default
// (with QSG_RHI_BACKEND=opengl as this run has it).
inline void BareQuickVariables(const Road& road, QProcessEnvironment& environment) {
    if (road.Software) environment.insert("QT_QUICK_BACKEND", "software");
    else environment.remove("QT_QUICK_BACKEND");
}

// The road a program reports on its standard output ("scene-graph software" or "scene-graph
// OpenGL", as RZ_PRINT_FIRST_FRAME and RZ_PRINT_FRAMES make it print); empty when it printed none.
inline std::string ReportedRoad(const QByteArray& output) {
    const QByteArray mark = "scene-graph ";
    const auto at = output.indexOf(mark);
    if (at < 0) return {};
    const auto end = output.indexOf('\n', at);
    return output.mid(at + mark.size(), end < 0 ? -1 : end - at - qsizetype(mark.size())).trimmed().toStdString();
}

// One line for a side of a comparison: its name, its road and what it runs.
inline void PrintSide(const char* side, const std::string& road, const std::string& command) {
    std::printf("side %-10s road %-9s command: %s\n", side, road.c_str(), command.c_str());
    std::fflush(stdout);
}

inline std::string CommandLine(const QString& program, const QStringList& arguments,
                               const QStringList& variables = {}) {
    QStringList words = variables;
    words << program << arguments;
    return words.join(' ').toStdString();
}

}  // namespace rz::bench
