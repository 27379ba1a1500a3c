#pragma once

#include "batch/BatchJob.h"
#include "cli/SourceFiles.h"

#include <QString>
#include <QStringList>
#include <optional>

// What stamp and unstamp are asked to do; the options override the
// preferences for this run only.
struct StampArguments
{
    enum class Command { Stamp, Unstamp };

    QString record;
    QString templateName;
    BatchJobOptions job;
    SourceSelection selection;
    QStringList sources;
    bool json = false;
};

namespace StampArgumentParsing {

// The arguments after the command's name; nothing, with the reason in
// error, when they are refused.
std::optional<StampArguments> parse(const QStringList &arguments, StampArguments::Command command, QString *error);

} // namespace StampArgumentParsing
