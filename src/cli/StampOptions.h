#pragma once

#include "batch/BatchJob.h"

#include <QString>
#include <QStringList>
#include <optional>

// What stamp, unstamp and watch are asked to do: the options the three share,
// read from their arguments.
struct StampOptions
{
    enum class Command { Stamp, Unstamp, Watch };

    QString record;
    QString templateName;
    BatchJobOptions job;
    // The files to stamp; for watch, the folders to watch.
    QStringList sources;

    // Options override the preferences for this run only. Nothing, after
    // printing why and the command's usage, when they cannot be used.
    static std::optional<StampOptions> parse(const QStringList &arguments, Command command, const QString &usage);
    // Sets record to the named template's record, if a name was given, and
    // checks that it is a file; false after saying why not.
    bool findRecord();
};
