/*
 * Takes the published version out of an XML document and compares it, number by number, with the
 * running one. publishedVersion() answers an Unreadable failure at the first step that does not
 * hold. compare() splits both texts with versionParts() and accepts any text, since a part without
 * leading digits counts as 0.
 */
#include "util/VersionCheck.h"

#include <QCoreApplication>

#include <pugixml.hpp>

#include <algorithm>
#include <limits>

namespace VersionCheck {
namespace {

Failure failed(const char *reason)
{
    return Failure{Failure::Kind::Unreadable, QCoreApplication::translate("VersionCheck", reason)};
}

// Skips blanks, takes one sign, then reads digits up to the first other character: " 12b3" gives
// 12, "-4" gives -4 and "beta" gives 0.
int leadingInteger(QStringView part)
{
    qsizetype at = 0;
    while (at < part.size() && part.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < part.size() && (part.at(at) == QLatin1Char('+') || part.at(at) == QLatin1Char('-'))) {
        negative = part.at(at) == QLatin1Char('-');
        ++at;
    }
    qint64 value = 0;
    // One above the largest int, so that its negation is exactly the smallest. Capping at every
    // digit keeps value * 10 within qint64 however long the number is.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; at < part.size() && part.at(at) >= QLatin1Char('0') && part.at(at) <= QLatin1Char('9'); ++at)
        value = std::min(limit, value * 10 + (part.at(at).unicode() - u'0'));
    const qint64 signedValue = negative ? -value : value;
    return int(std::clamp<qint64>(signedValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Result<QString> publishedVersion(const QByteArray &document)
{
    if (document.isEmpty())
        return failed(QT_TRANSLATE_NOOP("VersionCheck", "The version document is empty."));
    if (document.size() > maxDocumentBytes)
        return failed(QT_TRANSLATE_NOOP("VersionCheck", "The version document is too large."));

    pugi::xml_document xml;
    // Whitespace and CDATA sections are kept: the version is read as written.
    const pugi::xml_parse_result parsed =
        xml.load_buffer(document.constData(), size_t(document.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed)
        return failed(QT_TRANSLATE_NOOP("VersionCheck", "The version document is not well-formed XML."));
    QString version;
    try {
        // Matches only below a root element named data, and takes the first match in document
        // order.
        const pugi::xpath_node found = xml.select_node("./data/availableVersion");
        if (!found)
            return failed(QT_TRANSLATE_NOOP("VersionCheck", "The version document names no version."));
        // The string value joins all text inside the element, CDATA sections and nested elements
        // included.
        const pugi::xpath_query stringValue(".");
        version = QString::fromUtf8(stringValue.evaluate_string(found));
    } catch (const std::exception &) {
        // Out of memory, or an XPath pugixml refuses: no version either way.
        return failed(QT_TRANSLATE_NOOP("VersionCheck", "The version document names no version."));
    }
    // Only the measuring trims; the version is returned with its surrounding whitespace.
    if (version.trimmed().size() > maxVersionLength)
        return failed(QT_TRANSLATE_NOOP("VersionCheck", "The version in the version document is too long."));
    return version;
}

QList<int> versionParts(const QString &version)
{
    QList<int> parts;
    // Empty parts vanish, so "1..2" gives the same list as "1.2".
    for (const QStringView part : QStringView(version).split(QLatin1Char('.'), Qt::SkipEmptyParts))
        parts.append(leadingInteger(part));
    return parts;
}

Outcome compare(const QString &published, const QString &running)
{
    const QList<int> ours = versionParts(running);
    const QList<int> theirs = versionParts(published);
    // The first differing part decides, and a part the running version lacks counts as 0. Only
    // published parts are walked: published 2.1.1 against running 2.1 is NewerAvailable, while
    // published 2.1 against running 2.1.3 is VersionsEqual.
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        const int mine = ours.value(i, 0);
        if (theirs.at(i) != mine)
            return theirs.at(i) > mine ? Outcome::NewerAvailable : Outcome::RunningNewer;
    }
    return Outcome::VersionsEqual;
}

} // namespace VersionCheck
