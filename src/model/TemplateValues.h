#pragma once

#include "platform/PropertyList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

// The keys of a template settings record, in canonical order.
namespace TemplateKeys {

inline const QString textDicKey = QStringLiteral("text");
inline const QString textFontDicKey = QStringLiteral("text font");
inline const QString textColorDicKey = QStringLiteral("text color");
inline const QString locationDicKey = QStringLiteral("position");
inline const QString offsetHDicKey = QStringLiteral("offset horizontal");
inline const QString offsetVDicKey = QStringLiteral("offset vertical");
inline const QString rotationDicKey = QStringLiteral("rotation");
inline const QString transparencyDicKey = QStringLiteral("transparence");
inline const QString addShadowDicKey = QStringLiteral("add shadow");
inline const QString shadowHDicKey = QStringLiteral("shadow horizontal");
inline const QString shadowVDicKey = QStringLiteral("shadow vertical");
inline const QString shadowBRDicKey = QStringLiteral("shadow blur radius");
inline const QString shadowColorDicKey = QStringLiteral("shadow color");
inline const QString fillTextDicKey = QStringLiteral("fill text");
inline const QString drawEdgeDicKey = QStringLiteral("draw edge");
inline const QString edgeColorDicKey = QStringLiteral("edge color");
inline const QString edgeLineThicknessDicKey = QStringLiteral("edge line thickness");
inline const QString coverImageDicKey = QStringLiteral("cover image");
inline const QString imgPathDicKey = QStringLiteral("image path");
inline const QString imgLocationDicKey = QStringLiteral("image location");
inline const QString imgLocationHDicKey = QStringLiteral("image location h offset");
inline const QString imgLocationVDicKey = QStringLiteral("image location v offset");
inline const QString imgRotationDicKey = QStringLiteral("image ratation");
inline const QString imgTransparencyDicKey = QStringLiteral("image transparency");
inline const QString imgNewWidthDicKey = QStringLiteral("image new width");
inline const QString imgNewHeightDicKey = QStringLiteral("image new height");

// m_confDictKeysArray: the 26 keys in canonical order.
const QStringList &confDictKeys();

// Keys beyond the 26. A record without them means what it always meant; new
// templates and the upgrade do not write them, the editor only when the user
// sets them.
// Boolean, default NO: the stamp is drawn before the page's content, which
// then covers it where it is opaque.
inline const QString behindContentDicKey = QStringLiteral("behind page content");
// Integer, default 0: how viewers treat the watermark's layer (LayerUsage).
inline const QString layerUsageDicKey = QStringLiteral("layer usage");

} // namespace TemplateKeys

// The 26 values of one template, each the object exactly as read from a
// record (string, integer, real, boolean or archive data) or as built for
// writing; null where a record lacks the key. Drawing and stamping read them
// decoded once (DecodedTemplate); the window's current set is owned by
// CurrentTemplate. A plain value type: a batch job keeps its own copy.
struct TemplateValues
{
    QVariant strTextDicVal = QString(QLatin1String(""));
    QVariant dataFontDicVal;
    QVariant dataColorDicVal;
    QVariant nLocationDicVal;
    QVariant nOffsetHDicVal;
    QVariant nOffsetVDicVal;
    QVariant dRotationDicVal;
    QVariant dTransparencyDicVal;
    QVariant bAddShadowDicVal;
    QVariant nShadowHDicVal;
    QVariant nShadowVDicVal;
    QVariant nShadowBRDicVal;
    QVariant dataShadowColorDicVal;
    QVariant bFillTextDicVal;
    QVariant bDrawEdge;
    QVariant dataEdgeColorDicVal;
    QVariant nEdgeLineThickness;
    QVariant bCoverImage;
    QVariant strImgPathDicVal = QString(QLatin1String(""));
    QVariant nImgLocationDicVal;
    QVariant nImgLocationHDicVal;
    QVariant nImgLocationVDicVal;
    QVariant nImgRotationDicVal;
    QVariant dImgTransparencyDicVal;
    QVariant nImgNewWidthDicVal;
    QVariant nImgNewHeightDicVal;
    // Null where the record lacks them, which is their default.
    QVariant bBehindContentDicVal;
    QVariant nLayerUsageDicVal;

    struct Field
    {
        const QString *key;
        QVariant TemplateValues::*value;
    };
    // Key and member of every value, in canonical order.
    static const std::array<Field, 26> &fields();
    // Key and member of the values beyond the 26.
    static const std::array<Field, 2> &optionalFields();

    // Every key of the dictionary's canonical set and the optional ones;
    // absent ones become null.
    static TemplateValues fromDictionary(const PlistDictionary &dictionary);
    // The 26 entries in canonical order, and the optional ones that are set.
    PlistDictionary toDictionary() const;

    // Record loading: reads the record and expands the date placeholders of
    // the text, or says why the record cannot be read.
    static Result<TemplateValues> readRecord(const QString &recordPath);
    // The same where a missing or unreadable record counts as empty.
    static TemplateValues loadRecord(const QString &recordPath);
};
