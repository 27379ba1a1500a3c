#pragma once

#include "util/PasswordQuestion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The window's question for the password of a protected file, one question
// at a time, so a test can answer it without a person: queueAnswer()
// scripts the answers of the next questions. Passwords are never kept.
class PasswordDialog
{
public:
    // Asks window-modal over parent for the password of file; wrongBefore
    // says that the last one given was wrong. Nothing when cancelled.
    static std::optional<QByteArray> ask(QWidget *parent, const QString &file, bool wrongBefore);
    // The core's seam: asks over parent on its thread, whatever thread asks,
    // one question after the other, without blocking parent, so that its
    // commands (Stop) and its close stay at hand. A question whose window
    // has gone is answered without a password.
    static AskPassword asker(QWidget *parent);
    // The questions of asker(parent), shown or waiting, answered as
    // cancelled; the one shown closes.
    static void cancelQuestions(QWidget *parent);

    // For tests: the next question is not shown and answers this (nothing:
    // Cancel). Each queued answer answers one question, oldest first.
    static void queueAnswer(const std::optional<QString> &answer);
    // For tests: the files asked for since the last call, and whether each
    // question said the password before was wrong, oldest first.
    struct Asked
    {
        QString file;
        bool wrongBefore = false;
        bool operator==(const Asked &) const = default;
    };
    static QList<Asked> takeAsked();
};
