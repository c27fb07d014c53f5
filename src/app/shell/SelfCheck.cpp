/*
 * Turns each thing the program depends on into a failure text that is empty on success, prints one
 * line for it and folds the outcome into a single result. The result is gathered with &= on a
 * function call, which does not short-circuit, so a failed check does not keep the later ones from
 * running and printing. The helpers supply the less direct answers: whether a picture has visible
 * pixels, and which listed QML modules are absent.
 */
#include "app/shell/SelfCheck.h"

#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/common/ResourceToolkit.h"
#include "clients/bilibili/core/BiliWireLibrary.h"
#include "core/CurlLibrary.h"
#include "core/Paths.h"
#include "media/MediaLibraries.h"
#include "media/VideoThumbnail.h"
#include "mpv/MpvLibrary.h"
#include "ui-kit/IconPictures.h"

namespace rz::app {
namespace {

// Whether the picture has a pixel that is not transparent.
bool SelfCheckDraws(const QImage& picture) {
    // A null image has height 0, so the loop never runs: a file that cannot be loaded fails in the
    // same way as a picture that is fully transparent.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0) return true;
    return false;
}

// Prints the check's line; true when `failure` is empty.
bool SelfCheckLine(const char* what, const std::string& failure) {
    std::printf("self-check: %s: %s\n", what, failure.empty() ? "ok" : failure.c_str());
    return failure.empty();
}

// The modules of the list (one a line) that no folder of the QML engine's import path holds; the
// list's own failure when it cannot be read.
std::string SelfCheckQmlModules(const std::filesystem::path& list) {
    QFile file(QString::fromStdString(list.string()));
    if (!file.open(QIODevice::ReadOnly)) return list.string() + " cannot be read";
    // The engine is a temporary that lives only for this statement; the path list is a copy and
    // outlives it.
    const QStringList paths = QQmlEngine().importPathList();
    QStringList missing;
    while (!file.atEnd()) {
        const QString module = QString::fromUtf8(file.readLine()).trimmed();
        if (module.isEmpty()) continue;
        // Dots become folders: QtQuick.Controls is looked for as QtQuick/Controls/qmldir under
        // each import path. The replacement works on a copy because the dotted name is kept for
        // the message.
        const QString folder = QString(module).replace(QLatin1Char('.'), QLatin1Char('/'));
        const bool found = std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
            return QFile::exists(path + QLatin1Char('/') + folder + QStringLiteral("/qmldir"));
        });
        if (!found) missing << module;
    }
    return missing.isEmpty() ? "" : "not installed: " + missing.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

bool RunSelfCheck() {
    bool passed = true;
    const auto assets = core::AssetsFolder();
    const QString name = ResourceToolkit::Text(StringNames::AppName);
    passed &= SelfCheckLine("strings", name == QStringLiteral("RarezoRurozo")
                                           ? ""
                                           : "not found in " + (assets / "strings").string());
    // Without it the program does not get this far (App::Run says so in a line of its own).
    passed &= SelfCheckLine("SVG image plugin", kit::IconPictures::MissingImageFormat().isEmpty() ? "" : "not installed");
    const auto icon = assets / "icons" / "connectors" / "files.svg";
    passed &= SelfCheckLine("icon files", SelfCheckDraws(QImage(QString::fromStdString(icon.string())))
                                              ? ""
                                              : icon.string() + " is missing or cannot be read");
    QSize size;
    // The path is a closed square from 4,4 to 20,20, so working drawing code must leave some
    // pixels that are not transparent.
    passed &= SelfCheckLine(
        "drawn icons",
        SelfCheckDraws(kit::IconPictures().requestImage(QStringLiteral("fill/000000/M4 4 L20 4 L20 20 Z"), &size, {}))
            ? ""
            : "the kit's icons draw nothing");
    const auto program = core::ExecutablePath();
    passed &= SelfCheckLine("thumbnail helper", media::VideoThumbnail::Helper()
                                                    ? ""
                                                    : "not found beside " + program.string() +
                                                          " nor in ../libexec/rarezorurozo from it");
    std::string wire;
    // A failure to load arrives here as an exception; its message becomes the failure text, and
    // the remaining checks still run.
    try {
        bilibili::BiliWireLibrary::Default()->Api();
    } catch (const std::exception& error) {
        wire = error.what();
    }
    passed &= SelfCheckLine("Bilibili wire library", wire);
    passed &= SelfCheckLine("QML modules", SelfCheckQmlModules(assets.parent_path() / "qml-modules.txt"));
    passed &= SelfCheckLine("libcurl", core::IsCurlLibraryLoaded() ? "" : "cannot be opened (see the log)");
    passed &= SelfCheckLine("libmpv", mpv::IsMpvLibraryLoaded() ? "" : "cannot be opened (see the log)");
    passed &= SelfCheckLine("FFmpeg", media::AreMediaLibrariesLoaded() ? "" : "cannot be opened (see the log)");
    // Output to a pipe or a file is buffered in blocks, so the lines are pushed out now instead of
    // waiting for a normal exit.
    std::fflush(stdout);
    return passed;
}

}  // namespace rz::app
