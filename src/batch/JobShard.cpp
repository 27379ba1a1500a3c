/*
 * Parses the "K/N" text of a split job and rejects whatever would break the arithmetic in takes()
 * and filesOf().
 */
#include "batch/JobShard.h"

#include <QRegularExpression>

std::optional<JobShard> JobShard::fromText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Nine digits at most, so neither number can overflow an int.
    const JobShard shard{match.captured(1).toInt(), match.captured(2).toInt()};
    if (shard.index < 1 || shard.index > shard.count)
        return std::nullopt;
    return shard;
}
