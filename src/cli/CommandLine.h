#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Exit codes of brindle-cli.
enum ExitCode : int { ExitOk = 0, ExitSomeFailed = 1, ExitUsage = 2 };

// Prints "brindle-cli: message" on standard error.
void printError(const QString &message);
void printOut(const QByteArray &bytes);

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
// Whether the stamp command will paint: a template with a text, or a
// library still to be prepared; a picture template alone paints nothing.
bool stampPaints(const QStringList &arguments);
int runUnstamp(const QStringList &arguments);
int runWatch(const QStringList &arguments);
int runPreview(const QStringList &arguments);
