#include "TestEnvironment.h"
#include "platform/ImageLoader.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// An uncompressed SGI picture, a format Qt's plugins lack: 512 bytes of
// header, then each channel's rows from the bottom up.
QByteArray sgiPicture(QSize size, QRgb colour)
{
    QByteArray data(512, '\0');
    const auto put16 = [&](int at, quint16 value) {
        qToBigEndian(value, data.data() + at);
    };
    const auto put32 = [&](int at, quint32 value) {
        qToBigEndian(value, data.data() + at);
    };
    put16(0, 474);
    data[2] = 0; // verbatim
    data[3] = 1; // one byte a channel
    put16(4, 3);
    put16(6, quint16(size.width()));
    put16(8, quint16(size.height()));
    put16(10, 3);
    put32(12, 0);
    put32(16, 255);
    for (const int channel : {qRed(colour), qGreen(colour), qBlue(colour)})
        data += QByteArray(size.width() * size.height(), char(channel));
    return data;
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
        QTest::newRow("no picture") << "red.sgi" << QByteArray("not a picture at all") << QSize();
    }

    void load()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QString path = m_folder.filePath(QString::number(QTest::currentDataTag()[0]) + name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const Result<QImage> image = ImageLoader::load(path);
        QCOMPARE(ImageLoader::pixelSize(path), size);
        if (!size.isValid()) {
            QVERIFY(!image);
            QVERIFY(image.reason().contains(path));
            return;
        }
        QVERIFY2(image, qPrintable(image.reason()));
        QCOMPARE(image->size(), size);
        QCOMPARE(QColor(image->pixel(1, 1)), QColor(Qt::red));
    }
};

BRINDLE_TEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
