#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A command's options as a table, one row an option: the parser takes
// "--name=VALUE", "--name VALUE", "-n VALUE", "-nVALUE" and grouped flags
// ("-qr") alike, and "--" ends the options. A new option is a new row.
template <typename Settings> struct OptionRow
{
    QStringList names; // "j", "jobs": one letter for -j, more for --jobs
    QString valueName; // empty for a flag
    // Takes the values given (one a time the option was given, none for a
    // flag) into settings; answers why they are refused, empty when taken.
    std::function<QString(Settings &settings, const QStringList &values)> apply;
};

template <typename Settings> using OptionTable = std::vector<OptionRow<Settings>>;

// A row of a group of options of which one may be given, and once (the
// folder of the outputs, say): given marks the group taken, refusal says
// why a second is refused. set takes the value, empty for a flag, and
// answers why it is refused, empty when taken.
template <typename Settings>
OptionRow<Settings> exclusiveOption(const QStringList &names, const QString &valueName, bool Settings::*given,
                                    const QString &refusal,
                                    const std::function<QString(Settings &, const QString &value)> &set)
{
    return {names, valueName, [=](Settings &settings, const QStringList &values) {
                if (settings.*given || values.size() > 1)
                    return refusal;
                settings.*given = true;
                return set(settings, values.value(0));
            }};
}

// Why the parser refused the arguments, in brindle-cli's words.
QString optionParseError(const QCommandLineParser &parser);

// Parses arguments (those after the command's name) by table into settings,
// rows in table order; the other arguments go to operands. Answers why the
// arguments are refused, empty when they are taken.
template <typename Settings>
QString parseOptions(const OptionTable<Settings> &table, const QStringList &arguments, Settings &settings,
                     QStringList &operands)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const OptionRow<Settings> &row : table)
        parser.addOption(QCommandLineOption(row.names, QString(), row.valueName));
    if (!parser.parse(QStringList{QStringLiteral("brindle-cli")} + arguments))
        return optionParseError(parser);
    for (const OptionRow<Settings> &row : table) {
        if (!parser.isSet(row.names.first()))
            continue;
        const QString refused =
            row.apply(settings, row.valueName.isEmpty() ? QStringList() : parser.values(row.names.first()));
        if (!refused.isEmpty())
            return refused;
    }
    operands = parser.positionalArguments();
    return {};
}
