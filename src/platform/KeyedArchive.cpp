/*
 * Converts fonts and colours to and from binary keyed archives by building and walking libplist
 * node trees. Writing fills an object table by hand, "$null" first, then the font or colour, then
 * what it refers to, and envelope wraps and serialises the table. Reading goes through
 * ArchiveReader, which parses the bytes once, owns the tree and follows references in it. Its
 * error must be checked before its root object is used, and the nodes it hands out are valid only
 * while the reader lives. Problems in the input come back as a Failure with a reason.
 */
#include "platform/KeyedArchive.h"

#include "platform/PlistHandle.h"
#include "platform/PropertyList.h"

#include <QList>
#include <QStringList>
#include <cstdlib>
#include <limits>

namespace KeyedArchive {
namespace {

// Written as "$version" by envelope; ArchiveReader does not look at it.
constexpr uint64_t archiverVersion = 100000;

// ---- writing -------------------------------------------------------------

plist_t classDescription(const char *className)
{
    // The class chain runs from the class itself up to NSObject. The reader compares "$classname"
    // only. The caller owns the returned node until it is appended to an object table.
    plist_t description = plist_new_dict();
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(className));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(description, "$classes", classes);
    plist_dict_set_item(description, "$classname", plist_new_string(className));
    return description;
}

// Wraps the archive's object table into the NSKeyedArchiver envelope, root
// object at index 1, and answers it as a binary property list.
QByteArray envelope(plist_t objects)
{
    PlistHandle root(plist_new_dict());
    plist_dict_set_item(root.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    // The root takes over the table here and frees it with itself, so callers must not free
    // objects afterwards.
    plist_dict_set_item(root.get(), "$objects", objects);
    plist_t top = plist_new_dict();
    // Index 0 belongs to "$null", so both archive functions have to append their main object
    // second for this reference to find it.
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root.get(), "$top", top);
    plist_dict_set_item(root.get(), "$version", plist_new_uint(archiverVersion));

    char *buffer = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &buffer, &length);
    // The buffer is libplist's allocation. QByteArray copies it, which is why it can be freed at
    // once.
    QByteArray bytes(buffer, static_cast<qsizetype>(length));
    std::free(buffer);
    return bytes;
}

QByteArray componentText(std::initializer_list<double> components)
{
    // Numbers are written with a decimal point whatever the user's locale, with up to nine
    // significant digits: {1, 0.5} becomes "1 0.5" and the NUL, six bytes in all.
    QStringList parts;
    for (double component : components)
        parts.append(QString::number(component, 'g', 9));
    // The platform writes the component string with its terminating NUL.
    QByteArray text = parts.join(QLatin1Char(' ')).toLatin1();
    text.append('\0');
    return text;
}

// ---- reading -------------------------------------------------------------

