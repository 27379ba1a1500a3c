#pragma once

#include "editor/ChangeRun.h"
#include "model/EditedRecord.h"
#include "platform/KeyedArchive.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <vector>

class ColorButton;
class CurrentTemplate;
class EditorForm;
struct FieldBinding;
class FileWatch;
class NumberField;
class ValueSlider;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace RecordEdits {
struct PlacementKeys;
}

// The template editor: one window per process, reused for every template
// opened, that writes each change to the template's record at once and
// shows the record as stored in its live preview. Its controls are those of
// EditorForm. A change that could not be saved stays in the controls, marked
// in the title, until a save succeeds or the user discards it; a record it
// may not write opens read-only. While the window is shown it watches the
// record: another program's change reloads the controls.
class TemplateEditor : public QObject
{
    Q_OBJECT

public:
    explicit TemplateEditor(CurrentTemplate &currentTemplate, QObject *parent = nullptr);
    ~TemplateEditor() override;

    // Opens the record at path: reads it (raw: placeholders stay as typed),
    // fills the controls once the window exists and redraws the preview. A
    // record that cannot be read is not opened, the editor keeps what it had,
    // and the reason is answered.
    Done open(const QString &recordPath);
    const QString &recordPath() const { return m_record.path(); }

    // The window, built and filled the first time it is asked for.
    QWidget *window();
    // The preview's sample page is as large as the first page of this PDF
    // (the file selected in the main window), or the locale's paper for none.
    void setSampleSource(const QString &pdfPath);
    bool isWindowLoaded() const { return m_window != nullptr; }

    // The template was renamed or removed: an editor on its record follows
    // it to the new path, or closes and forgets the record.
    void recordRenamed(const QString &oldPath, const QString &newPath);
    void recordRemoved(const QString &path);

    // The record changed elsewhere: the changes made here can no longer be
    // taken back. Opening a record forgets them too.
    void forgetHistory();
    const QUndoStack &history() const { return m_history; }
    // Runs before the editor acts on its record changing on disk: the
    // library reads its list first, so that a rename or removal by another
    // program moves or closes the editor before it takes the record for
    // deleted.
    void setOutsideCheck(std::function<void()> check) { m_outsideCheck = std::move(check); }
    bool hasUnsavedChanges() const { return m_unsaved; }
    bool isReadOnly() const { return m_readOnly; }

Q_SIGNALS:
    // The user asked for an editable copy of the read-only record.
    void duplicateAsked();

protected:
    // Ctrl+Z and Ctrl+Shift+Z in a text field are the editor's, not the
    // field's own: what is typed there is taken first, then undone. Closing
    // the window with changes not saved asks first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recordChangedOnDisk();
    void recordDeletedOnDisk();
    void reloadFromDisk(const QString &note);
    // The read-only state and its warning, or the failed save's.
    void showAccess();
    // Closing with changes not saved; false keeps the window open.
    bool mayClose();
    void watchRecord();
    void buildWindow();
    void connectHandlers();
    // Each control the form binds saves its key as the user sets it.
    void connectBindings();
    void take(QLineEdit *field, const FieldBinding &binding);
    void take(QCheckBox *box, const FieldBinding &binding);
    void take(ColorButton *button, const FieldBinding &binding);
    void take(QComboBox *box, const FieldBinding &binding);
    void take(NumberField *field, const FieldBinding &binding);
    void take(ValueSlider *slider, const FieldBinding &binding);
    void connectTextHandlers();
    void connectPictureHandlers();
    void connectPlacementHandlers();
    // handler runs when the field's editing ends, or its typing is taken, after a change.
    void whenEdited(QLineEdit *field, const std::function<void()> &handler);
    void guardTyping();
    void commitTyping();
    void fill();
    void updateTitle();

    // The handlers: each records what the user changed, then saves.
    void chooseFont();
    void takeFontSize();
    void setFont(const KeyedArchive::Font &font, const QString &change);
    void appendPlaceholder(const QString &placeholder);
    struct PlacementControls
    {
        QComboBox *box;
        NumberField *offsetH;
        NumberField *offsetV;
        const RecordEdits::PlacementKeys &keys;
        const char *change;
    };
    void choosePlacement(const PlacementControls &controls);
    void choosePicture();
    void clearPicture();
    void takePicturePath();
    void takePictureSide(NumberField *field, const QString &change);
    void setValue(const QString &key, const QVariant &value, const QString &change);
    // Saves the record and puts the change on the undo stack under its name;
    // mergeTag joins it with the change before of the same tag.
    void save(const QString &change, const QString &mergeTag = QString());
    // Saves the record as it is now; a failure keeps it unsaved, for the
    // next change, Try Again or closing to write.
    void writeRecord();
    // The record written by write, which says how it went.
    void writeRecord(const std::function<Done()> &write);
    // Writes dictionary as the record (an undo or a redo) and shows it.
    void restore(const PlistDictionary &dictionary);
    // The merge tag of a field's change: its run's for a step, none for a
    // value typed.
    QString stepTag(const NumberField *field, const QString &key);

    CurrentTemplate &m_currentTemplate;
    EditedRecord m_record;
    // The font being edited; size 0: none, the stored one cannot be read.
    KeyedArchive::Font m_font;

    // The changes made since the record was opened; m_saved is the
    // dictionary the last of them left, what the next one starts from.
    QUndoStack m_history;
    PlistDictionary m_saved;
    ChangeRun m_run;
    // Takes what a text field holds typed but not yet ended.
    std::vector<std::function<void()>> m_typedCommits;

    QPointer<QWidget> m_window;
    std::unique_ptr<EditorForm> m_form;
    QString m_sampleSource;

    FileWatch *m_watch;
    std::function<void()> m_outsideCheck;
    // The record's bytes as last read or written: a change to others is
    // another program's.
    QByteArray m_diskBytes;
    bool m_unsaved = false;
    QString m_saveFailure;
    bool m_readOnly = false;
    bool m_deletionAsked = false;
};
