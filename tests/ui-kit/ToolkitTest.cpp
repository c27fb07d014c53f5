/*
 * Checks the shared toolkits, the file picker support and the QML converters through their public
 * calls, mostly as tables of input and expected result. Tests that touch settings or local files
 * first make a temporary home, then the settings toolkit, then the object that reads from it.
 * KitStrings and FilePickerSupport are given no toolkit; they find theirs through the kernel set
 * in ShareDependencies, which is shared by the whole process. Tests that set a kernel therefore
 * set it back to null at their end.
 */
#include "ui-kit/Converters.h"
#include "ui-kit/FilePickerSupport.h"
#include "ui-kit/KitStrings.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedAppToolkit.h"
#include "ui-kit/SharedFileToolkit.h"
#include "ui-kit/SharedFontToolkit.h"
#include "ui-kit/SharedResourceToolkit.h"
#include "ui-kit/SharedSettingsToolkit.h"

#include <unistd.h>

#include <QDir>
#include <QJSValue>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "core/Paths.h"
#include "support/TempHome.h"
#include "support/Unprivileged.h"

namespace rz::kit {
namespace {

namespace fs = std::filesystem;

// --- files ---

TEST(FileToolkitTest, MissingOrEmptyFileGivesTheDefault) {
    // Declared first, so it is destroyed last, after the toolkit that works with files in it.
    test::TempHome home;
    SharedFileToolkit files;
    EXPECT_EQ(files.ReadLocalText("PreferVideoKeywords.json", "[]"), "[]");
    // The default goes through the same JSON parsing as a file's text, so it must be valid JSON
    // for the type asked for: "[]" becomes an empty vector.
    EXPECT_TRUE(files.ReadLocalData<std::vector<std::string>>("PreferVideoKeywords.json", "[]").empty());
    EXPECT_EQ(files.ReadLocalText("x.json", "[]", "NoSuchFolder"), "[]");
    test::WriteFile(core::LocalFolder() / "empty.json", "");
    // A file that exists but holds nothing is treated like a missing one, so the caller gets its
    // default and not an empty text.
    EXPECT_EQ(files.ReadLocalText("empty.json", "{}"), "{}");
}

TEST(FileToolkitTest, WriteCreatesTheFolderAndReplacesAtomically) {
    test::TempHome home;
    SharedFileToolkit files;
    // The "Lists" folder doesn't exist yet; the write has to make it.
    files.WriteLocalData<std::vector<std::string>>("keys.json", {"2160p", "HDR"}, "Lists");
    auto folder = core::LocalFolder() / "Lists";
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(files.ReadLocalData<std::vector<std::string>>("keys.json", "[]", "Lists"),
              (std::vector<std::string>{"2160p", "HDR"}));
    files.WriteLocalText("keys.json", "plain text", "Lists");
    // For std::string the text comes back as it is, without JSON parsing: "plain text" is no valid
    // JSON and would fail the read otherwise.
    EXPECT_EQ(files.ReadLocalData<std::string>("keys.json", "", "Lists"), "plain text");
    int entries = 0;
    for (auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++entries;
    }
    // Two writes to one name must leave one entry. A helper file left beside the target would make
    // the count 2.
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(FileToolkitTest, MalformedJsonFailsTheRead) {
    test::TempHome home;
    SharedFileToolkit files;
    // The text is written unchecked; only the typed read parses it.
    files.WriteLocalText("bad.json", "[1,");
    // The default stands in for a missing or empty file, not for a broken one, so damaged content
    // reaches the caller as an exception and isn't silently replaced.
    EXPECT_ANY_THROW(files.ReadLocalData<std::vector<std::string>>("bad.json", "[]"));
}

TEST(FileToolkitTest, NamesThatLeaveTheFolderAreRejected) {
    test::TempHome home;
    SharedFileToolkit files;
    // Pairs of file and folder. An empty folder is allowed and means the local folder itself, but
    // an empty file name is not. An absolute folder must be refused because joining it to a
    // std::filesystem path would replace the path before it.
    for (const auto& [file, folder] : std::vector<std::pair<std::string, std::string>>{
             {"../x.json", ""}, {"a/b.json", ""}, {"..", ""}, {"", ""}, {"x.json", ".."}, {"x.json", "a/b"},
             {"x.json", "/etc"}}) {
        EXPECT_THROW(files.WriteLocalText(file, "t", folder), std::invalid_argument) << file << " in " << folder;
        EXPECT_THROW(files.ReadLocalText(file, "d", folder), std::invalid_argument) << file << " in " << folder;
    }
}

TEST(FileToolkitTest, SplitFileTypesDropsEmptyEntries) {
    struct Case {
        std::string In;
        std::vector<std::string> Out;
    };
    // Blanks around an entry are trimmed and blanks between commas make no entry, so " .srt , .ass
    // " gives ".srt" and ".ass", and a lone comma gives an empty list.
    for (const auto& c : std::vector<Case>{{".json,,.txt", {".json", ".txt"}},
                                           {"", {}},
                                           {",", {}},
                                           {" .srt , .ass ", {".srt", ".ass"}},
                                           {".xqv", {".xqv"}}})
        EXPECT_EQ(SplitFileTypes(c.In), c.Out) << c.In;
}

// --- resources ---

struct FixedLanguages : SharedResourceToolkit {
    // Takes the place of the machine's languages, so the results don't depend on where the tests
    // run. It is set only after the base constructor has finished, so the list serves calls made
    // later.
    std::vector<std::string> Languages;
    FixedLanguages(std::shared_ptr<ISettingsToolkit> s, std::vector<std::string> l)
        : SharedResourceToolkit(std::move(s), RZ_TEST_STRINGS_DIR), Languages(std::move(l)) {}
    std::vector<std::string> SystemLanguages() override { return Languages; }
};

TEST(ResourceToolkitTest, SettingChoosesTheLanguageAndMissingKeysComeBackAsKeys) {
    test::TempHome home;
    auto settings = std::make_shared<SharedSettingsToolkit>();
    // The stored tag wins over the system's "en-US". There is no exact match for it, so it is
    // shortened from "zh-Hans-CN" to "zh-Hans", which is the language reported as loaded.
    settings->WriteLocalSetting<std::string>("AppLanguage", "zh-Hans-CN");
    FixedLanguages resources(settings, {"en-US"});
    EXPECT_EQ(resources.GetLocalizedString("Hide"), "隐藏");
    EXPECT_EQ(resources.LoadedLanguage(), "zh-Hans");
    EXPECT_EQ(resources.GetLocalizedString("NoSuchKey"), "NoSuchKey");
}

TEST(ResourceToolkitTest, EmptySettingFollowsTheSystemThenFallsBack) {
    test::TempHome home;
    // No AppLanguage is stored here, so the system's list decides.
    auto settings = std::make_shared<SharedSettingsToolkit>();
    // "fr" exists but is malformed; "de" does not exist: both fall through to en-US.
    FixedLanguages resources(settings, {"de_DE", "fr"});
    EXPECT_EQ(resources.GetLocalizedString("Loading"), "Loading…");
    EXPECT_EQ(resources.LoadedLanguage(), "en-US");
    // The result equals the key because the key is what a missing text returns, not because the
    // strings hold this word.
    EXPECT_EQ(resources.GetLocalizedString("Blank"), "Blank") << "an empty text counts as missing";
}

TEST(ResourceToolkitTest, CandidateLanguagesShortenTagsAndIgnorePathLikeOnes) {
    using V = std::vector<std::string>;
    struct Case {
        V In, Out;
    };
    // Each tag is followed by its shorter forms, underscores become hyphens, and "en-US" closes
    // the list unless it is there already. So "de_DE" gives "de-DE" and "de", "en" stays, and
    // "en-US" is added. Tags become file or folder names, so an empty or path-like one gives no
    // candidate at all.
    for (const auto& c : std::vector<Case>{
             {{"zh-Hans-CN"}, {"zh-Hans-CN", "zh-Hans", "zh", "en-US"}},
             {{"de_DE", "en"}, {"de-DE", "de", "en", "en-US"}},
             {{"../../etc/passwd", ""}, {"en-US"}},
             {{}, {"en-US"}},
             {{"en-US"}, {"en-US", "en"}}})
        EXPECT_EQ(SharedResourceToolkit::CandidateLanguages(c.In), c.Out);
}

TEST(ResourceToolkitTest, QmlStringsUseTheRegisteredToolkit) {
    test::TempHome home;
    KitStrings strings;
    // Cleared first, so that a kernel set elsewhere in the process can't answer the first lookup.
    ShareDependencies::SetKernel(nullptr);
    EXPECT_EQ(strings.get("Hide"), "Hide") << "no container: the key";
    auto settings = std::make_shared<SharedSettingsToolkit>();
    settings->WriteLocalSetting<std::string>("AppLanguage", "zh-Hans");
    KernelBuilder builder;
    // Registered under the interface, which is the type the lookup asks for.
    builder.AddSingletonInstance<IResourceToolkit>(
        std::make_shared<SharedResourceToolkit>(settings, RZ_TEST_STRINGS_DIR));
    ShareDependencies::SetKernel(builder.Build());
    // The same KitStrings object answered with the key before the kernel was set, so the toolkit
    // must be looked up again and neither its absence nor the earlier answer may be kept.
    EXPECT_EQ(strings.get("Hide"), QString::fromUtf8("隐藏"));
    EXPECT_EQ(strings.get("Missing"), "Missing");
    // The kernel would otherwise outlive the test and hand this toolkit to later ones.
    ShareDependencies::SetKernel(nullptr);
}

// --- pickers ---

TEST(FilePickerSupportTest, PickersOpenWhereTheLastPickWasElseAtHome) {
    test::TempHome home;
    KernelBuilder builder;
    builder.AddSingletonInstance<ISettingsToolkit>(std::make_shared<SharedSettingsToolkit>());
    ShareDependencies::SetKernel(builder.Build());
    FilePickerSupport picker;
    const QUrl homeFolder = QUrl::fromLocalFile(QDir::homePath());
    EXPECT_EQ(picker.startFolder(), homeFolder) << "never the process's working folder";

    auto films = home.Path() / "Films";
    std::filesystem::create_directories(films / "Old");
    auto url = [](const std::filesystem::path& p) { return QUrl::fromLocalFile(QString::fromStdString(p.string())); };
    // The flag tells whether the URL is a folder. With true the URL itself is kept, with false the
    // folder that holds it.
    picker.remember(url(films / "Old"), true);
    EXPECT_EQ(picker.startFolder(), url(films / "Old"));
    // The file is never created: remembering a pick takes only its parent folder, which does
    // exist.
    picker.remember(url(films / "package.xqv"), false);
    EXPECT_EQ(picker.startFolder(), url(films)) << "a picked file: its folder";
    // A remote URL is ignored and doesn't clear the earlier choice.
    picker.remember(QUrl("https://example.com/x/"), true);
    EXPECT_EQ(picker.startFolder(), url(films)) << "only local folders are kept";
    std::filesystem::remove_all(films);
    // The remembered folder is checked when it is asked for, not only when it is stored, since it
    // can vanish in between.
    EXPECT_EQ(picker.startFolder(), homeFolder) << "a folder that is gone: home again";
    ShareDependencies::SetKernel(nullptr);
}

// A folder that cannot be listed says why: gone (or no folder) or unreadable, never empty. The
// permission bits bind every user but root: the checks run as a user they bind.
TEST(FilePickerSupportTest, AFolderThatCannotBeListedSaysWhy) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "open");
    std::filesystem::create_directories(dir.Path() / "locked");
    test::WriteFile(dir.Path() / "file.txt", "x");
    using std::filesystem::perms;
    // Other users get only the execute bit on the parent. That lets them reach the entries by
    // name, so the answers depend on each entry's own permissions and not on the parent's.
    std::filesystem::permissions(dir.Path(), perms::owner_all | perms::others_exec);
    std::filesystem::permissions(dir.Path() / "open", perms::owner_all | perms::others_read | perms::others_exec);
    std::filesystem::permissions(dir.Path() / "locked", perms::none);
    auto url = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((dir.Path() / name).string())); };
    // A plain file and a remote URL count as "missing" too, since neither is a local folder. An
    // empty text means the folder can be listed.
    const std::pair<QUrl, QString> cases[] = {
        {url("open"), ""},
        {url("gone"), "missing"},
        {url("file.txt"), "missing"},
        {QUrl("https://example.com/x/"), "missing"},
        {url("locked"), "unreadable"},
    };
    FilePickerSupport picker;
    // The lambda only gathers the answers; they are compared afterwards, outside the unprivileged
    // call.
    auto problems = test::AsUnprivileged([&] {
        std::vector<QString> out;
        for (const auto& [folder, problem] : cases) out.push_back(picker.folderProblem(folder));
        return out;
    });
    // Without a result there is nothing to index below, so the test stops here.
    ASSERT_TRUE(problems);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ((*problems)[i], cases[i].second) << cases[i].first.toString().toStdString();
    // Gives the owner access again, which is needed to list the folder when the tree is removed.
    std::filesystem::permissions(dir.Path() / "locked", perms::owner_all);
}