class ArchiveReader
{
public:
    // Every early return leaves m_error set and m_rootObject null. An empty m_error therefore
    // means that a root object was found.
    explicit ArchiveReader(const QByteArray &bytes)
    {
        // plist_from_memory takes a 32-bit length; without the upper bound the cast below would
        // cut the size of larger input.
        if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
            m_error = QStringLiteral("empty archive");
            return;
        }
        // This has to come before plist_from_memory, because libplist already recurses through the
        // nesting while it parses.
        if (!PropertyList::withinNestingLimit(bytes)) {
            m_error = QStringLiteral("archive nested too deeply");
            return;
        }
        plist_t root = nullptr;
        plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
        // The tree is owned from here on, also on the early returns below.
        m_root.reset(root);
        if (!root || plist_get_node_type(root) != PLIST_DICT) {
            m_error = QStringLiteral("not a property list archive");
            return;
        }
        m_objects = plist_dict_get_item(root, "$objects");
        plist_t top = plist_dict_get_item(root, "$top");
        if (!m_objects || plist_get_node_type(m_objects) != PLIST_ARRAY || !top
            || plist_get_node_type(top) != PLIST_DICT) {
            m_error = QStringLiteral("not a keyed archive ($objects or $top missing)");
            return;
        }
        plist_t rootRef = plist_dict_get_item(top, "root");
        // resolve reads m_objects, so the root can be looked up only after the table has been
        // checked. A "root" that is missing, nil or outside the table gives null here.
        m_rootObject = resolve(rootRef);
        if (!m_rootObject)
            m_error = QStringLiteral("keyed archive has no root object");
    }

    const QString &error() const { return m_error; }
    plist_t rootObject() const { return m_rootObject; }

    // Follows a UID reference into the object table; other nodes answer themselves.
    plist_t resolve(plist_t node) const
    {
        // Null passes through, so lookups can be chained without a test at each step; a missing
        // key ends as an empty string or as nullopt in the readers below.
        if (!node)
            return nullptr;
        uint64_t index = 0;
        if (plist_get_node_type(node) == PLIST_UID) {
            plist_get_uid_val(node, &index);
        } else if (plist_t xmlUid = xmlReference(node)) {
            // Keyed archives saved as XML spell a reference {"CF$UID": n}.
            plist_get_uint_val(xmlUid, &index);
        } else {
            return node;
        }
        // A table of four objects accepts indexes 0 to 3. Comparing the full 64-bit value first
        // also keeps the cast below from wrapping a huge index into the table.
        if (index >= plist_array_get_size(m_objects))
            return nullptr;
        plist_t object = plist_array_get_item(m_objects, static_cast<uint32_t>(index));
        // Nil is a reference to the "$null" the archiver puts first; the
        // same text elsewhere is a string like any other (a font may be
        // called that).
        if (index == 0 && plist_get_node_type(object) == PLIST_STRING
            && PropertyList::nodeText(object) == QLatin1String("$null"))
            return nullptr;
        // One reference is followed, not a chain: a table entry that is itself a UID is returned
        // as it is, so references in a circle cannot loop here.
        return object;
    }

    static plist_t xmlReference(plist_t node)
    {
        // Exactly one entry is required, so a dictionary that holds CF$UID beside other keys stays
        // an ordinary dictionary.
        if (plist_get_node_type(node) != PLIST_DICT || plist_dict_get_size(node) != 1)
            return nullptr;
        plist_t value = plist_dict_get_item(node, "CF$UID");
        return value && plist_get_node_type(value) == PLIST_UINT ? value : nullptr;
    }

    plist_t member(plist_t object, const char *key) const
    {
        if (!object || plist_get_node_type(object) != PLIST_DICT)
            return nullptr;
        return resolve(plist_dict_get_item(object, key));
    }

    QString className(plist_t object) const
    {
        // Takes two steps, from the object to its class description and from there to the name. A
        // break at either step gives an empty string, which the callers let pass as an unnamed
        // class.
        plist_t description = member(object, "$class");
        return string(member(description, "$classname"));
    }

    // A string member, stored plainly or as an archived NSString object.
    QString string(plist_t node) const
    {
        if (!node)
            return {};
        if (plist_get_node_type(node) == PLIST_DICT)
            return string(member(node, "NS.string"));
        return PropertyList::nodeText(node);
    }

    std::optional<double> number(plist_t node) const
    {
        if (!node)
            return std::nullopt;
        switch (plist_get_node_type(node)) {
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return value;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // The detour through int64_t brings negative numbers back from their two's complement
            // form: 0xFFFFFFFFFFFFFFFF becomes -1, not about 1.8e19.
            return static_cast<double>(static_cast<int64_t>(value));
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return value ? 1.0 : 0.0;
        }
        default: return std::nullopt;
        }
    }

    // A whole number: integers as stored, reals toward zero. Nothing for a
    // real without a whole value in range (NaN, infinities, 1e300), which
    // no conversion could carry.
    std::optional<qint64> integer(plist_t node) const
    {
        // Integers do not go through number(), since a double holds only 53 significant bits:
        // 9007199254740993 would come back as 9007199254740992.
        if (node && plist_get_node_type(node) == PLIST_UINT) {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return static_cast<qint64>(value);
        }
        // The range test below asks for "not inside" rather than "outside", because NaN fails
        // every comparison and would slip through the latter.
        const std::optional<double> value = number(node);
        // 2^63 is exact as a double; every double below it converts.
        if (!value || !(*value > -9223372036854775808.0 && *value < 9223372036854775808.0))
            return std::nullopt;
        return static_cast<qint64>(*value);
    }

    // Components stored as text ("1 0 0" with or without a trailing NUL).
    std::optional<QList<double>> components(plist_t node) const
    {
        if (!node)
            return std::nullopt;
        QByteArray text;
        if (plist_get_node_type(node) == PLIST_DATA) {
            char *data = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &data, &length);
            // plist_get_data_val hands out an allocated copy, so it is copied once more into the
            // QByteArray and then freed.
            text = QByteArray(data, static_cast<qsizetype>(length));
            std::free(data);
        } else if (plist_get_node_type(node) == PLIST_STRING) {
            text = string(node).toLatin1();
        } else {
            return std::nullopt;
        }
        const qsizetype nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        QList<double> values;
        // simplified() turns any run of whitespace into one space. Blank text yields an empty list
        // rather than nullopt, and it is left to the caller's minimum count to refuse it.
        for (const QByteArray &part : text.simplified().split(' ')) {
            if (part.isEmpty())
                continue;
            bool ok = false;
            const double value = part.toDouble(&ok);
            // One unreadable part refuses the whole list. Skipping it would shift the later values
            // into the wrong channels: "1 x 0" would put 0 into green.
            if (!ok)
                return std::nullopt;
            values.append(value);
        }
        return values;
    }

