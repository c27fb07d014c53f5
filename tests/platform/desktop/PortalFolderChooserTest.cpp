#include "platform/PortalFolderChooser.h"

#include <gtest/gtest.h>

#include <QDBusArgument>

#include "DesktopTestSupport.h"
#include "support/FakeFileChooserPortal.h"
#include "support/PeerTests.h"

namespace rz::platform::test {
namespace {

using namespace std::chrono_literals;
using rz::test::FakeFileChooserPortal;

class PortalFolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SessionBusAddress().isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
        QObject::connect(&chooser, &PortalFolderChooser::chosen, [this](const QString& folder) { events.push_back("chosen " + folder); });
        QObject::connect(&chooser, &PortalFolderChooser::cancelled, [this] { events.push_back("cancelled"); });
        QObject::connect(&chooser, &PortalFolderChooser::failed, [this] { events.push_back("failed"); });
    }
    bool WaitEvent() {
        return WaitFor([&] { return !events.empty(); }, 5s);
    }

    PortalFolderChooser chooser;
    std::vector<QString> events;
};

// Without the portal on the bus nothing opens and no answer comes; the same bus with the portal
// opens its chooser, and once the portal left nothing opens again.
TEST_F(PortalFolderChooserTest, WithoutAPortalNothingOpens) {
    EXPECT_FALSE(PortalFolderChooser::IsAvailable());
    EXPECT_FALSE(chooser.Open("Choose a folder", "/home/ann"));
    EXPECT_FALSE(chooser.IsOpen());
    {
        FakeFileChooserPortal portal(SessionBusAddress());
        ASSERT_TRUE(portal.Serving());
        EXPECT_TRUE(PortalFolderChooser::IsAvailable());
        portal.Set(FakeFileChooserPortal::Answer::Cancel);
        ASSERT_TRUE(chooser.Open("Choose a folder", "/home/ann"));
        ASSERT_TRUE(WaitEvent());
        EXPECT_EQ(events, std::vector<QString>{"cancelled"});
        EXPECT_EQ(portal.Calls().size(), 1u);
    }
    events.clear();
    ASSERT_TRUE(WaitFor([] { return !PortalFolderChooser::IsAvailable(); }, 5s));
    EXPECT_FALSE(chooser.Open("Choose a folder", "/home/ann"));
    EXPECT_FALSE(chooser.IsOpen());
    EXPECT_TRUE(events.empty());
}

TEST_F(PortalFolderChooserTest, ThePortalsAnswerIsTheChoice) {
    FakeFileChooserPortal portal(SessionBusAddress());
    ASSERT_TRUE(portal.Serving());
    ASSERT_TRUE(PortalFolderChooser::IsAvailable());
    struct Case {
        FakeFileChooserPortal::Answer answer;
        QString event;
    } cases[] = {{FakeFileChooserPortal::Answer::Folder, "chosen /srv/media/Films"},
                 {FakeFileChooserPortal::Answer::Cancel, "cancelled"},
                 {FakeFileChooserPortal::Answer::RemoteAddress, "failed"},
                 {FakeFileChooserPortal::Answer::Refuse, "failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        events.clear();
        portal.Set(c.answer, "/srv/media/Films");
        ASSERT_TRUE(chooser.Open("Choose a folder", "/home/ann/Videos"));
        EXPECT_FALSE(chooser.Open("Choose a folder", "")) << "one at a time";
        ASSERT_TRUE(WaitEvent());
        EXPECT_EQ(events, std::vector<QString>{c.event});
        EXPECT_FALSE(chooser.IsOpen());
    }
    auto calls = portal.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].first, "Choose a folder");
    EXPECT_EQ(calls[0].second.value("directory"), QVariant(true));
    // The start folder goes as the portal's null-terminated bytes.
    EXPECT_EQ(calls[0].second.value("current_folder").toByteArray(), QByteArray("/home/ann/Videos", 17));
    EXPECT_EQ(portal.Parents()[0], "") << "over no window when none is named";
}

