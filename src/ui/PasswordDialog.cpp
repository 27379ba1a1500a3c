/*
 * Asks for a file's password, either blocking in ask() or through the function asker() returns,
 * which posts the question to the window's thread and lets the caller go on. Posted questions wait
 * in s_waiting, and askNext() takes them in order while no dialog is in s_shown. When a shown
 * dialog is destroyed, it queues askNext() again, which keeps the line moving. Both routes first
 * try the scripted answers through scriptedAnswer(). ask() does not wait for the queue.
 */
#include "ui/PasswordDialog.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>

namespace {

// Oldest first; an entry without a value scripts a cancel.
std::deque<std::optional<QString>> s_answers;
QList<PasswordDialog::Asked> s_asked;

// A job's question not on screen yet.
struct Question
{
    // Turns null when the window is destroyed, which askNext() checks before it shows anything.
    QPointer<QWidget> window;
    QString file;
    bool wrongBefore = false;
    PasswordAnswer answer;
};
std::deque<Question> s_waiting;
// The job's question on screen; one at a time, so that two protected files
// never stack their dialogs.
QPointer<QInputDialog> s_shown;

// The scripted answer of the next question, once it is counted as asked.
std::optional<std::optional<QByteArray>> scriptedAnswer(const QString &file, bool wrongBefore)
{
    s_asked.append({file, wrongBefore});
    if (s_answers.empty())
        return std::nullopt;
    const std::optional<QString> answer = std::move(s_answers.front());
    s_answers.pop_front();
    // The inner optional is wrapped in a set outer one. A scripted cancel thus comes back as a
    // value holding nothing, while an empty script, above, gives no value and lets the dialog
    // show.
    return answer ? std::optional(answer->toUtf8()) : std::nullopt;
}

QInputDialog *makeDialog(QWidget *parent, const QString &file, bool wrongBefore)
{
    auto *dialog = new QInputDialog(parent);
    dialog->setWindowTitle(QCoreApplication::translate("PasswordDialog", "Password"));
    dialog->setLabelText(
        wrongBefore
            ? QCoreApplication::translate("PasswordDialog", "The password for \"%1\" is wrong. Enter its password:")
                  .arg(file)
            : QCoreApplication::translate("PasswordDialog", "\"%1\" is protected by a password. Enter its password:")
                  .arg(file));
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    return dialog;
}

void askNext();

// Shows the question without blocking its window, and answers once: with
// the password, or without one when it is cancelled or its window goes.
void show(Question question)
{
    QInputDialog *dialog = makeDialog(question.window, question.file, question.wrongBefore);
    // Shared, because the two connections below each hold a copy of give and must see the same
    // answer used up.
    auto answer = std::make_shared<PasswordAnswer>(std::move(question.answer));
    const auto give = [answer](std::optional<QByteArray> password) {
        // Emptied before it is called, so a second call does nothing. After Accept, finished gives
        // the password; the later destroyed calls give(std::nullopt) and finds no answer left.
        if (*answer)
            std::exchange(*answer, {})(std::move(password));
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, give](int result) {
        give(result == QDialog::Accepted ? std::optional(dialog->textValue().toUtf8()) : std::nullopt);
        // Cleared only after the password was read above, so the field does not hold it until the
        // deferred deletion.
        dialog->setTextValue(QString());
        dialog->deleteLater();
    });
    // Covers a dialog deleted with its window without finishing. The application is the context
    // because the dialog is already going; askNext() is queued so that the next dialog opens
    // outside this destruction.
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(), [give] {
        give(std::nullopt);
        QMetaObject::invokeMethod(QCoreApplication::instance(), askNext, Qt::QueuedConnection);
    });
    s_shown = dialog;
    dialog->show();
}

void askNext()
{
    // s_shown stays set until the dialog is destroyed, not just finished. Questions answered
    // without a dialog let the loop go on; show() sets s_shown and ends it.
    while (!s_shown && !s_waiting.empty()) {
        Question next = std::move(s_waiting.front());
        // Taken off before it is answered, so an answer that leads back here cannot meet the same
        // question again.
        s_waiting.pop_front();
        // Once the window has gone, nobody gives a password.
        if (!next.window) {
            next.answer(std::nullopt);
            continue;
        }
        if (std::optional<std::optional<QByteArray>> scripted = scriptedAnswer(next.file, next.wrongBefore)) {
            next.answer(std::move(*scripted));
            continue;
        }
        show(std::move(next));
    }
}

} // namespace

std::optional<QByteArray> PasswordDialog::ask(QWidget *parent, const QString &file, bool wrongBefore)
{
    if (std::optional<std::optional<QByteArray>> scripted = scriptedAnswer(file, wrongBefore))
        return *scripted;
    const std::unique_ptr<QInputDialog> dialog(makeDialog(parent, file, wrongBefore));
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    QByteArray password = dialog->textValue().toUtf8();
    dialog->setTextValue(QString());
    return password;
}

AskPassword PasswordDialog::asker(QWidget *parent)
{
    const QPointer<QWidget> window = parent;
    return [window](const QString &source, bool wrongBefore, PasswordAnswer answer) {
        // Shown on the window's thread; the asking thread goes on.
        const bool queued = QMetaObject::invokeMethod(
            window.get(),
            [window, source, wrongBefore, answer] {
                // Runs on the window's thread, so the queue is not touched from the asking thread.
                s_waiting.push_back({window, source, wrongBefore, answer});
                askNext();
            },
            Qt::QueuedConnection);
        if (!queued)
            answer(std::nullopt);
    };
}

void PasswordDialog::cancelQuestions(QWidget *parent)
{
    // Collected first and answered after the loop, so that an answer that changes s_waiting cannot
    // upset the iteration.
    std::deque<Question> cancelled;
    for (auto it = s_waiting.begin(); it != s_waiting.end();) {
        if (it->window == parent) {
            cancelled.push_back(std::move(*it));
            it = s_waiting.erase(it);
        } else {
            ++it;
        }
    }
    for (Question &question : cancelled)
        question.answer(std::nullopt);
    // Rejecting emits finished, which answers without a password and deletes the dialog; questions
    // of other windows then get their turn.
    if (s_shown && s_shown->parentWidget() == parent)
        s_shown->reject();
}

void PasswordDialog::queueAnswer(const std::optional<QString> &answer)
{
    s_answers.push_back(answer);
}

QList<PasswordDialog::Asked> PasswordDialog::takeAsked()
{
    return std::exchange(s_asked, {});
}
