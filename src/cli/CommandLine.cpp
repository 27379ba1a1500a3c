/*
 * Prints what a command has to say, messages to standard error and results to standard output, and
 * looks up options outside the parser. Errors, warnings and status lines all pass through
 * printLines(); the verbosity, shared by the whole process, silences the last two. Once
 * routeDiagnostics() has run, messages from the engine and from Qt take the same path and obey the
 * same setting.
 */
#include "cli/CommandLine.h"

#include "cli/OptionTable.h"
#include "usage/UsageTexts.h"
#include "util/Diagnostics.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<Verbosity> currentVerbosity = Verbosity::Normal;

// kind empty for a line of status.
void printLines(const char *kind, const QString &message)
{
    QString text = message;
    // A closing line break would leave an empty last piece, printed as a bare prefix: "a\nb\n" has
    // to give two lines, not three.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QByteArray lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines += "brindle-cli: " + (*kind ? QByteArray(kind) + ": " : QByteArray()) + line.toLocal8Bit() + '\n';
    // One write, so that lines of several threads do not mix.
    std::fwrite(lines.constData(), 1, size_t(lines.size()), stderr);
}

void qtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are dropped. After a fatal one Qt ends the program once this
    // returns.
    if (type == QtFatalMsg || type == QtCriticalMsg)
        printError(message);
    else if (type != QtDebugMsg && type != QtInfoMsg)
        printWarning(message);
}

} // namespace

void setVerbosity(Verbosity verbosity)
{
    currentVerbosity = verbosity;
}

Verbosity verbosity()
{
    return currentVerbosity;
}

void printError(const QString &message)
{
    printLines("error", message);
}

void printWarning(const QString &message)
{
    if (currentVerbosity != Verbosity::Quiet)
        printLines("warning", message);
}

void printStatus(const QString &message)
{
    if (currentVerbosity != Verbosity::Quiet)
        printLines("", message);
}

void printOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

int usageError(const char *command, const QString &reason)
{
    const std::string_view usage = UsageTexts::of(command);
    // The synopsis is the first line; without a line break find() gives npos and substr() takes
    // the whole text.
    const QString synopsis = QString::fromUtf8(usage.substr(0, usage.find('\n')));
    printError(QStringLiteral("%1; %2").arg(reason, synopsis));
    return ExitUsage;
}

void routeDiagnostics()
{
    Diagnostics::setSink(printWarning);
    qInstallMessageHandler(qtMessage);
}

QString optionParseError(const QCommandLineParser &parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    // Only the first unknown option is named. Qt hands it over without dashes: "x" becomes "-x",
    // "colour" becomes "--colour".
    const QString &name = unknown.first();
    return QCoreApplication::translate("brindle-cli", "unknown option %1")
        .arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
}

QString optionValue(const QStringList &arguments, const QString &name)
{
    const QString option = QStringLiteral("--") + name;
    QString value;
    // The last one given wins: for "output", "--output a --output=b" gives "b". The word after the
    // option is taken as its value even when it is "--", and an option with nothing after it is
    // passed over.
    for (qsizetype i = 0; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        if (arguments.at(i) == option && i + 1 < arguments.size())
            value = arguments.at(++i);
        else if (arguments.at(i).startsWith(option + QLatin1Char('=')))
            value = arguments.at(i).mid(option.size() + 1);
    }
    return value;
}
