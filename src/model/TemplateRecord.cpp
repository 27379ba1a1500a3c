/*
 * Builds ready-made value sets, writes a set as a template's record, and adds missing picture
 * sizes to records already on disk. The presets pass the values in which they differ through
 * fromSet, which fills in the rest. recordPath fixes where a template's record lies for both write
 * and upgradeRecords. The upgrade puts back the dictionary it read with two keys added, so it does
 * not go through TemplateValues::toDictionary and leaves other keys in place.
 */
#include "model/TemplateRecord.h"

#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "platform/ImageLoader.h"
#include "platform/KeyedArchive.h"
#include "platform/ResourcePaths.h"
#include "util/DataPaths.h"
#include "util/Log.h"

#include <QFileInfo>

namespace TemplateRecord {
namespace {

using KeyedArchive::ColorSpace;

QByteArray systemFontArchive(double pointSize)
{
    return KeyedArchive::archiveFont({FontCatalog::systemFontPostScriptName(), pointSize, 16});
}

// The named colours of the original platform: red and blue in calibrated
// RGB, grey as 50 % calibrated white.
QByteArray redColor()
{
    return KeyedArchive::archiveColor(ColorSpace::CalibratedRGB, 1, 0, 0);
}
QByteArray blueColor()
{
    return KeyedArchive::archiveColor(ColorSpace::CalibratedRGB, 0, 0, 1);
}
QByteArray grayColor()
{
    return KeyedArchive::archiveColor(ColorSpace::CalibratedWhite, 0.5, 0.5, 0.5);
}

// The presets fill this by position, so a field added or moved here must be added or moved in each
// of their brace lists. Many neighbours share a type, and a swap among them would still compile.
struct DefaultSet
{
    QString text;
    double fontSize;
    qlonglong position;
    qlonglong offsetH;
    qlonglong offsetV;
    double rotation;
    double transparency;
    bool addShadow;
    qlonglong shadowH;
    qlonglong shadowV;
    qlonglong shadowBlur;
    bool fillText;
    bool drawEdge;
    QString imagePath;
};

TemplateValues fromSet(const DefaultSet &set)
{
    TemplateValues v;
    v.text = set.text;
    v.textFont = systemFontArchive(set.fontSize);
    v.textColor = redColor();
    v.location = set.position;
    v.offsetH = set.offsetH;
    v.offsetV = set.offsetV;
    v.rotation = set.rotation;
    v.transparency = set.transparency;
    v.addShadow = set.addShadow;
    v.shadowH = set.shadowH;
    v.shadowV = set.shadowV;
    v.shadowBlur = set.shadowBlur;
    v.shadowColor = grayColor();
    v.fillText = set.fillText;
    v.drawEdge = set.drawEdge;
    v.edgeColor = blueColor();
    // The explicit types here and below decide what kind of number each value holds: whole numbers
    // for sizes and offsets, a real one for the transparency.
    v.edgeThickness = qlonglong(1);
    v.coverPage = false;
    v.picturePath = set.imagePath;
    v.pictureLocation = qlonglong(12);
    v.pictureOffsetH = qlonglong(0);
    v.pictureOffsetV = qlonglong(0);
    v.pictureRotation = qlonglong(0);
    v.pictureTransparency = 1.0;
    // 0 by 0 stands for no picture; demo2Values replaces it after the call.
    v.pictureWidth = qlonglong(0);
    v.pictureHeight = qlonglong(0);
    return v;
}

} // namespace

QString recordPath(const QString &templatesFolder, const QString &name)
{
    // Both places are filled in one pass, so a "%2" in the folder's name is left alone.
    return QStringLiteral("%1/%2_conf.plist").arg(templatesFolder, name);
}

QString templateName(const QString &recordPath)
{
    QString name = QFileInfo(recordPath).fileName();
    // Cuts 11 characters without looking at them, so the path must be one recordPath could have
    // made: "Draft_conf.plist" gives "Draft", while a file name of 11 characters or fewer gives an
    // empty name.
    name.chop(QStringLiteral("_conf.plist").size());
    return name;
}

Done write(const QString &templatesFolder, const QString &name, const TemplateValues &values)
{
    Done written =
        PropertyList::writeAtomically(recordPath(templatesFolder, name), QVariant::fromValue(values.toDictionary()));
    if (!written)
        Log::write(QStringLiteral("ERROR: Writing ConfDict file failed..."));
    return written;
}

TemplateValues newTemplateValues()
{
    // In the order of DefaultSet: size 35 at code 12, the centre, with no offsets, turned by 30
    // degrees, a shadow at 3 and -3 with blur 2, and the letters outlined but not filled.
    return fromSet({QStringLiteral("Corvane"), 35, 12, 0, 0, 30.0, 1.0, true, 3, -3, 2, false, true, QString()});
}

TemplateValues demo1Values()
{
    return fromSet(
        {QStringLiteral("www.brindle.example"), 30, 12, 0, 0, 30.0, 0.8, true, 3, 1, 0, true, false, QString()});
}

TemplateValues demo2Values()
{
    const QString picture = ResourcePaths::resource(QStringLiteral("watermark.png"));
    // Code 16 is the bottom right, so offsets of -10 and 10 move the text 10 left and 10 up, in
    // from the corner.
    TemplateValues v =
        fromSet({QStringLiteral("Brindle"), 20, 16, -10, 10, 0.0, 1.0, false, 0, 0, 0, true, false, picture});
    const QSize size = ImageLoader::pixelSize(picture);
    // An invalid QSize is -1 by -1, so without this test a picture that cannot be measured would
    // be stored with negative sides.
    v.pictureWidth = qlonglong(size.isValid() ? size.width() : 0);
    v.pictureHeight = qlonglong(size.isValid() ? size.height() : 0);
    return v;
}

TemplateValues upgradeRecords(const QString &templatesFolder, const QStringList &names, TemplateValues values)
{
    for (const QString &name : names) {
        const QString path = recordPath(templatesFolder, name);
        if (!DataPaths::exists(path)) {
            Log::write(QStringLiteral("%1 don't exist, update from v1.6.1 to v1.6.2 failed.").arg(path));
            // Records upgraded earlier in the loop stay upgraded; the names after this one are not
            // visited.
            return values;
        }
        PlistDictionary record = PropertyList::readDictionary(path);
        values.picturePath = record.value(TemplateKeys::picturePathKey);
        values.pictureWidth = record.value(TemplateKeys::pictureWidthKey);
        // The width key alone marks a record as upgraded, so running this again does not rewrite
        // it.
        if (record.contains(TemplateKeys::pictureWidthKey))
            continue;

        const QString imagePath = ValueConversion::stringValue(values.picturePath);
        // Stays 0 by 0 when the path is empty, the file is gone or its size cannot be read. That
        // size is written as well, so the next run takes the record as done and does not measure
        // the picture again.
        QSize size(0, 0);
        if (!imagePath.isEmpty() && DataPaths::exists(imagePath)) {
            const QSize pictureSize = ImageLoader::pixelSize(imagePath);
            if (pictureSize.isValid())
                size = pictureSize;
        }
        values.pictureWidth = qlonglong(size.width());
        values.pictureHeight = qlonglong(size.height());
        record.insert(TemplateKeys::pictureWidthKey, values.pictureWidth);
        record.insert(TemplateKeys::pictureHeightKey, values.pictureHeight);
        // A failed write is only logged: the loop goes on, and values keeps the size just worked
        // out.
        if (const Done written = PropertyList::writeAtomically(path, QVariant::fromValue(record)); !written)
            Log::write(QStringLiteral("ERROR: update of %1 failed: %2.").arg(path, written.reason()));
    }
    return values;
}

} // namespace TemplateRecord
