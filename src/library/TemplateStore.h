#pragma once

#include "library/TemplateRow.h"
#include "model/TemplateValues.h"
#include "util/Alert.h"
#include "util/Result.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class FileWatch;

// The user's library of templates on disk: the templates folder in the data
// folder, the name list "qthumb.plist" and, per template, its record and its
// thumbnail. Commands answer the alert the caller has to show instead of
// showing it (nothing: done); they read the name list afresh every time, and
// a command on a row acts only while the list still names that row's
// template. Main thread only.
class TemplateStore : public QObject
{
    Q_OBJECT

public:
    // What the start-up found: the names read, and the values the start-up
    // leaves for the current template (the last demonstration set seeded,
    // then the picture values of the last record the upgrade visited). The
    // caller owns the current values and takes them from here.
    struct Prepared
    {
        QStringList names;
        TemplateValues currentValues;
    };

    explicit TemplateStore(QObject *parent = nullptr);

    const QString &templatesFolder() const { return m_templatesFolder; }
    QString recordPath(const QString &name) const;
    QString thumbnailPath(const QString &name) const;

    // Start-up: migrates and creates the data folder, logs the version line,
    // creates the templates folder and seeds the two demonstration templates
    // when it is missing, builds the rows and brings old records up to date.
    Prepared prepare();
    // The names listed, read without the start-up, for a caller that only
    // lists them (a shell completing a name): nothing is created, copied,
    // seeded or logged. A library still in the earlier versions' folder
    // lists its names from there; one not made yet lists none.
    static QStringList namesWithoutPreparing();

    QStringList templateNames() const;
    // The record of the template name while the name list still holds it;
    // a Stale failure once it does not.
    Result<QString> listedRecordPath(const QString &name) const;
    // One row per name, in list order.
    const QList<TemplateRow> &rows() const { return m_rows; }

    // OK of the name window, adding or renaming; shownName is the name the
    // selected row showed. Nothing answered: done, the window closes.
    std::optional<Alert> addTemplate(const QString &name);
    std::optional<Alert> renameTemplate(int selectedRow, const QString &shownName, const QString &name);
    // Asks askUser to confirm first; any answer but "Yes" leaves everything.
    std::optional<Alert> removeTemplate(int selectedRow, const QString &shownName, const AskUser &askUser);

    // A copy of the template name under a new name by the rules of a new
    // template ("NAME copy", "NAME copy 2", ...), listed last; answers the
    // copy's name.
    Result<QString> duplicateTemplate(const QString &name);

    // From now on a change another program makes to the template list
    // reaches the rows and the signals, as the window's own commands do.
    void watchForOutsideChanges();
    // Reads the list: names another program renamed or removed are sent as
    // templateRenamed and templateRemoved, and the rows follow the list.
    // Done by the watch; nothing when the list is as the rows show it.
    void takeOutsideChanges();

    // The alert of a rename asked for without a selection.
    static Alert renameWithoutSelection();

Q_SIGNALS:
    // Rows were added, replaced, removed or reloaded: the template list reloads.
    void rowsChanged();
    // A rename or removal is done: the list no longer names the old name.
    // Sent before the old files go, so whoever edits that record follows it.
    void templateRenamed(const QString &oldName, const QString &newName);
    void templateRemoved(const QString &name);
    // While watching: the records of these listed templates were written
    // since last seen, by the editor or another program.
    void recordsChanged(const QStringList &names);

private:
    std::optional<Alert> checkNewName(const QString &name, const QStringList &names) const;
    // The list read afresh, or nothing after reloading the rows from it when
    // it no longer holds shownName at row.
    std::optional<QStringList> namesStillShowing(int row, const QString &shownName);
    Done copyRecord(const QString &from, const QString &to) const;
    std::optional<Alert> removeUnlisted(const QString &name) const;
    void seedDemoTemplates();
    void buildRows(const QStringList &names);
    void syncRows(const QStringList &names);
    // Takes what the records of names hold now; those that changed since
    // are sent as recordsChanged.
    void rememberRecords(const QStringList &names);
    QByteArray recordDigest(const QString &name) const;

    QString m_templatesFolder;
    QString m_nameListPath;
    QList<TemplateRow> m_rows;
    FileWatch *m_watch = nullptr;
    // While watching: what each listed record held when last seen, which
    // tells an outside rename from a removal.
    QHash<QString, QByteArray> m_recordDigests;
};
