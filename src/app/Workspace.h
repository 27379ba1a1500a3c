// The desktop services the window uses: reveal a file in the file manager,
// open a file, a folder or a web address.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Tests replace the shared instance with a fake that records what was asked.
class Workspace
{
public:
    // Told once, on the main thread and possibly later, whether a program
    // took the request: false when none could (no file manager, no browser).
    using Opened = std::function<void(bool opened)>;

    virtual ~Workspace() = default;

    static Workspace &shared();
    // Takes the place of the shared instance; nullptr brings the desktop back.
    // The caller keeps ownership.
    static void setShared(Workspace *workspace);

    // The file manager shows path
    // selected (org.freedesktop.FileManager1.ShowItems), or, when no file
    // manager answers, its folder is opened.
    virtual void selectFile(const QString &path, const Opened &opened);
    // The desktop's handler opens path (a folder: the file manager).
    virtual void openFile(const QString &path, const Opened &opened);
    virtual void openUrl(const QUrl &url, const Opened &opened);
};
