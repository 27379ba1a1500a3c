/*
 * Asks for a file's password, either in a modal input dialog or from answers scripted beforehand.
 * A question from the callback made by asker() is posted to the window's thread, waits in inTurn()
 * while another one is up, and ends in ask(), whose result goes to the answer callback. A direct
 * call of ask() skips that queue. The queues and the flag are shared by all windows of the process
 * and count on being used from one thread.
 */
#include "ui/PasswordDialog.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>

namespace {

std::deque<std::optional<QString>> s_answers;
QList<PasswordDialog::Asked> s_asked;
// Questions that came while one was shown; asked when it is answered.
std::deque<std::function<void()>> s_waiting;
bool s_asking = false;

// Runs question now, or after the question shown, so that two protected
// files never stack their dialogs.
void inTurn(std::function<void()> question)
{
    // Queued before the flag is tested: a call arriving from the event loop of an open dialog only
    // leaves its question here, and the loop of the outer call runs it later.
    s_waiting.push_back(std::move(question));
    if (s_asking)
        return;
    s_asking = true;
    while (!s_waiting.empty()) {
        // Taken off the queue before it runs, since next() can re-enter inTurn() and append to the
        // queue.
        const std::function<void()> next = std::move(s_waiting.front());
        s_waiting.pop_front();
        next();
    }
    s_asking = false;
}

} // namespace

std::optional<QByteArray> PasswordDialog::ask(QWidget *parent, const QString &file, bool wrongBefore)
{
    // Recorded ahead of the scripted answers, so takeAsked() lists shown and scripted questions
    // alike.
    s_asked.append({file, wrongBefore});
    if (!s_answers.empty()) {
        const std::optional<QString> answer = std::move(s_answers.front());
        s_answers.pop_front();
        return answer ? std::optional(answer->toUtf8()) : std::nullopt;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("PasswordDialog", "Password"));
    dialog.setLabelText(
        wrongBefore
            ? QCoreApplication::translate("PasswordDialog", "The password for \"%1\" is wrong. Enter its password:")
                  .arg(file)
            : QCoreApplication::translate("PasswordDialog", "\"%1\" is protected by a password. Enter its password:")
                  .arg(file));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Without a parent there is no window to block, so the whole application is blocked.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QByteArray password = dialog.textValue().toUtf8();
    dialog.setTextValue(QString());
    return password;
}

AskPassword PasswordDialog::asker(QWidget *parent)
{
    const QPointer<QWidget> window = parent;
    return [window](const QString &source, bool wrongBefore, PasswordAnswer answer) {
        // Shown on the window's thread; the asking thread goes on. Once the
        // window has gone, nobody gives a password.
        const bool queued = QMetaObject::invokeMethod(
            window.get(),
            [window, source, wrongBefore, answer] {
                // The window can be destroyed while the question waits its turn, so the guarded
                // pointer is tested again just before asking.
                inTurn([window, source, wrongBefore, answer] {
                    answer(window ? ask(window, source, wrongBefore) : std::nullopt);
                });
            },
            Qt::QueuedConnection);
        // A null window cannot be posted to; the answer is then given at once, on the asking
        // thread.
        if (!queued)
            answer(std::nullopt);
    };
}

void PasswordDialog::queueAnswer(const std::optional<QString> &answer)
{
    s_answers.push_back(answer);
}

QList<PasswordDialog::Asked> PasswordDialog::takeAsked()
{
    return std::exchange(s_asked, {});
}
