#pragma once

#include "batch/BatchJob.h"
#include "cli/SourceFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What stamp, unstamp and watch are asked to do; the options override the
// preferences for this run only.
struct StampArguments
{
    enum class Command { Stamp, Unstamp, Watch };

    QString record;
    QString templateName;
    BatchJobOptions job;
    SourceSelection selection;
    QStringList sources; // for watch, the folders to watch
    bool json = false;
    // What protected sources open with, from the password file.
    std::optional<QByteArray> password;
    // Where each written file's first and last Bates number go, as CSV; none
    // when empty.
    QString batesLog;
};

namespace StampArgumentParsing {

// The arguments after the command's name; nothing, with the reason in
// error, when they are refused.
std::optional<StampArguments> parse(const QStringList &arguments, StampArguments::Command command, QString *error);

// Sets the record to the named template's, if a name was given, and checks
// that it is a file; false after saying why not.
bool findRecord(StampArguments &arguments);

// Makes a missing output folder, with its parents; false after saying why
// it cannot be made.
bool makeOutputFolder(const OutputSettings &settings);

} // namespace StampArgumentParsing
