/*
 * Turns the result of each file into the bytes to print, and keeps count of them by status.
 * lines() counts first and then chooses between a JSON object and plain text; summary() reads the
 * counts, so it belongs after the last file. Plain text is in the locale's encoding, JSON in
 * UTF-8.
 */
#include "cli/FileReport.h"

#include "cli/CommandLine.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QByteArray jsonLine(const FileResult &result)
{
    // Indexed by FileResult::Status, so the names must keep the order of that enum.
    static const char *const statusNames[] = {"ok", "skipped", "failed"};
    const QJsonObject object{{QStringLiteral("source"), textOrNull(result.source)},
                             {QStringLiteral("output"), textOrNull(result.output)},
                             {QStringLiteral("status"), QLatin1String(statusNames[result.status])},
                             {QStringLiteral("reason"), textOrNull(result.reason)},
                             {QStringLiteral("pages"), result.pages}};
    // Compact JSON has no line breaks of its own and escapes those in strings, so one line is one
    // file.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QString textLine(const FileResult &result)
{
    switch (result.status) {
    case FileResult::Ok: {
        QString line = QStringLiteral("ok %1 -> %2").arg(result.source, result.output);
        if (verbosity() == Verbosity::Verbose)
            line += QStringLiteral(" (%1 pages)").arg(result.pages);
        return line;
    }
    case FileResult::Skipped: return QStringLiteral("skipped %1: %2").arg(result.source, result.reason);
    case FileResult::Failed:
        // A failure of the whole job has no source to name.
        return result.source.isEmpty() ? QStringLiteral("failed: %1").arg(result.reason)
                                       : QStringLiteral("failed %1: %2").arg(result.source, result.reason);
    }
    return {};
}

} // namespace

FileReport::FileReport(bool json)
    : m_json(json)
{}

QByteArray FileReport::lines(const FileResult &result)
{
    // The conditional picks the counter itself, which is then raised. It comes before the quiet
    // check, so files that print nothing are counted too.
    ++(result.status == FileResult::Ok ? m_written : result.status == FileResult::Skipped ? m_skipped : m_failed);
    if (verbosity() == Verbosity::Quiet && result.status != FileResult::Failed)
        return {};
    if (m_json)
        return jsonLine(result);
    QString text;
    // A line for each of a file's warnings.
    if (result.status == FileResult::Ok && !result.reason.isEmpty())
        for (const QString &warning : result.reason.split(QLatin1Char('\n')))
            text += QStringLiteral("warning %1: %2\n").arg(result.source, warning);
    return (text + textLine(result) + QLatin1Char('\n')).toLocal8Bit();
}

QByteArray FileReport::summary() const
{
    // JSON output gets no count even when verbose, so that it stays one object a line.
    if (verbosity() != Verbosity::Verbose || m_json)
        return {};
    return QStringLiteral("%1 written, %2 skipped, %3 failed\n")
        .arg(m_written)
        .arg(m_skipped)
        .arg(m_failed)
        .toLocal8Bit();
}
