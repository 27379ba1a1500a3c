#pragma once

#include "library/LibraryAlert.h"
#include "library/MyData.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The user's library of templates on disk: the templates folder in the data
// folder, the name list "qthumb.plist" and, per template, its record and its
// thumbnail. Commands return the alert the window has to show instead of
// showing it; they read the name list afresh every time. Main thread only.
class TemplateStore : public QObject
{
    Q_OBJECT

public:
    explicit TemplateStore(QObject *parent = nullptr);

    const QString &templatesFolder() const { return m_strTempFolder; }
    const QString &qThumbsFilePathName() const { return m_strQThumbsFilePathName; }
    QString recordPath(const QString &name) const;
    QString thumbnailPath(const QString &name) const;

    // Start-up: migrates and creates the data folder, logs the version line,
    // creates the templates folder and seeds the two demonstration templates
    // when it is missing, builds the rows and brings old records up to date.
    // Answers the names read.
    QStringList prepare();

    QStringList templateNames() const;
    // nsMutaryOfMyData: one row per name, in list order.
    const QList<MyData> &rows() const { return m_rows; }

    // OK of the name window, adding or renaming. No alert: done, the window closes.
    std::optional<LibraryAlert> addWatermarkTemplate(const QString &name);
    std::optional<LibraryAlert> renameWatermarkTemplate(int selectedRow, const QString &name);
    // confirm gets the question and answers true for "Yes".
    std::optional<LibraryAlert> removeWatermarkTemplate(int selectedRow,
                                                        const std::function<bool(const QString &)> &confirm);

    // The alert of a rename asked for without a selection.
    static LibraryAlert renameWithoutSelection();

Q_SIGNALS:
    // Rows were added, replaced or removed: the template list reloads.
    void rowsChanged();

private:
    std::optional<LibraryAlert> checkNewName(const QString &name, const QStringList &names) const;
    void seedDemoTemplates();
    void buildRows(const QStringList &names);

    QString m_strTempFolder;
    QString m_strQThumbsFilePathName;
    QList<MyData> m_rows;
};