private:
    PlistHandle m_root;
    // Borrowed from m_root, like m_rootObject; neither is freed on its own.
    plist_t m_objects = nullptr;
    plist_t m_rootObject = nullptr;
    QString m_error;
};

double clampUnit(double value)
{
    // Out-of-range components are pulled to the nearer end instead of being refused: 1.2 becomes 1
    // and -0.1 becomes 0.
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

Failure undecodable(const QString &reason)
{
    return Failure{Failure::Kind::Unreadable, reason};
}

Color fromWhite(const QList<double> &c, ColorSpace space)
{
    Color color;
    // One level fills all three channels: {0.5, 0.8} gives red, green and blue 0.5 with alpha 0.8.
    color.red = color.green = color.blue = clampUnit(c.value(0));
    color.alpha = c.size() > 1 ? clampUnit(c.at(1)) : 1.0;
    color.space = space;
    return color;
}

Color fromRgb(const QList<double> &c, ColorSpace space)
{
    Color color;
    // value() answers 0 for a missing index, but the callers make sure of three components first.
    // Only the fourth, the alpha, is optional.
    color.red = clampUnit(c.value(0));
    color.green = clampUnit(c.value(1));
    color.blue = clampUnit(c.value(2));
    color.alpha = c.size() > 3 ? clampUnit(c.at(3)) : 1.0;
    color.space = space;
    return color;
}

Color fromCmyk(const QList<double> &c, ColorSpace space)
{
    // A plain calculation without a colour profile: each ink and the black take their share of the
    // light in turn. Cyan 0.2 with black 0.5 gives red 0.8 * 0.5 = 0.4.
    const double k = clampUnit(c.value(3));
    Color color;
    color.red = (1 - clampUnit(c.value(0))) * (1 - k);
    color.green = (1 - clampUnit(c.value(1))) * (1 - k);
    color.blue = (1 - clampUnit(c.value(2))) * (1 - k);
    color.alpha = c.size() > 4 ? clampUnit(c.at(4)) : 1.0;
    color.space = space;
    return color;
}

// Tries the form that NSColorSpace names first. If the number is unknown, or its key is missing,
// malformed or too short, control leaves the switch and the component form gets its turn. depth is
// 0 for the archive's root and grows by one with each catalog colour.
Result<Color> decodeColor(const ArchiveReader &reader, plist_t object, int depth)
{
    if (!object || plist_get_node_type(object) != PLIST_DICT)
        return undecodable(QStringLiteral("colour object missing"));
    // An object without a class name is let through and judged by its colour keys alone; a
    // different name is refused.
    const QString name = reader.className(object);
    if (!name.isEmpty() && name != QLatin1String("NSColor"))
        return undecodable(QStringLiteral("archive holds a %1, not an NSColor").arg(name));

    // 0 stands for a missing number, which works because no ColorSpace has that value.
    const qint64 space = reader.integer(reader.member(object, "NSColorSpace")).value_or(0);
    // The minimum leaves out the alpha. Longer lists pass, and the from... functions pick up the
    // extra value as alpha.
    const auto need = [&](const char *key, int minimum) -> std::optional<QList<double>> {
        auto values = reader.components(reader.member(object, key));
        if (!values || values->size() < minimum)
            return std::nullopt;
        return values;
    };

    switch (space) {
    case 1:
    case 2:
        if (auto c = need("NSRGB", 3))
            return fromRgb(*c, space == 1 ? ColorSpace::CalibratedRGB : ColorSpace::DeviceRGB);
        break;
    case 3:
    case 4:
        if (auto c = need("NSWhite", 1))
            return fromWhite(*c, space == 3 ? ColorSpace::CalibratedWhite : ColorSpace::DeviceWhite);
        break;
    case 5:
        if (auto c = need("NSCMYK", 4))
            return fromCmyk(*c, ColorSpace::DeviceCMYK);
        break;
    case 6: {
        // A catalog colour carries the colour it stands for as a fallback.
        if (depth > 8)
            return undecodable(QStringLiteral("catalog colours nested too deeply"));
        // The fallback may be a catalog colour again. Depths 0 to 8 are followed and depth 9 is
        // refused, which also ends the recursion when a colour names itself as its fallback.
        Result<Color> fallback = decodeColor(reader, reader.member(object, "NSColor"), depth + 1);
        if (!fallback)
            return undecodable(QStringLiteral("catalog colour without a usable fallback colour"));
        // Only the label changes. The components stay as converted from the fallback, whose own
        // space is not kept.
        fallback->space = ColorSpace::Catalog;
        return fallback;
    }
    default: break;
    }

    // The component form: NSComponents interpreted by the colour model of its
    // NSCustomColorSpace (0 grey, 1 RGB, 2 CMYK), or by the component count.
    if (auto c = need("NSComponents", 1)) {
        plist_t custom = reader.member(object, "NSCustomColorSpace");
        // -1 marks a missing model. A null custom needs no test, since member answers null for it
        // and integer then gives nothing.
        qint64 colorModel = reader.integer(reader.member(custom, "NSModel")).value_or(-1);
        // Without a model, one or two values count as grey and five as CMYK with alpha. The rest
        // is taken as RGB, so four values mean RGB with alpha, not CMYK without it.
        if (colorModel < 0)
            colorModel = c->size() <= 2 ? 0 : (c->size() == 5 ? 2 : 1);
        switch (colorModel) {
        case 0: return fromWhite(*c, ColorSpace::Components);
        case 1:
            if (c->size() >= 3)
                return fromRgb(*c, ColorSpace::Components);
            break;
        case 2:
            if (c->size() >= 4)
                return fromCmyk(*c, ColorSpace::Components);
            break;
        default: break;
        }
        // Reached by an unknown model and also by a known one with too few values, such as model 2
        // with three.
        return undecodable(QStringLiteral("unsupported colour model in NSComponents"));
    }
    // A stored 0 and a missing number look the same here and share this message.
    if (space == 0)
        return undecodable(QStringLiteral("NSColor without a colour space"));
    return undecodable(QStringLiteral("unsupported or damaged NSColor (colour space %1)").arg(space));
}

} // namespace