// The file a save names: the typed name as it is, with the first filter's extension where it has none
// of the filters' ones; a path of its own where it is one; nothing where it names no file.
TEST(FilePickerSupportTest, ASavedFileIsTheTypedNameWithTheFiltersExtension) {
    test::TempDir dir;
    // This folder serves both ways: "sub/in" may be saved inside it, while "sub" alone names a
    // folder and so no file.
    std::filesystem::create_directories(dir.Path() / "sub");
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(dir.Path().string()));
    const QString base = QString::fromStdString(dir.Path().string());
    struct Case {
        QString name;
        QStringList filters;
        QString path;  // empty: no file
    } cases[] = {
        {"backup", {"*.xqv"}, base + "/backup.xqv"},
        {"backup.XQV", {"*.xqv"}, base + "/backup.XQV"},
        {"list.json", {"*.xqv", "*.json"}, base + "/list.json"},
        {"notes", {}, base + "/notes"},
        {"notes", {"*"}, base + "/notes"},
        {"name ", {"*.xqv"}, base + "/name .xqv"},
        {"sub/in", {"*.xqv"}, base + "/sub/in.xqv"},
        {base + "/sub/abs", {"*.xqv"}, base + "/sub/abs.xqv"},
        {"", {"*.xqv"}, ""},
        {"   ", {"*.xqv"}, ""},
        {"..", {}, ""},
        {"sub", {}, ""},
        {"sub/", {"*.xqv"}, ""},
        {"gone/x", {"*.xqv"}, ""},
    };
    FilePickerSupport picker;
    // Extensions match without regard to case, so "backup.XQV" stays as typed, and any filter may
    // match, so "list.json" passes by the second. "*" has no extension to add. Blanks in a name
    // are kept, as in "name .xqv", but a name of blanks alone is no file. "gone/x" is refused
    // because its folder doesn't exist.
    for (const auto& c : cases) {
        const QUrl saved = picker.savedFile(folder, c.name, c.filters);
        EXPECT_EQ(saved.isEmpty() ? QString() : saved.toLocalFile(), c.path) << "'" << c.name.toStdString() << "'";
    }
}

