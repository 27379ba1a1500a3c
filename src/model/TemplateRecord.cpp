#include "model/TemplateRecord.h"

#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "platform/ImageLoader.h"
#include "platform/KeyedArchive.h"
#include "platform/ResourcePaths.h"
#include "util/GlobalFuncs.h"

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
    v.strTextDicVal = set.text;
    v.dataFontDicVal = systemFontArchive(set.fontSize);
    v.dataColorDicVal = redColor();
    v.nLocationDicVal = set.position;
    v.nOffsetHDicVal = set.offsetH;
    v.nOffsetVDicVal = set.offsetV;
    v.dRotationDicVal = set.rotation;
    v.dTransparencyDicVal = set.transparency;
    v.bAddShadowDicVal = set.addShadow;
    v.nShadowHDicVal = set.shadowH;
    v.nShadowVDicVal = set.shadowV;
    v.nShadowBRDicVal = set.shadowBlur;
    v.dataShadowColorDicVal = grayColor();
    v.bFillTextDicVal = set.fillText;
    v.bDrawEdge = set.drawEdge;
    v.dataEdgeColorDicVal = blueColor();
    v.nEdgeLineThickness = qlonglong(1);
    v.bCoverImage = false;
    v.strImgPathDicVal = set.imagePath;
    v.nImgLocationDicVal = qlonglong(12);
    v.nImgLocationHDicVal = qlonglong(0);
    v.nImgLocationVDicVal = qlonglong(0);
    v.nImgRotationDicVal = qlonglong(0);
    v.dImgTransparencyDicVal = 1.0;
    v.nImgNewWidthDicVal = qlonglong(0);
    v.nImgNewHeightDicVal = qlonglong(0);
    return v;
}

} // namespace

QString recordPath(const QString &templatesFolder, const QString &name)
{
    return QStringLiteral("%1/%2_conf.plist").arg(templatesFolder, name);
}

Done genConfPlistFile(const QString &templatesFolder, const QString &name, const TemplateValues &values)
{
    Done written =
        PropertyList::writeAtomically(recordPath(templatesFolder, name), QVariant::fromValue(values.toDictionary()));
    if (!written)
        GlobalFuncs::writeLog(QStringLiteral("ERROR: Writing ConfDict file failed..."));
    return written;
}

TemplateValues newTemplateValues()
{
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
    TemplateValues v =
        fromSet({QStringLiteral("Brindle"), 20, 16, -10, 10, 0.0, 1.0, false, 0, 0, 0, true, false, picture});
    const QSize size = ImageLoader::pixelSize(picture);
    v.nImgNewWidthDicVal = qlonglong(size.isValid() ? size.width() : 0);
    v.nImgNewHeightDicVal = qlonglong(size.isValid() ? size.height() : 0);
    return v;
}

TemplateValues updateLayerConfigForV233(const QString &templatesFolder, const QStringList &names, TemplateValues values)
{
    for (const QString &name : names) {
        const QString path = recordPath(templatesFolder, name);
        if (!GlobalFuncs::fileExist(path)) {
            GlobalFuncs::writeLog(QStringLiteral("%1 don't exist, update from v1.6.1 to v1.6.2 failed.").arg(path));
            return values;
        }
        PlistDictionary record = PropertyList::readDictionary(path);
        values.strImgPathDicVal = record.value(TemplateKeys::imgPathDicKey);
        values.nImgNewWidthDicVal = record.value(TemplateKeys::imgNewWidthDicKey);
        if (record.contains(TemplateKeys::imgNewWidthDicKey))
            continue;

        const QString imagePath = ValueConversion::stringValue(values.strImgPathDicVal);
        QSize size(0, 0);
        if (!imagePath.isEmpty() && GlobalFuncs::fileExist(imagePath)) {
            const QSize pictureSize = ImageLoader::pixelSize(imagePath);
            if (pictureSize.isValid())
                size = pictureSize;
        }
        values.nImgNewWidthDicVal = qlonglong(size.width());
        values.nImgNewHeightDicVal = qlonglong(size.height());
        record.insert(TemplateKeys::imgNewWidthDicKey, values.nImgNewWidthDicVal);
        record.insert(TemplateKeys::imgNewHeightDicKey, values.nImgNewHeightDicVal);
        if (const Done written = PropertyList::writeAtomically(path, QVariant::fromValue(record)); !written)
            GlobalFuncs::writeLog(QStringLiteral("ERROR: update of %1 failed: %2.").arg(path, written.reason()));
    }
    return values;
}

} // namespace TemplateRecord