QString colorSpaceName(ColorSpace space)
{
    // There is no default case, so compilers can warn when a new enumerator has no name. The
    // return after the switch serves values outside the enum.
    switch (space) {
    case ColorSpace::CalibratedRGB: return QStringLiteral("calibrated RGB");
    case ColorSpace::DeviceRGB: return QStringLiteral("device RGB");
    case ColorSpace::CalibratedWhite: return QStringLiteral("calibrated white");
    case ColorSpace::DeviceWhite: return QStringLiteral("device white");
    case ColorSpace::DeviceCMYK: return QStringLiteral("device CMYK");
    case ColorSpace::Catalog: return QStringLiteral("catalog");
    case ColorSpace::Components: return QStringLiteral("components");
    }
    return {};
}

QByteArray archiveFont(const Font &font)
{
    // The table is 0 "$null", 1 the font, 2 its name, 3 its class. The UIDs 2 and 3 below are
    // written as fixed numbers, so the appends must keep this order.
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, "NSName", plist_new_uid(2));
    plist_dict_set_item(object, "NSSize", plist_new_real(font.pointSize));
    // A negative flags value is stored as its two's complement bits, and ArchiveReader::integer
    // casts them back.
    plist_dict_set_item(object, "NSfFlags", plist_new_uint(static_cast<uint64_t>(font.flags)));
    plist_dict_set_item(object, "$class", plist_new_uid(3));
    plist_array_append_item(objects, object);
    plist_array_append_item(objects, plist_new_string(font.postScriptName.toUtf8().constData()));
    plist_array_append_item(objects, classDescription("NSFont"));
    return envelope(objects);
}

