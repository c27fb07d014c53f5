#include "app/common/AppToolkit.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <fstream>

#include "core/Paths.h"
#include "platform/FileLauncher.h"
#include "platform/MachineId.h"
#include "platform/SystemProxy.h"

namespace rz::app {
namespace {
constexpr std::array<const char*, 10> MediaExtensions{".mp4", ".mkv", ".avi", ".mov", ".wmv",
                                                      ".ts",  ".m4v", ".mpeg", ".m2ts", ".iso"};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

bool AppToolkit::IsCtrlPressed() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool AppToolkit::IsShiftPressed() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

bool AppToolkit::IsMediaFile(const std::string& path) {
    auto ext = Lower(std::filesystem::path(path).extension().string());
    return std::find(MediaExtensions.begin(), MediaExtensions.end(), ext) != MediaExtensions.end();
}

std::vector<std::string> AppToolkit::GetMediaContainers() {
    std::vector<std::string> result;
    for (const char* ext : MediaExtensions) result.emplace_back(ext + 1);
    return result;
}

bool AppToolkit::IsAvailableShare(const std::string& shareName) {
    return shareName.empty() || shareName.back() != '$';
}

std::string AppToolkit::DocumentLink(const char* site, const std::string& relativePath,
                                     const std::vector<std::string>& preferredLanguages) {
    std::string link = site;
    if (!preferredLanguages.empty() && preferredLanguages.front().size() >= 2 &&
        Lower(preferredLanguages.front().substr(0, 2)) == "en")
        link += "/en";
    auto first = relativePath.find_first_not_of('/');
    auto last = relativePath.find_last_not_of('/');
    std::string trimmed = first == std::string::npos ? std::string() : relativePath.substr(first, last - first + 1);
    return link + "/" + trimmed;
}

std::string AppToolkit::GetDocumentLink(const std::string& relativePath,
                                        const std::vector<std::string>& preferredLanguages) {
    return DocumentLink(DocumentSite, relativePath, preferredLanguages);
}

std::string AppToolkit::GetAgentDocumentLink(const std::string& relativePath,
                                             const std::vector<std::string>& preferredLanguages) {
    return DocumentLink(AgentDocumentSite, relativePath, preferredLanguages);
}

std::string AppToolkit::GetMachineGuid() { return platform::MachineId::Get(); }

QCoro::Task<> AppToolkit::OpenAndSelectFileInExplorerAsync(std::filesystem::path path, bool isDirectory) {
    std::error_code ec;
    bool exists = isDirectory ? std::filesystem::is_directory(path, ec) : std::filesystem::exists(path, ec);
    if (!exists) co_return;
    if (!platform::FileLauncher::ShowInFileManager(path, isDirectory))
        throw std::runtime_error("No file manager could show " + path.string() + ".");
}

std::filesystem::path AppToolkit::EnsureMpvConfigExist() {
    auto target = core::LocalFolder() / "mpv.conf";
    if (std::filesystem::exists(target)) return target;
    auto source = core::AssetsFolder() / "basic-mpv.conf";
    auto temp = target;
    temp += ".tmp";
    std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(temp, target);
    return target;
}

bool AppToolkit::IsTrackLanguageMeetSystemLanguage(const std::string& language,
                                                   const std::optional<QLocale>& culture) {
    if (language.empty()) return false;
    QLocale system = culture.value_or(QLocale());
    QLocale track(QString::fromStdString(language));
    if (track.language() == QLocale::AnyLanguage || track.language() == QLocale::C) return false;
    auto isoName = [](const QLocale& l) { return l.name().section('_', 0, 0); };
    if (isoName(track) == isoName(system)) return true;
    auto contains = [](const QString& a, const QString& b) { return !b.isEmpty() && a.contains(b, Qt::CaseInsensitive); };
    auto sysNative = system.nativeLanguageName(), trackNative = track.nativeLanguageName();
    auto sysEnglish = QLocale::languageToString(system.language());
    auto trackEnglish = QLocale::languageToString(track.language());
    return contains(sysNative, trackNative) || contains(trackNative, sysNative) || contains(sysEnglish, trackEnglish) ||
           contains(trackEnglish, sysEnglish);
}

std::string AppToolkit::GetSystemProxy() { return platform::SystemProxy::Get(); }

std::vector<std::string> AppToolkit::SystemLanguages() {
    std::vector<std::string> result;
    for (const auto& lang : QLocale().uiLanguages()) result.push_back(lang.toStdString());
    return result;
}

}  // namespace rz::app
