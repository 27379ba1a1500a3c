/*
 * Asks for files or a folder in a window-modal dialog, unless an answer was set beforehand. Both
 * questions share that one stored answer: whichever is asked first takes it and shows no dialog,
 * and the next one opens a dialog again.
 */
#include "app/FileDialog.h"

#include <QFileDialog>
#include <optional>

namespace {

// An empty list is still an answer and reads as a cancelled dialog; only nullopt lets the dialog
// open.
std::optional<QStringList> s_nextFileNames;

} // namespace

QStringList FileDialog::getOpenFileNames(QWidget *parent, const QString &caption, const QString &filter)
{
    if (s_nextFileNames)
        return std::exchange(s_nextFileNames, std::nullopt).value();

    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString FileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &startFolder)
{
    // Takes the first name and drops the rest; an empty list gives an empty string, as cancelling
    // does.
    if (s_nextFileNames)
        return std::exchange(s_nextFileNames, std::nullopt).value().value(0);

    QFileDialog dialog(parent, caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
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
