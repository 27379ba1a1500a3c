#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

// Every colour chooser of the window goes through here, so a test can pick
// without a person: setNextColor() scripts what the next chooser answers.
class ColorDialog
{
public:
    // Qt's colour dialog with the alpha channel, modal over parent; nothing
    // when cancelled.
    static std::optional<QColor> getColor(QWidget *parent, const QColor &initial, const QString &title);

    // For tests: the next chooser is not shown and answers this (nothing: cancel).
    static void setNextColor(std::optional<QColor> color);
};
