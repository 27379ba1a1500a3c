// The desktop services the window uses: reveal a file in the file manager,
// open a folder or a web address.
#pragma once

#include <QString>
#include <QUrl>

// Tests replace the shared instance with a fake that records what was asked.
class Workspace
{
public:
    virtual ~Workspace() = default;

    static Workspace &shared();
    // Takes the place of the shared instance; nullptr brings the desktop back.
    // The caller keeps ownership.
    static void setShared(Workspace *workspace);

    // The file manager shows path
    // selected (org.freedesktop.FileManager1.ShowItems), or, when no file
    // manager answers, its folder is opened.
    virtual void selectFile(const QString &path);
    // The desktop's handler opens path (a folder: the file manager).
    virtual void openFile(const QString &path);
    virtual void openUrl(const QUrl &url);
};