// The files offered go as one filter holding every type (each case-insensitively), so that the
// chooser shows all of them at first; no types, no filter.
TEST_F(PortalFolderChooserTest, EveryTypeOfferedIsInTheOneFilter) {
    FakeFileChooserPortal portal(SessionBusAddress());
    ASSERT_TRUE(portal.Serving());
    portal.Set(FakeFileChooserPortal::Answer::Cancel);
    ASSERT_TRUE(chooser.OpenFile("Subtitle", "", {".srt", ".ass", ".sup"}));
    ASSERT_TRUE(WaitEvent());
    events.clear();
    ASSERT_TRUE(chooser.OpenFile("Anything", "", {}));
    ASSERT_TRUE(WaitEvent());
    const auto calls = portal.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const auto argument = calls[0].second.value("filters").value<QDBusArgument>();
    std::vector<std::pair<QString, QStringList>> filters;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        QStringList patterns;
        argument.beginStructure();
        argument >> name;
        argument.beginArray();
        while (!argument.atEnd()) {
            uint type = 1;
            QString pattern;
            argument.beginStructure();
            argument >> type >> pattern;
            argument.endStructure();
            EXPECT_EQ(type, 0u) << "a glob";
            patterns << pattern;
        }
        argument.endArray();
        argument.endStructure();
        filters.emplace_back(name, patterns);
    }
    argument.endArray();
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].first, "*.srt, *.ass, *.sup");
    EXPECT_EQ(filters[0].second, (QStringList{"*.[sS][rR][tT]", "*.[aA][sS][sS]", "*.[sS][uU][pP]"}));
    EXPECT_FALSE(calls[1].second.contains("filters"));
}

// The chooser opens over the window it is given: the portal's "x11:<id>" on X11, none elsewhere.
TEST_F(PortalFolderChooserTest, TheChooserOpensOverTheNamedWindow) {
    FakeFileChooserPortal portal(SessionBusAddress());
    ASSERT_TRUE(portal.Serving());
    portal.Set(FakeFileChooserPortal::Answer::Cancel);
    ASSERT_TRUE(chooser.Open("Choose a folder", "", "x11:3a00007"));
    ASSERT_TRUE(WaitEvent());
    ASSERT_EQ(portal.Parents().size(), 1u);
    EXPECT_EQ(portal.Parents()[0], "x11:3a00007");
    EXPECT_EQ(PortalFolderChooser::ParentWindowOf(nullptr), "");
}

// A portal still starting takes the call only after the program gave the request up (its own chooser
// opens then): the request the portal names is closed at once, so that its chooser does not show
// over the program's, and what it answers is not taken. A given-up request the portal had taken is
// closed at once. The next choice goes to the portal as before.
TEST_F(PortalFolderChooserTest, ARequestGivenUpIsClosedAlsoWhenThePortalTakesItLate) {
    FakeFileChooserPortal portal(SessionBusAddress());
    ASSERT_TRUE(portal.Serving());
    portal.Set(FakeFileChooserPortal::Answer::Held, "/srv/media/Films");
    ASSERT_TRUE(chooser.Open("Choose a folder", ""));
    ASSERT_TRUE(WaitFor([&] { return portal.Held() == 1; }, 5s));
    chooser.Abandon();
    EXPECT_FALSE(chooser.IsOpen());
    EXPECT_EQ(portal.Closes(), 0) << "no request to close before the portal names one";
    portal.Release();
    ASSERT_TRUE(WaitFor([&] { return portal.Closes() == 1; }, 5s)) << "the late request is closed";
    const auto token = portal.Calls()[0].second.value("handle_token").toString();
    EXPECT_TRUE(portal.Closed()[0].endsWith(QLatin1Char('/') + token)) << portal.Closed()[0].toStdString();
    EXPECT_TRUE(events.empty()) << "its answer is not the choice";

    // Taken at once and then given up: closed at once.
    portal.Set(FakeFileChooserPortal::Answer::Silent);
    ASSERT_TRUE(chooser.Open("Choose a folder", ""));
    ASSERT_TRUE(WaitFor([&] { return portal.Calls().size() == 2; }, 5s));
    chooser.Abandon();
    ASSERT_TRUE(WaitFor([&] { return portal.Closes() == 2; }, 5s));
    EXPECT_NE(portal.Closed()[1], portal.Closed()[0]);

    portal.Set(FakeFileChooserPortal::Answer::Folder, "/srv/media/Films");
    ASSERT_TRUE(chooser.Open("Choose a folder", ""));
    ASSERT_TRUE(WaitEvent());
    EXPECT_EQ(events, std::vector<QString>{"chosen /srv/media/Films"});
    EXPECT_EQ(portal.Closes(), 2);
}

}  // namespace
}  // namespace rz::platform::test
