/*
 * Runs Qt's file dialog for several files, one file or a folder, all through choose(), which
 * returns a list. A list scripted beforehand is handed out instead, without creating a dialog. The
 * single-choice methods take the first entry of that list.
 */
#include "ui/FileDialog.h"

#include <QFileDialog>
#include <optional>

namespace {

std::optional<QStringList> s_nextFileNames;

QStringList choose(QWidget *parent, const QString &caption, const QString &startFolder, const QString &filter,
                   QFileDialog::FileMode mode)
{
    // The exchange clears the script, so it serves one chooser. An empty list still counts as set
    // and is answered as a cancel.
    if (s_nextFileNames)
        return std::exchange(s_nextFileNames, std::nullopt).value();

    QFileDialog dialog(parent, caption, startFolder, filter);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

QStringList FileDialog::getOpenFileNames(QWidget *parent, const QString &caption, const QString &filter)
{
    return choose(parent, caption, QString(), filter, QFileDialog::ExistingFiles);
}

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    return choose(parent, caption, QString(), filter, QFileDialog::ExistingFile).value(0);
}

QString FileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &startFolder)
{
    return choose(parent, caption, startFolder, QString(), QFileDialog::Directory).value(0);
}

void FileDialog::setNextFileNames(const QStringList &fileNames)
{
    s_nextFileNames = fileNames;
}

void FileDialog::setNextFileName(const QString &fileName)
{
    s_nextFileNames = QStringList{fileName};
}

void FileDialog::clearNextFileNames()
{
    s_nextFileNames.reset();
}