// --- fonts ---

TEST(FontToolkitTest, ConcurrentFirstCallsShareOneFill) {
    // Eight threads ask for the list at once. All must get the address of the same vector, so the
    // pointers are compared and not the contents; equal copies would not be enough.
    SharedFontToolkit fonts;
    std::vector<std::future<const std::vector<std::string>*>> calls;
    // launch::async gives each call its own thread. With the default policy a call could be put
    // off until get(), and the calls might then run one after another.
    for (int i = 0; i < 8; ++i)
        calls.push_back(std::async(std::launch::async, [&] { return &fonts.GetFonts(); }));
    const std::vector<std::string>* first = calls[0].get();
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].get(), first);
    // The count shows that the threads that came second waited for the first fill and didn't
    // repeat it.
    EXPECT_EQ(fonts.FillCount(), 1);
    EXPECT_EQ(&fonts.GetFonts(), first);
}

// --- application ---

TEST(AppToolkitTest, ThemeFollowsTheSetting) {
    test::TempHome home;
    auto settings = std::make_shared<SharedSettingsToolkit>();
    struct Case {
        std::optional<std::string> Stored;
        ApplicationTheme AppTheme, Expected;
    };
    // Each row holds the stored value, the application's theme and the expected one. A missing
    // value, "Default" and an unknown text follow the application. Names match by exact case, so
    // "dark" is unknown and gives Light here, while the number "2" is accepted as Dark.
    for (const auto& c : std::vector<Case>{{std::nullopt, ApplicationTheme::Dark, ApplicationTheme::Dark},
                                           {"Default", ApplicationTheme::Light, ApplicationTheme::Light},
                                           {"Light", ApplicationTheme::Dark, ApplicationTheme::Light},
                                           {"Dark", ApplicationTheme::Light, ApplicationTheme::Dark},
                                           {"dark", ApplicationTheme::Light, ApplicationTheme::Light},
                                           {"2", ApplicationTheme::Light, ApplicationTheme::Dark}}) {
        // Clears the value of the previous row; the row without a stored value tests a missing
        // setting only because of this.
        settings->DeleteLocalSetting("AppTheme");
        if (c.Stored) settings->WriteLocalSetting<std::string>("AppTheme", *c.Stored);
        SharedAppToolkit app(settings, c.AppTheme);
        EXPECT_EQ(app.GetCurrentTheme(), c.Expected) << c.Stored.value_or("(missing)");
    }
}

