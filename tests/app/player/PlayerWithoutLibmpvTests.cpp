#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "mpv/MpvLibrary.h"
#include "support/AppToolkits.h"
#include "support/TempHome.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::test {
namespace {

// The language of the child process, whose library path finds an unreadable libmpv first.
constexpr char ChildLanguage[] = "RZ_TEST_LIBMPV_UNREADABLE";

struct Sentence {
    const char* Language;
    const char* Text;
};
constexpr Sentence Sentences[] = {
    {"en-US", "The player component could not be loaded."},
    {"zh-CN", "无法加载播放器组件。"},
};

// In the child: the player cannot load libmpv. The window says so in the program's language (not
// "out of memory"), and its reload tries again and says it again.
void OpenWithoutLibmpv(const std::string& language) {
    rz::test::TempHome home;
    kit::KernelBuilder builder;
    rz::test::AddAppToolkits(builder, std::filesystem::path(RZ_SOURCE_ASSETS));
    std::shared_ptr<kit::Kernel> kernel = builder.Build();
    kernel->GetRequiredService<kit::ISettingsToolkit>()->WriteLocalSetting("AppLanguage", language);
    kit::ShareDependencies::SetKernel(kernel);
    std::string expected;
    for (const auto& sentence : Sentences)
        if (sentence.Language == language) expected = sentence.Text;
    {
        PlayerHarness h;
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(home.Path() / "clip.mkv")));
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
        EXPECT_FALSE(mpv::IsMpvLibraryLoaded());
        EXPECT_EQ(h.ViewModel->ErrorMessage().toStdString(), expected);
        EXPECT_TRUE(h.ViewModel->IsBlackBackgroundVisible());
        EXPECT_EQ(h.ViewModel->Player(), nullptr);

        // The reload clears the sentence and fails again at once: every change is recorded, since
        // the empty message can come and go between two polls.
        QStringList messages;
        QObject receiver;
        QObject::connect(h.ViewModel.get(), &PlayerViewModel::errorMessageChanged, &receiver,
                         [&] { messages << h.ViewModel->ErrorMessage(); });
        h.ViewModel->ReloadCurrentSourceCommand()->execute();
        ASSERT_TRUE(WaitFor([&] { return messages.size() >= 2; })) << messages.join(" | ").toStdString();
        EXPECT_EQ(messages, QStringList({QString(), QString::fromStdString(expected)}));
        EXPECT_EQ(h.ViewModel->ErrorMessage().toStdString(), expected);
        h.Window->Close();
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    }
    kit::ShareDependencies::SetKernel(nullptr);
}

// libmpv is opened once per process, so the check runs in a child process of this program.
TEST(PlayerWithoutLibmpvTest, SaysThePlayerComponentCouldNotBeLoaded) {
    if (qEnvironmentVariableIsSet(ChildLanguage)) {
        OpenWithoutLibmpv(qEnvironmentVariable(ChildLanguage).toStdString());
        return;
    }
    QTemporaryDir libraries;
    ASSERT_TRUE(libraries.isValid());
    for (const char* name : {"libmpv.so.2", "libmpv.so"})
        std::ofstream(std::filesystem::path(libraries.path().toStdString()) / name) << "not a library\n";
    for (const auto& sentence : Sentences) {
        SCOPED_TRACE(sentence.Language);
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_LIBRARY_PATH", libraries.path());
        environment.insert(ChildLanguage, sentence.Language);
        // The child runs this one test whichever shard of the program the parent is.
        environment.remove("GTEST_TOTAL_SHARDS");
        environment.remove("GTEST_SHARD_INDEX");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=PlayerWithoutLibmpvTest.SaysThePlayerComponentCouldNotBeLoaded"});
        ASSERT_TRUE(child.waitForStarted(30000));
        bool finished = child.waitForFinished(120000);
        if (!finished) child.kill(), child.waitForFinished(5000);
        std::string output = child.readAll().toStdString();
        ASSERT_TRUE(finished) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace rz::app::test
