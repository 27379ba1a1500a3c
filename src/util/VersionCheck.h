#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The parts of the update check that need no network: reading the published
// version out of the version document and comparing it with ours.
namespace VersionCheck {

enum class Outcome {
    NewerAvailable, // the published version is newer: offer the download
    VersionsEqual,
    RunningNewer,
    CheckFailed, // no document, no version in it, or one we refuse to read
};

// The document comes from the network: anything larger is refused unread.
constexpr qsizetype maxDocumentBytes = 64 * 1024;
// A version that long is no version; it would only flood an alert.
constexpr qsizetype maxVersionLength = 64;

// The string value of the first element "./data/availableVersion" selects,
// as written (blanks and line breaks kept). Fails for a document that is
// empty, too large or not well-formed XML, without that element, or whose
// version is longer than maxVersionLength once trimmed.
Result<QString> publishedVersion(const QByteArray &document);

// Split at each ".": every non-empty part is the value of its leading
// decimal digits after optional blanks and a sign ("3b" is 3, "b" is 0),
// clamped to the int range.
QList<int> versionParts(const QString &version);

// Part by part over the published version's parts: the first difference
// decides. A part the running version lacks counts as 0, so 1.6.2.1 is newer
// than 1.6.2; a published version with fewer parts, or none, is equal when
// the parts it has agree.
Outcome compare(const QString &published, const QString &running);

} // namespace VersionCheck
