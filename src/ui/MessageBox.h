#pragma once

#include "util/Alert.h"

#include <QList>
#include <optional>

class QWidget;

// Every alert of the window goes through here, so a test can answer it
// without a person: setNextAnswer() scripts the button the next alert gets.
class MessageBox
{
public:
    // Shows the alert window-modal over parent and answers the button chosen.
    static Alert::Button show(QWidget *parent, const Alert &alert);
    // A command's answer: its alert, when there is one, shown as above.
    static void show(QWidget *parent, const std::optional<Alert> &alert);
    // The core's seam, showing its alerts over parent.
    static AskUser asker(QWidget *parent);

    // For tests: the next alert is not shown and answers this button.
    static void setNextAnswer(Alert::Button answer);
    // For tests: an alert without a scripted answer answers its default
    // button instead of waiting for a person.
    static void setAnswerUnscriptedWithDefault(bool enabled);
    // For tests: the alerts asked for since the last call, oldest first.
    static QList<Alert> takeShownAlerts();
};