QByteArray archiveColor(ColorSpace space, double red, double green, double blue, double alpha)
{
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t object = plist_new_dict();
    const bool white = space == ColorSpace::CalibratedWhite || space == ColorSpace::DeviceWhite;
    // An alpha of 1 or more is left out; reading supplies 1 for the missing component, so the
    // colour comes back opaque.
    const bool opaque = alpha >= 1.0;
    QByteArray components;
    if (white)
        components = opaque ? componentText({red}) : componentText({red, alpha});
    else
        components = opaque ? componentText({red, green, blue}) : componentText({red, green, blue, alpha});
    // The components are RGB values by now, so a space such as DeviceCMYK would make the reader
    // look for a key that is not there. Those spaces are stored as calibrated RGB.
    if (!white && space != ColorSpace::DeviceRGB)
        space = ColorSpace::CalibratedRGB;
    // The enumerator values are the numbers in the file; renumbering ColorSpace would change the
    // format.
    plist_dict_set_item(object, "NSColorSpace", plist_new_uint(static_cast<uint64_t>(space)));
    plist_dict_set_item(object, white ? "NSWhite" : "NSRGB",
                        plist_new_data(components.constData(), static_cast<uint64_t>(components.size())));
    // The class description is appended third, at index 2, because the components sit inside the
    // colour object and take no table entry.
    plist_dict_set_item(object, "$class", plist_new_uid(2));
    plist_array_append_item(objects, object);
    plist_array_append_item(objects, classDescription("NSColor"));
    return envelope(objects);
}

Result<Font> unarchiveFont(const QByteArray &archive)
{
    const ArchiveReader reader(archive);
    if (!reader.error().isEmpty())
        return undecodable(reader.error());
    // Points into the reader's tree, so reader has to stay in scope until the last member is read.
    plist_t object = reader.rootObject();
    const QString name = reader.className(object);
    if (!name.isEmpty() && name != QLatin1String("NSFont"))
        return undecodable(QStringLiteral("archive holds a %1, not an NSFont").arg(name));
    Font font;
    font.postScriptName = reader.string(reader.member(object, "NSName"));
    if (font.postScriptName.isEmpty())
        return undecodable(QStringLiteral("NSFont without a name"));
    // Name and size are required, while missing or unusable flags leave the default of Font in
    // place.
    const std::optional<double> size = reader.number(reader.member(object, "NSSize"));
    if (!size)
        return undecodable(QStringLiteral("NSFont without a size"));
    font.pointSize = *size;
    if (const std::optional<qint64> flags = reader.integer(reader.member(object, "NSfFlags")))
        font.flags = *flags;
    return font;
}

Result<Color> unarchiveColor(const QByteArray &archive)
{
    const ArchiveReader reader(archive);
    if (!reader.error().isEmpty())
        return undecodable(reader.error());
    // The result holds plain values, so nothing refers to the tree once the reader is destroyed.
    return decodeColor(reader, reader.rootObject(), 0);
}

} // namespace KeyedArchive
