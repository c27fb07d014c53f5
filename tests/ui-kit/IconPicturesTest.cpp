/*
 * Exercises IconPictures by asking it for pictures by id and counting the pixels that come out
 * close to red, rather than comparing with stored images. Ids that must draw are told from ids
 * that must yield a null image, then output size and the message about a missing Qt image format
 * are checked.
 */
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "ui-kit/IconPictures.h"

namespace rz::kit {
namespace {

// Pixels of a picture whose colour is near the given one and not far from half opaque.
int Near(const QImage& picture, QColor colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            QColor c = picture.pixelColor(x, y);
            // The three channel differences are summed, so (255, 30, 5) is near red at 35 while
            // (255, 20, 20) is not at 40. The alpha floor of 100 admits the 80ff0000 case, whose
            // alpha is 128, but drops faint edge pixels.
            if (c.alpha() >= 100 && std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                            std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

TEST(IconPicturesTest, DrawsWellFormedIdsAndNothingForOthers) {
    struct Case {
        const char* id;
        bool draws;
    };
    const Case cases[] = {
        {"stroke/2/ff0000/M4 12 L20 12", true},
        {"stroke/2/80ff0000/M4 12 L20 12", true},  // with alpha
        {"fill/ff0000/M4 4 L20 4 L20 20 L4 20 Z", true},
        {"fill/ff0000/M6 19h4V5H6v14zm8-14v14h4V5h-4z", true},
        {"stroke/2/ff0000/", false},
        {"stroke/two/ff0000/M4 12 L20 12", false},
        {"stroke/-1/ff0000/M4 12 L20 12", false},
        {"stroke/2/nocolour/M4 12 L20 12", false},
        {"fill/ff0000/M4 4 L20 4'/><image href='file:///etc/passwd'/><path d='", false},
        {"fill/ff0000/M4 4 L20 4 L20 20 L4 20 Z/extra", false},
        {"outline/ff0000/M4 4 L20 4", false},
        {"", false},
    };
    IconPictures pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QSize size;
        QImage picture = pictures.requestImage(QString::fromLatin1(c.id), &size, QSize(48, 48));
        // Checked before the branch because the size must be reported for refused ids too.
        EXPECT_EQ(size, QSize(48, 48));
        if (c.draws) {
            ASSERT_EQ(picture.size(), QSize(48, 48));
            EXPECT_GT(Near(picture, Qt::red), 20);
        } else {
            EXPECT_TRUE(picture.isNull());
        }
    }
}

TEST(IconPicturesTest, DrawsAtTheRequestedSizeWithinABound) {
    IconPictures pictures;
    QSize size;
    const QString id = QStringLiteral("stroke/2/ff0000/M4 12 L20 12");
    QImage small = pictures.requestImage(id, &size, QSize(24, 24));
    QImage large = pictures.requestImage(id, &size, QSize(96, 96));
    EXPECT_EQ(small.size(), QSize(24, 24));
    EXPECT_EQ(large.size(), QSize(96, 96));
    // Doubling the side twice makes the area 16 times larger; asking for more than 8 leaves room
    // for edge pixels that Near skips.
    EXPECT_GT(Near(large, Qt::red), Near(small, Qt::red) * 8) << "a larger picture draws the stroke at its scale";
    // A default QSize is invalid (-1 by -1), and the picture then falls back to 24 by 24.
    EXPECT_EQ(pictures.requestImage(id, &size, QSize()).size(), QSize(24, 24));
    EXPECT_EQ(pictures.requestImage(id, &size, QSize(100000, 100000)).size(), QSize(1024, 1024));
}

TEST(IconPicturesTest, AMissingImagePluginIsNamedInASentence) {
    // Depends on the machine running the test, which needs the SVG plugin.
    EXPECT_EQ(IconPictures::MissingImageFormat(), QString()) << "Qt's SVG image plugin is installed";
    const QString missing = IconPictures::MissingImageFormat("nosuchformat");
    EXPECT_TRUE(missing.contains(QStringLiteral("imageformats/libqnosuchformat.so"))) << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(u'.'));
}

}  // namespace
}  // namespace rz::kit