TEST(AppToolkitTest, VersionHasFourParts) {
    struct Case {
        std::string In, Out;
    };
    for (const auto& c : std::vector<Case>{{"0.1.0", "0.1.0.0"},
                                           {"1.2.3.4", "1.2.3.4"},
                                           {"1.2.3.4.5", "1.2.3.4"},
                                           {"2", "2.0.0.0"},
                                           {"1.02-beta", "1.2.0.0"},
                                           {"", "0.0.0.0"}})
        EXPECT_EQ(SharedAppToolkit::FourPartVersion(c.In), c.Out) << c.In;
    test::TempHome home;
    SharedAppToolkit app(std::make_shared<SharedSettingsToolkit>(), ApplicationTheme::Dark);
    // The full version is fixed here, so a change of the package version needs a change of this
    // line.
    EXPECT_EQ(app.GetPackageVersion(), "0.1.0.0");
}

// --- converters ---

TEST(ConvertersTest, TruthTables) {
    // The last three fields are the expected results of ObjectToBool, ObjectToVisibility and
    // BoolToVisibility, without reversal.
    struct Case {
        QVariant In;
        bool Bool, Visible, BoolVis;
    };
    QObject object;
    // Numbers count as true only above zero, so -3 is false. Only the empty string is false; a
    // single blank is true. A null pointer to a QObject and a JavaScript null count as no object.
    for (const auto& c : std::vector<Case>{
             {QVariant(), false, false, false},
             {QVariant::fromValue(QJSValue(QJSValue::NullValue)), false, false, false},
             {QVariant(QString()), false, false, false},
             {QVariant(QString(" ")), true, true, false},
             {QVariant(0), false, false, false},
             {QVariant(-3), false, false, false},
             {QVariant(2), true, true, false},
             {QVariant(0.0), false, false, false},
             {QVariant(0.5), true, true, false},
             {QVariant(true), true, true, true},
             {QVariant(false), false, true, false},  // a boolean false still shows
             {QVariant::fromValue(&object), true, true, false},
             {QVariant::fromValue(static_cast<QObject*>(nullptr)), false, false, false},
         }) {
        EXPECT_EQ(Converters::ObjectToBool(c.In), c.Bool) << c.In.typeName();
        // With the second argument true, both object converters give the opposite for every row,
        // including invalid and null values.
        EXPECT_EQ(Converters::ObjectToBool(c.In, true), !c.Bool) << c.In.typeName();
        EXPECT_EQ(Converters::ObjectToVisibility(c.In), c.Visible) << c.In.typeName();
        EXPECT_EQ(Converters::ObjectToVisibility(c.In, true), !c.Visible) << c.In.typeName();
        // Only a boolean true shows here. Other values that count as true above, such as 2 or an
        // object, stay hidden.
        EXPECT_EQ(Converters::BoolToVisibility(c.In), c.BoolVis) << c.In.typeName();
    }
    // Reversing a boolean converter only swaps for booleans.
    EXPECT_TRUE(Converters::BoolToVisibility(false, true));
    // A value that is no boolean stays hidden even when reversed, unlike with ObjectToVisibility.
    EXPECT_FALSE(Converters::BoolToVisibility(QString("x"), true));
}

TEST(ConvertersTest, IconVariant) {
    EXPECT_EQ(Converters::BoolToIconVariant(true), "Filled");
    EXPECT_EQ(Converters::BoolToIconVariant(false), "Regular");
    EXPECT_EQ(Converters::BoolToIconVariant(QVariant()), "Regular");
    // An invalid variant, as from an unset property, falls back to "Regular", but a value of
    // another type is an error and isn't converted.
    EXPECT_THROW(Converters::BoolToIconVariant(QString("yes")), std::invalid_argument);
}

}  // namespace
}  // namespace rz::kit
