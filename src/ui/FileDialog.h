#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every file chooser of the window goes through here, so a test can choose
// without a person: setNextFileNames() scripts what the next chooser answers
// (an empty list: cancelled).
class FileDialog
{
public:
    // Several existing files, window-modal over parent; empty when cancelled.
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &filter);
    // One existing file, window-modal over parent; empty when cancelled.
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
    // One folder, window-modal over parent, starting in startFolder (the
    // platform's choice when empty); empty when cancelled.
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &startFolder);

    // For tests: the next chooser is not shown and answers these files.
    static void setNextFileNames(const QStringList &fileNames);
    static void setNextFileName(const QString &fileName);
    // For tests: the next chooser is shown again.
    static void clearNextFileNames();
};
