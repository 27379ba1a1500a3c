/*
 * Writes pictures into a temporary folder and checks what ImageLoader makes of them: the pixels,
 * the size, or a reason that names the file. Whole, damaged and meaningless files go through the
 * full load, the scaled load and the size queries, which have to agree on whether a file is
 * usable. The tests come as pairs, a _data slot supplying the rows for the slot it is named after.
 * The folder goes away with the test object.
 */
#include "TemplateFixtures.h"
#include "TestEnvironment.h"
#include "platform/ImageLoader.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// An uncompressed SGI picture, a format Qt's plugins lack: 512 bytes of
// header, then each channel's rows from the bottom up.
QByteArray sgiPicture(QSize size, QRgb colour)
{
    // Header bytes not set below stay zero.
    QByteArray data(512, '\0');
    // SGI headers are big-endian whatever the host, so each number is converted as it is stored at
    // its byte offset.
    const auto put16 = [&](int at, quint16 value) {
        qToBigEndian(value, data.data() + at);
    };
    const auto put32 = [&](int at, quint32 value) {
        qToBigEndian(value, data.data() + at);
    };
    // The magic number that marks an SGI file.
    put16(0, 474);
    data[2] = 0; // verbatim
    data[3] = 1; // one byte a channel
    // Three dimensions: width, height and channels, which follow in that order.
    put16(4, 3);
    put16(6, quint16(size.width()));
    put16(8, quint16(size.height()));
    put16(10, 3);
    put32(12, 0);
    put32(16, 255);
    // The channels are stored as whole planes, not interleaved. A 6 by 4 picture adds 24 bytes for
    // each, 72 in all, making a file of 584 bytes. With a single colour the order of the rows does
    // not show.
    for (const int channel : {qRed(colour), qGreen(colour), qBlue(colour)})
        data += QByteArray(size.width() * size.height(), char(channel));
    return data;
}

// Turns a failure into the invalid QSize(), so that the result can be compared with the same
// expected value as pixelSize().
QSize checkedSize(const QString &path)
{
    const Result<QSize> size = ImageLoader::checkedSize(path);
    return size ? *size : QSize();
}

} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    // What Qt reads, what only ImageMagick reads (loaded for it), and what
    // no one reads.
    void load_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QByteArray png;
        {
            QImage image(5, 3, QImage::Format_ARGB32);
            image.fill(qRgb(255, 0, 0));
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        QTest::newRow("png, by Qt") << "red.png" << png << QSize(5, 3);
        QTest::newRow("sgi, by ImageMagick") << "red.sgi" << sgiPicture({6, 4}, qRgb(255, 0, 0)) << QSize(6, 4);
        // Keeps the .sgi ending, so the content has to decide. The invalid size tells load() to
        // expect a failure.
        QTest::newRow("no picture") << "red.sgi" << QByteArray("not a picture at all") << QSize();
    }

    void load()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        // Puts the character code of the tag's first letter before the name: 115red.sgi for "sgi",
        // 110red.sgi for "no picture". Without it those two rows would share one file.
        const QString path = m_folder.filePath(QString::number(QTest::currentDataTag()[0]) + name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes, so that the loader sees the whole file.
        file.close();

        const Result<QImage> image = ImageLoader::load(path);
        QCOMPARE(ImageLoader::pixelSize(path), size);
        QCOMPARE(checkedSize(path), size);
        if (!size.isValid()) {
            QVERIFY(!image);
            QVERIFY(image.reason().contains(QFileInfo(path).fileName()));
            return;
        }
        QVERIFY2(image, qPrintable(image.reason()));
        QCOMPARE(image->size(), size);
        QCOMPARE(QColor(image->pixel(1, 1)), QColor(Qt::red));
    }

    // A file cut short is refused whole and scaled, though Qt's own reader
    // hands out the part of a JPEG or BMP it read.
    void truncated_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("why");
        QTest::newRow("png") << QByteArray("PNG") << "its picture is damaged or incomplete";
        QTest::newRow("jpeg") << QByteArray("JPG") << "the file ends before its picture does.";
        QTest::newRow("bmp") << QByteArray("BMP") << "the file ends before its picture does.";
    }

    void truncated()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, why);
        const QString path = TemplateFixtures::writeTruncatedPicture(
            m_folder.filePath(QStringLiteral("cut.") + QString::fromLatin1(format).toLower()), format.constData());
        const QString named = QStringLiteral("\"%1\" cannot be read: ").arg(QFileInfo(path).fileName());
        // Both ways of loading must fail with the same opening words; more may follow them.
        for (const Result<QImage> &image : {ImageLoader::load(path), ImageLoader::loadScaled(path, QSize(20, 10))}) {
            QVERIFY(!image);
            QVERIFY2(image.reason().startsWith(named + why), qPrintable(image.reason()));
        }
        // The size by itself is refused too, so a caller that asks only for it still learns of the
        // damage.
        const Result<QSize> size = ImageLoader::checkedSize(path);
        QVERIFY(!size);
    }

    // A preview's picture comes at the size it is drawn, never larger than
    // the file's.
    void scaled_data()
    {
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QSize>("decoded");
        // The file is 400 by 300, so 50 by 20 also shows that the drawn size is met exactly,
        // without keeping the proportions.
        QTest::newRow("smaller") << QSize(50, 20) << QSize(50, 20);
        QTest::newRow("larger") << QSize(800, 600) << QSize(400, 300);
    }

    void scaled()
    {
        QFETCH(QSize, drawn);
        QFETCH(QSize, decoded);
        const QString path = m_folder.filePath(QStringLiteral("whole.jpg"));
        QImage whole(400, 300, QImage::Format_RGB32);
        whole.fill(Qt::blue);
        QVERIFY(whole.save(path));
        const Result<QImage> image = ImageLoader::loadScaled(path, drawn);
        QVERIFY2(image, qPrintable(image.reason()));
        QCOMPARE(image->size(), decoded);
        // Scaled loading leaves the reported size alone: it is still that of the file.
        QCOMPARE(checkedSize(path), QSize(400, 300));
    }
};

BRINDLE_TEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
