/*
 * Checks the picture that TemplateThumbnail draws for a template name and the PNG file it writes.
 * The expected artwork is loaded once from a resource before the tests run, then searched for on
 * the drawn canvas pixel by pixel, and the row where it is found fixes where the name and the
 * empty areas must lie. The file test works in a temporary folder and compares what it reads back
 * with a fresh drawing.
 */
#include "TestEnvironment.h"
#include "library/TemplateThumbnail.h"
#include "platform/ResourcePaths.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

// An area of zero width or height passes, since the loops never run; the strip above the picture
// is such an area when it starts at row 0.
bool transparent(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// The smallest rectangle holding every pixel that is not transparent, in rows first..last.
QRect inkBox(const QImage &image, int first, int last)
{
    // A null rectangle united with a pixel gives just that pixel, so rows without ink return an
    // invalid box.
    QRect box;
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool holds(const QImage &canvas, const QImage &picture, const QPoint &at)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (canvas.pixel(at + QPoint(x, y)) != picture.pixel(x, y))
                return false;
    return true;
}

// The top row at which thumb is found, copied pixel for pixel at column left; -1 when nowhere.
int rowOfThumb(const QImage &canvas, const QImage &thumb, int left)
{
    for (int top = 0; top + thumb.height() <= canvas.height(); ++top)
        if (holds(canvas, thumb, {left, top}))
            return top;
    return -1;
}

} // namespace

class TestTemplateThumbnail : public QObject
{
    Q_OBJECT

    QImage m_thumb;

private Q_SLOTS:
    void initTestCase()
    {
        // Thumb and canvas are brought to the same format because their pixel values are compared
        // exactly.
        m_thumb = QImage(ResourcePaths::resource("thumb.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!m_thumb.isNull());
        // An even width leaves equal whole margins on the 190-pixel canvas: a width of 100 gives
        // 45 columns on each side.
        QVERIFY(m_thumb.width() % 2 == 0);
    }

    // The name centred 2 points above the lower edge, the picture copied
    // centred right above it, nothing anywhere else.
    void shortNameUnderThePicture()
    {
        const QImage canvas = TemplateThumbnail::draw("Demo 1").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(canvas.size(), QSize(190, 140));

        const int left = (190 - m_thumb.width()) / 2;
        const int top = rowOfThumb(canvas, m_thumb, left);
        QVERIFY2(top >= 0, "thumb not found at its column");
        const int nameTop = top + m_thumb.height();
        // The line ends at row 138, so nameTop has to lie in 118..128.
        QVERIFY2(140 - 2 - nameTop >= 10 && 140 - 2 - nameTop <= 20, "a 12-point line high");

        QVERIFY(transparent(canvas, QRect(0, 0, 190, top)));
        QVERIFY(transparent(canvas, QRect(0, top, left, m_thumb.height())));
        QVERIFY(
            transparent(canvas, QRect(left + m_thumb.width(), top, 190 - left - m_thumb.width(), m_thumb.height())));
        QVERIFY(transparent(canvas, QRect(0, 138, 190, 2)));
        const QRect name = inkBox(canvas, nameTop, 137);
        QVERIFY(name.isValid());
        // The allowance of 2 covers odd widths: ink in columns 60..129 has its centre at 94.5.
        QVERIFY(qAbs((name.left() + name.right()) / 2.0 - 95) <= 2);
        // Black ink, anti-aliased by coverage only.
        for (int y = name.top(); y <= name.bottom(); ++y)
            for (int x = name.left(); x <= name.right(); ++x)
                QCOMPARE(qGray(canvas.pixel(x, y)), 0);
    }

    void longNameIsCutAtBothSides()
    {
        const QImage canvas = TemplateThumbnail::draw(QString(60, 'W'));
        const QRect name = inkBox(canvas, 110, 137);
        QCOMPARE(name.left(), 0);
        QCOMPARE(name.right(), 189);
    }

    void writesAPngWithAlphaInPlaceOfTheOldOne()
    {
        QTemporaryDir folder;
        QVERIFY(TemplateThumbnail::write(folder.path(), "First"));
        const QString path = TemplateThumbnail::thumbnailPath(folder.path(), "First");
        QCOMPARE(path, folder.path() + "/First.png");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // These bytes are no PNG, so the checks below pass only if the second write replaces them.
        old.write("stale");
        old.close();

        QVERIFY(TemplateThumbnail::write(folder.path(), "First"));
        QImage written(path, "PNG");
        QVERIFY(written.hasAlphaChannel());
        QCOMPARE(written.convertToFormat(QImage::Format_ARGB32),
                 TemplateThumbnail::draw("First").convertToFormat(QImage::Format_ARGB32));
        // Hidden files are listed too, so a leftover temporary file would also fail here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"First.png"});
    }

    void unwritableFolderFails() { QVERIFY(!TemplateThumbnail::write("/nonexistent/folder", "X")); }
};

BRINDLE_TEST_MAIN(TestTemplateThumbnail)
#include "tst_templatethumbnail.moc"
