#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Exit codes of brindle-cli.
enum ExitCode : int { ExitOk = 0, ExitSomeFailed = 1, ExitUsage = 2 };

// How much a command prints: -q only failures and errors, -v more.
enum class Verbosity { Quiet, Normal, Verbose };
void setVerbosity(Verbosity verbosity);
Verbosity verbosity();

// Every line of message on standard error after "brindle-cli: error: ".
void printError(const QString &message);
// The same after "brindle-cli: warning: ", unless quiet.
void printWarning(const QString &message);
// A line of what a command is doing, on standard error after
// "brindle-cli: ", unless quiet.
void printStatus(const QString &message);
void printOut(const QByteArray &bytes);

// A usage error of command: the reason and the command's usage line.
int usageError(const char *command, const QString &reason);

// The value of the option --name ("--name VALUE" or "--name=VALUE") among
// arguments before any "--"; empty when it is not given. For a look ahead,
// before the command parses its arguments.
QString optionValue(const QStringList &arguments, const QString &name);

// The engine's messages and Qt's go through printWarning from now on.
void routeDiagnostics();

// The record of the template called name, after preparing the library as
// the application's start-up does; nothing, after saying so, when there is no
// such template.
std::optional<QString> templateRecordPath(const QString &name);

int runShow(const QStringList &arguments);
int runTemplates(const QStringList &arguments);
int runNew(const QStringList &arguments);
int runRename(const QStringList &arguments);
int runRemove(const QStringList &arguments);
int runStamp(const QStringList &arguments);
// Whether the stamp command will paint: a template with a text whose stamp
// is not in the stamp cache, or a library still to be prepared; a picture
// template alone paints nothing.
bool stampPaints(const QStringList &arguments);
// Whether the watch command will paint: a template with a text, or a
// library still to be prepared. A watch runs for long: a text stamp drawn
// before may be dropped from the cache, or the fonts change, meanwhile.
bool watchPaints(const QStringList &arguments);
int runUnstamp(const QStringList &arguments);
int runWatch(const QStringList &arguments);
int runPreview(const QStringList &arguments);
