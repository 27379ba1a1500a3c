// A template record as it may arrive from another machine: a property list,
// XML or binary, whose font and colours are keyed archives.
#include "FuzzEnvironment.h"
#include "model/DecodedTemplate.h"
#include "model/TemplateValues.h"
#include "model/TextPlaceholders.h"
#include "model/ValueConversion.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "stamp/document/StampGeneration.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool sameNumber(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // Components are written with nine significant digits.
    return a == b || std::abs(a - b) <= 1e-8 * std::max(1.0, std::abs(a));
}

bool inUnit(double value)
{
    return value >= 0 && value <= 1;
}

void checkFont(const QVariant &value)
{
    const auto font = KeyedArchive::unarchiveFont(value.toByteArray());
    if (!font) {
        FUZZ_CHECK(!font.reason().isEmpty());
        return;
    }
    FUZZ_CHECK(!font->postScriptName.isEmpty());
    // What we write of a font we read must read back the same.
    const auto again = KeyedArchive::unarchiveFont(KeyedArchive::archiveFont(*font));
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->postScriptName == font->postScriptName);
    FUZZ_CHECK(sameNumber(again->pointSize, font->pointSize));
    FUZZ_CHECK(again->flags == font->flags);
}

void checkColor(const QVariant &value)
{
    const auto color = KeyedArchive::unarchiveColor(value.toByteArray());
    if (!color) {
        FUZZ_CHECK(!color.reason().isEmpty());
        return;
    }
    FUZZ_CHECK(inUnit(color->red) && inUnit(color->green) && inUnit(color->blue) && inUnit(color->alpha));
    const auto again = KeyedArchive::unarchiveColor(KeyedArchive::archiveColor(
        KeyedArchive::ColorSpace::DeviceRGB, color->red, color->green, color->blue, color->alpha));
    FUZZ_CHECK(again);
    FUZZ_CHECK(sameNumber(again->red, color->red) && sameNumber(again->green, color->green)
               && sameNumber(again->blue, color->blue) && sameNumber(again->alpha, color->alpha));
}

// The values written back, as the editor saves them, read back with the
// same keys in the same order.
void checkWritten(const TemplateValues &values)
{
    const PlistDictionary written = values.toDictionary();
    QStringList present;
    for (const auto &[key, value] : written.entries())
        if (!value.isNull())
            present.append(key);
    for (PropertyList::Format format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const QVariant reread = PropertyList::fromData(PropertyList::toData(QVariant::fromValue(written), format));
        FUZZ_CHECK(reread.metaType() == QMetaType::fromType<PlistDictionary>());
        FUZZ_CHECK(reread.value<PlistDictionary>().keys() == present);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariant root =
        PropertyList::fromData(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (root.metaType() != QMetaType::fromType<PlistDictionary>())
        return 0;
    TemplateValues values = TemplateValues::fromDictionary(root.value<PlistDictionary>());

    checkFont(values.textFont);
    for (const QVariant *color : {&values.textColor, &values.shadowColor, &values.edgeColor})
        checkColor(*color);
    checkWritten(values);

    // As a record is loaded: placeholders expanded, then every value typed.
    if (!values.text.isNull())
        values.text = TextPlaceholders::withDates(ValueConversion::stringValue(values.text));
    const DecodedTemplate decoded(values);
    (void)StampGeneration::textOriginInStamp(decoded);

    // Qt's font caches are trimmed by timers.
    static unsigned runs = 0;
    if (++runs % 256 == 0)
        QCoreApplication::processEvents();
    return 0;
}
