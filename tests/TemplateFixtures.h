#pragma once

#include "model/DecodedTemplate.h"
#include "model/TemplateRecord.h"
#include "platform/KeyedArchive.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTest>

// Template values for tests: a plain red DejaVu Sans text, no shadow, no
// outline, no picture; tests change what they examine.
namespace TemplateFixtures {

inline TemplateValues redText(const QString &text = QStringLiteral("WATERMARK"), int position = 12, double size = 30)
{
    TemplateValues v = TemplateRecord::newTemplateValues();
    v.text = text;
    v.textFont = KeyedArchive::archiveFont({QStringLiteral("DejaVuSans"), size, 16});
    v.textColor = KeyedArchive::archiveColor(KeyedArchive::ColorSpace::CalibratedRGB, 1, 0, 0);
    v.location = qlonglong(position);
    v.rotation = 0.0;
    v.addShadow = false;
    v.shadowH = qlonglong(0);
    v.shadowV = qlonglong(0);
    v.shadowBlur = qlonglong(0);
    v.fillText = true;
    v.drawEdge = false;
    return v;
}

// A solid square picture of the given colour, written as PNG.
inline QString writePicture(const QString &path, const QColor &color, QSize size = QSize(40, 40))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    image.save(path);
    return path;
}

// A picture of format ("PNG", "JPG", "BMP") with only the first half of its
// bytes, as a copy cut short leaves it.
inline QString writeTruncatedPicture(const QString &path, const char *format, QSize size = QSize(200, 100))
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.left(bytes.size() / 2));
    return path;
}

inline TemplateValues pictureOnly(const QString &picturePath, int location, int width, int height)
{
    TemplateValues v = redText(QString());
    v.picturePath = picturePath;
    v.pictureLocation = qlonglong(location);
    v.pictureWidth = qlonglong(width);
    v.pictureHeight = qlonglong(height);
    return v;
}

inline QString writeRecord(const QString &folder, const QString &name, const TemplateValues &values)
{
    if (const Done written = TemplateRecord::write(folder, name, values); !written)
        qWarning("record %s not written: %s", qPrintable(name), qPrintable(written.reason()));
    return TemplateRecord::recordPath(folder, name);
}

// The columns values and note, and rows of what the previews say under a
// watermark's picture: a removable one printed only or shown on screen only
// says so; one shown and printed, or a fixed one whatever its usage, says
// nothing.
inline void addLayerNoteRows()
{
    QTest::addColumn<TemplateValues>("values");
    QTest::addColumn<QString>("note");
    const auto layered = [](bool removable, LayerUsage usage) {
        TemplateValues v = redText();
        v.watermarkLayer = removable;
        v.layerUsage = qlonglong(usage);
        return v;
    };
    QTest::newRow("removable, printed only")
        << layered(true, LayerUsage::PrintOnly)
        << QStringLiteral("Printed only: viewers do not show this watermark on screen.");
    QTest::newRow("removable, on screen only")
        << layered(true, LayerUsage::ViewOnly)
        << QStringLiteral("Shown on screen only: this watermark is not printed.");
    QTest::newRow("removable, shown and printed") << layered(true, LayerUsage::ViewAndPrint) << QString();
    QTest::newRow("fixed, on screen only") << layered(false, LayerUsage::ViewOnly) << QString();
}

} // namespace TemplateFixtures
