#include "ui/FileDialog.h"

#include <QFileDialog>
#include <optional>

namespace {

std::optional<QStringList> s_nextFileNames;

QStringList chooseFiles(QWidget *parent, const QString &caption, const QString &filter, QFileDialog::FileMode mode)
{
    if (s_nextFileNames)
        return std::exchange(s_nextFileNames, std::nullopt).value();

    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

QStringList FileDialog::getOpenFileNames(QWidget *parent, const QString &caption, const QString &filter)
{
    return chooseFiles(parent, caption, filter, QFileDialog::ExistingFiles);
}

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return chooseFiles(parent, caption, filter, QFileDialog::ExistingFile).value(0);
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
