#pragma once

#include "util/Alert.h"

#include <QCoreApplication>
#include <QStringList>
#include <optional>

// The paths brindle is started with, or a later launch hands over, as the
// source list takes them: a PDF file as it is, a folder as the PDF files at
// its top level (subfolders are not entered, hidden files not taken), sorted
// by name as a file manager sorts them ("2.pdf" before "10.pdf"). Anything
// else is refused, each with why, so that no argument is dropped unsaid.
class StartPaths
{
    Q_DECLARE_TR_FUNCTIONS(StartPaths)

public:
    explicit StartPaths(const QStringList &paths);

    // The files to list, in order: the arguments' order, a folder's files
    // where the folder stood.
    const QStringList &files() const { return m_files; }
    // One line per argument refused, naming it and saying why.
    const QStringList &refused() const { return m_refused; }
    // The one message that lists every argument refused; nothing without.
    std::optional<Alert> refusal() const;

private:
    void addFolder(const QString &path);

    QStringList m_files;
    QStringList m_refused;
};
