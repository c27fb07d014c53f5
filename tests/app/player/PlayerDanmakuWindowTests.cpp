#include <fstream>
#include <random>

#include "MpvFixtures.h"
#include "PlayerWindowTestSupport.h"
#include "danmaku/quick/DanmakuView.h"

namespace rz::app::test {
namespace {

// A few hundred comments over the first seconds, in every layer, beside a copy of the clip.
std::filesystem::path ClipWithComments(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto& source = mpv::test::MpvFixtures::Get().Rich;
    auto clip = folder / ("danmaku" + source.extension().string());
    std::filesystem::copy_file(source, clip, std::filesystem::copy_options::overwrite_existing);
    std::ofstream xml(folder / "danmaku.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><i><chatid>1</chatid>\n";
    std::mt19937 random(7);
    const char* texts[] = {"hello", "前方高能", "2333333", "this scene!", "好耶", "again", "lol", "哈哈哈哈"};
    const std::uint32_t colours[] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFE0302, 0x00CD00, 0xFFFF00, 0x89D5FF};
    for (int i = 0; i < 300; ++i) {
        const int mode = i % 10 == 0 ? 5 : i % 10 == 1 ? 4 : 1;
        const double start = (i % 150) * 0.02;
        xml << "<d p=\"" << start << "," << mode << ",25," << colours[random() % 7] << "\">" << texts[random() % 8] << " "
            << i << "</d>\n";
    }
    xml << "</i>\n";
    return clip;
}

class DanmakuWindowTest : public EnglishPlayerWindowTest {};

TEST_F(DanmakuWindowTest, CommentsShowInEveryLayerOverThePlayingVideo) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsDanmakuEnabled, true);
    auto clip = ClipWithComments(home.Path() / "videos");
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(clip)));
    ASSERT_TRUE(WaitPlaying("danmaku")) << h.ViewModel->ErrorMessage().toStdString();
    auto* view = Find<danmaku::DanmakuView>("danmaku");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        auto* engine = view->Engine();
        if (!engine) return false;
        auto* r = engine->Renderer();
        return r->ItemCount(0) > 20 && r->ItemCount(2) > 0 && r->ItemCount(3) > 0;
    }, 15s));
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); }));

    for (QSize size : {QSize(1120, 740), QSize(640, 480)}) {
        Window->View()->resize(size);
        QImage image = Grab();
        ASSERT_EQ(image.size(), size);
        image.save(ScreenshotPath(size.width() == 640 ? "player-danmaku-640x480.png" : "player-danmaku-1120x740.png"));
        // Bright comment text stands in the upper part of the picture.
        int white = 0;
        for (int y = 0; y < size.height() / 2; y += 2)
            for (int x = 0; x < size.width(); x += 2) {
                QRgb p = image.pixel(x, y);
                if (qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235) ++white;
            }
        EXPECT_GT(white, 50) << size.width();
    }

    // The display options panel.
    h.ViewModel->SetIsControlsVisible(true);
    auto* panel = Find("danmakuSettingsPanel");
    ASSERT_NE(panel, nullptr);
    for (QSize size : {QSize(640, 480), QSize(1120, 740)}) {
        Window->View()->resize(size);
        QMetaObject::invokeMethod(panel, "open");
        ASSERT_TRUE(WaitFor([&] { return panel->property("opened").toBool(); }));
        Grab().save(ScreenshotPath(size.width() == 640 ? "player-danmaku-panel-640x480.png" : "player-danmaku-panel.png"));
        auto* item = qobject_cast<QQuickItem*>(panel->property("contentItem").value<QObject*>());
        ASSERT_NE(item, nullptr);
        EXPECT_LE(item->mapToScene(QPointF(0, item->height())).y(), size.height());
        QMetaObject::invokeMethod(panel, "close");
        ASSERT_TRUE(WaitFor([&] { return !panel->property("opened").toBool(); }));
    }
}

}  // namespace
}  // namespace rz::app::test
