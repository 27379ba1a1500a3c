#pragma once

#include "model/EditedRecord.h"
#include "platform/KeyedArchive.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class CurrentTemplate;
class EditorForm;
class NumberField;
class QComboBox;
class QWidget;

namespace RecordEdits {
struct PlacementKeys;
}

// The template editor: one window per process, reused for every template
// opened, that writes each change to the template's record at once and
// shows the record as stored in its live preview. Its controls are those of
// EditorForm.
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
    bool isWindowLoaded() const { return m_window != nullptr; }

    // The template was renamed or removed: an editor on its record follows
    // it to the new path, or closes and forgets the record.
    void recordRenamed(const QString &oldPath, const QString &newPath);
    void recordRemoved(const QString &path);

private:
    void buildWindow();
    void connectHandlers();
    void fill();
    void updateTitle();

    // The handlers: each records what the user changed, then saves.
    void chooseFont();
    void takeFontSize();
    void setFont(const KeyedArchive::Font &font);
    void appendPlaceholder(const QString &placeholder);
    struct PlacementControls
    {
        QComboBox *box;
        NumberField *offsetH;
        NumberField *offsetV;
        const RecordEdits::PlacementKeys &keys;
    };
    void choosePlacement(const PlacementControls &controls);
    void choosePicture();
    void clearPicture();
    void takePicturePath();
    void takePictureSide(NumberField *field, const QString &key);
    void setValue(const QString &key, const QVariant &value);
    void save();

    CurrentTemplate &m_currentTemplate;
    EditedRecord m_record;
    // The font being edited; size 0: none, the stored one cannot be read.
    KeyedArchive::Font m_font;

    QPointer<QWidget> m_window;
    std::unique_ptr<EditorForm> m_form;
};
