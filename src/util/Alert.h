#pragma once

#include <QList>
#include <QString>
#include <functional>

// Something the program asks or tells the user: the window shows it as a
// message box, brindle-cli prints it. The core never shows anything itself;
// it hands an Alert to whoever called it.
struct Alert
{
    // Application: the program's own icon, as an about box shows it.
    enum class Icon { None, Information, Warning, Critical, Question, Application };
    // Retry reads "Try Again".
    enum class Button { Ok, Yes, No, Cancel, Retry, Discard, Save, Close };

    QString title; // empty for an alert without title
    QString text;
    QList<Button> buttons{Button::Ok};
    Button defaultButton = Button::Ok;
    Icon icon = Icon::Warning;
    // More than the text can hold (a long list), in an area the user opens.
    QString details;

    // A notice with the single button "OK".
    static Alert notice(const QString &title, const QString &text, Icon icon = Icon::Warning)
    {
        return Alert{title, text, {Button::Ok}, Button::Ok, icon, {}};
    }
    // A question whose first button is the default.
    static Alert question(const QString &title, const QString &text, QList<Button> buttons, Icon icon = Icon::Question)
    {
        const Button first = buttons.value(0, Button::Ok);
        return Alert{title, text, std::move(buttons), first, icon, {}};
    }

    bool operator==(const Alert &) const = default;
};

// The one seam through which the core asks: shows the alert and answers the
// button the user chose.
using AskUser = std::function<Alert::Button(const Alert &)>;
