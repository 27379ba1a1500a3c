#pragma once

#include <QFont>
#include <QString>
#include <optional>

class QWidget;

// Every font chooser of the window goes through here, so a test can pick
// without a person: setNextFont() scripts what the next chooser answers.
class FontDialog
{
public:
    // Qt's font dialog, modal over parent; nothing when cancelled.
    static std::optional<QFont> getFont(QWidget *parent, const QFont &initial, const QString &title);

    // For tests: the next chooser is not shown and answers this (nothing: cancel).
    static void setNextFont(std::optional<QFont> font);
};
