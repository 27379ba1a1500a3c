#pragma once

#include "util/Alert.h"

#include <QList>
#include <QObject>
#include <functional>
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
    // Shows the alert as show() does, but it closes by itself when sender
    // emits closeWhen first (what it asks has been settled meanwhile): no
    // button is chosen then.
    template <typename Sender, typename Signal>
    static std::optional<Alert::Button> showUntil(QWidget *parent, const Alert &alert, const Sender *sender,
                                                  Signal closeWhen)
    {
        return showClosable(parent, alert, [sender, closeWhen](QObject *box, std::function<void()> close) {
            QObject::connect(sender, closeWhen, box, std::move(close));
        });
    }
    // The core's seam, showing its alerts over parent.
    static AskUser asker(QWidget *parent);

    // For tests: the next alert is not shown and answers this button.
    static void setNextAnswer(Alert::Button answer);
    // For tests: an alert without a scripted answer answers its default
    // button instead of waiting for a person.
    static void setAnswerUnscriptedWithDefault(bool enabled);
    // For tests: the alerts asked for since the last call, oldest first.
    static QList<Alert> takeShownAlerts();

private:
    // Connects the close of the box to what settles the question.
    using CloseConnector = std::function<void(QObject *box, std::function<void()> close)>;
    static std::optional<Alert::Button> showClosable(QWidget *parent, const Alert &alert,
                                                     const CloseConnector &connectClose);
};
