#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The password of a protected source file, as the user gives it: the
// password, or nothing when none is given.
using PasswordAnswer = std::function<void(std::optional<QByteArray> password)>;

// Asks for the password of the protected source file, and answers through
// answer exactly once, from any thread, now or later: the window asks the
// user, brindle-cli answers from its password file. wrongBefore: the
// password given last for this file was not the right one. Nothing is kept:
// the password lives as long as the file's work.
using AskPassword = std::function<void(const QString &source, bool wrongBefore, PasswordAnswer answer)>;
