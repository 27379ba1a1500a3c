/*
 * Shows alerts in a Qt message box and answers with the button chosen, or answers from a script
 * without showing a box. Both show() overloads, asker() and showUntil() end in showClosable(),
 * which records the alert, then tries the one-time scripted answer, then the default-answer
 * switch, and only then builds a box. The script, the switch and the record are static, so what a
 * test sets applies to alerts over any parent.
 */
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

namespace {

// Used up by one alert. It is answered as it is, without a check that the alert offers that
// button.
std::optional<Alert::Button> s_nextAnswer;
bool s_answerWithDefault = false;
QList<Alert> s_shownAlerts;

QMessageBox::StandardButton standardButton(Alert::Button button)
{
    switch (button) {
    case Alert::Button::Ok: return QMessageBox::Ok;
    case Alert::Button::Yes: return QMessageBox::Yes;
    case Alert::Button::No: return QMessageBox::No;
    case Alert::Button::Cancel: return QMessageBox::Cancel;
    case Alert::Button::Retry: return QMessageBox::Retry;
    case Alert::Button::Discard: return QMessageBox::Discard;
    case Alert::Button::Save: return QMessageBox::Save;
    case Alert::Button::Close: return QMessageBox::Close;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Alert::Icon icon)
{
    switch (icon) {
    case Alert::Icon::None: return QMessageBox::NoIcon;
    case Alert::Icon::Information: return QMessageBox::Information;
    case Alert::Icon::Warning: return QMessageBox::Warning;
    case Alert::Icon::Critical: return QMessageBox::Critical;
    case Alert::Icon::Question: return QMessageBox::Question;
    // No standard icon here: showClosable() sets the application's own pixmap instead.
    case Alert::Icon::Application: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Alert::Button MessageBox::show(QWidget *parent, const Alert &alert)
{
    // Never empty: nothing else closes the box.
    return *showClosable(parent, alert, {});
}

std::optional<Alert::Button> MessageBox::showClosable(QWidget *parent, const Alert &alert,
                                                      const CloseConnector &connectClose)
{
    s_shownAlerts.append(alert);
    if (s_nextAnswer) {
        const Alert::Button answer = *s_nextAnswer;
        s_nextAnswer.reset();
        return answer;
    }
    if (s_answerWithDefault)
        return alert.defaultButton;

    QMessageBox box(standardIcon(alert.icon), alert.title, alert.text, QMessageBox::NoButton, parent);
    // Texts may carry names and versions from files and the network: never markup.
    box.setTextFormat(Qt::PlainText);
    // A path or an address in the text can be copied (Ctrl+C copies it all).
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!alert.details.isEmpty())
        box.setDetailedText(alert.details);
    if (alert.icon == Alert::Icon::Application)
        box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    for (const Alert::Button button : alert.buttons) {
        QPushButton *added = box.addButton(standardButton(button));
        // Only the label changes. The button keeps its standard value, so the search after exec()
        // still finds Retry.
        if (button == Alert::Button::Retry)
            added->setText(QCoreApplication::translate("MessageBox", "Try Again"));
    }
    // Has to follow the loop above, since Qt looks for the default among the buttons already
    // added.
    box.setDefaultButton(standardButton(alert.defaultButton));
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Tells a close by connectClose from one by the user, as the dialog's result alone would not.
    // The lambda may hold references to these locals because exec() keeps this function running
    // while the box is up.
    bool settled = false;
    if (connectClose)
        connectClose(&box, [&box, &settled] {
            settled = true;
            box.done(QDialog::Rejected);
        });
    const int chosen = box.exec();
    if (settled)
        return std::nullopt;
    // exec() answers the standard value of the button clicked, so each offered button is mapped
    // again until one matches.
    for (const Alert::Button button : alert.buttons)
        if (chosen == standardButton(button))
            return button;
    // Closed with Escape or the window's close button: the safe answer.
    for (const Alert::Button button : {Alert::Button::Cancel, Alert::Button::No})
        if (alert.buttons.contains(button))
            return button;
    // Reached when nothing matched and the alert offers neither Cancel nor No, such as one with Ok
    // alone; with Yes and No the loop above has already answered No.
    return alert.defaultButton;
}

void MessageBox::show(QWidget *parent, const std::optional<Alert> &alert)
{
    if (alert)
        show(parent, *alert);
}

AskUser MessageBox::asker(QWidget *parent)
{
    // Keeps the plain pointer, so parent must still exist whenever the returned function is called
    // with a box to show.
    return [parent](const Alert &alert) {
        return show(parent, alert);
    };
}

void MessageBox::setNextAnswer(Alert::Button answer)
{
    // Holds one answer, not a queue: a second call before the next alert replaces the first.
    s_nextAnswer = answer;
}

void MessageBox::setAnswerUnscriptedWithDefault(bool enabled)
{
    s_answerWithDefault = enabled;
}

QList<Alert> MessageBox::takeShownAlerts()
{
    return std::exchange(s_shownAlerts, {});
}
