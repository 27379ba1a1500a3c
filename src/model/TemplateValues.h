#pragma once

#include "platform/PropertyList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

// The keys of a template settings record, in canonical order.
namespace TemplateKeys {

inline const QString textKey = QStringLiteral("text");
inline const QString textFontKey = QStringLiteral("text font");
inline const QString textColorKey = QStringLiteral("text color");
inline const QString locationKey = QStringLiteral("position");
inline const QString offsetHKey = QStringLiteral("offset horizontal");
inline const QString offsetVKey = QStringLiteral("offset vertical");
inline const QString rotationKey = QStringLiteral("rotation");
inline const QString transparencyKey = QStringLiteral("transparence");
inline const QString addShadowKey = QStringLiteral("add shadow");
inline const QString shadowHKey = QStringLiteral("shadow horizontal");
inline const QString shadowVKey = QStringLiteral("shadow vertical");
inline const QString shadowBlurKey = QStringLiteral("shadow blur radius");
inline const QString shadowColorKey = QStringLiteral("shadow color");
inline const QString fillTextKey = QStringLiteral("fill text");
inline const QString drawEdgeKey = QStringLiteral("draw edge");
inline const QString edgeColorKey = QStringLiteral("edge color");
inline const QString edgeThicknessKey = QStringLiteral("edge line thickness");
inline const QString coverPageKey = QStringLiteral("cover image");
inline const QString picturePathKey = QStringLiteral("image path");
inline const QString pictureLocationKey = QStringLiteral("image location");
inline const QString pictureOffsetHKey = QStringLiteral("image location h offset");
inline const QString pictureOffsetVKey = QStringLiteral("image location v offset");
inline const QString pictureRotationKey = QStringLiteral("image ratation");
inline const QString pictureTransparencyKey = QStringLiteral("image transparency");
inline const QString pictureWidthKey = QStringLiteral("image new width");
inline const QString pictureHeightKey = QStringLiteral("image new height");

// The 26 keys in canonical order.
const QStringList &canonicalKeys();

// Keys beyond the 26. A record without them means what it always meant; new
// templates and the upgrade do not write them, the editor only when the user
// sets them.
// Boolean, default NO: the stamp is drawn before the page's content, which
// then covers it where it is opaque.
inline const QString behindContentKey = QStringLiteral("behind page content");
// Integer, default 0: how viewers treat the watermark's layer (LayerUsage).
inline const QString layerUsageKey = QStringLiteral("layer usage");
// Boolean, default NO: the stamp goes into a layer that viewers can hide and
// Brindle can take out again; without it the stamp is drawn into the page.
inline const QString watermarkLayerKey = QStringLiteral("watermark layer");

} // namespace TemplateKeys

// The 26 values of one template, each the object exactly as read from a
// record (string, integer, real, boolean or archive data) or as built for
// writing; null where a record lacks the key. Drawing and stamping read them
// decoded once (DecodedTemplate); the window's current set is owned by
// CurrentTemplate. A plain value type: a batch job keeps its own copy.
struct TemplateValues
{
    QVariant text = QString(QLatin1String(""));
    QVariant textFont;
    QVariant textColor;
    QVariant location;
    QVariant offsetH;
    QVariant offsetV;
    QVariant rotation;
    QVariant transparency;
    QVariant addShadow;
    QVariant shadowH;
    QVariant shadowV;
    QVariant shadowBlur;
    QVariant shadowColor;
    QVariant fillText;
    QVariant drawEdge;
    QVariant edgeColor;
    QVariant edgeThickness;
    QVariant coverPage;
    QVariant picturePath = QString(QLatin1String(""));
    QVariant pictureLocation;
    QVariant pictureOffsetH;
    QVariant pictureOffsetV;
    QVariant pictureRotation;
    QVariant pictureTransparency;
    QVariant pictureWidth;
    QVariant pictureHeight;
    // Null where the record lacks them, which is their default.
    QVariant behindContent;
    QVariant layerUsage;
    QVariant watermarkLayer;

    struct Field
    {
        const QString *key;
        QVariant TemplateValues::*value;
    };
    // Key and member of every value, in canonical order.
    static const std::array<Field, 26> &fields();
    // Key and member of the values beyond the 26.
    static const std::array<Field, 3> &optionalFields();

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
