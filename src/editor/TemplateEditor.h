#pragma once

#include "model/EditedRecord.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ColorButton;
class CurrentTemplate;
class NumberField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class ValueSlider;
class WatermarkView;

// The template editor: one window per process, reused for every template
// opened, that writes each change to the template's record at once and
// shows the record as stored in its live preview. Controls carry the names
// of the fields below as object names.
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
    QWidget *createTextTab();
    QWidget *createShadowTab();
    QWidget *createPictureTab();
    QWidget *createLayerTab();
    void connectHandlers();
    void fillPlacements(QComboBox *popUp);
    void fillThicknesses();
    void fillControls();
    void updateEnabling();
    void updateTitle();
    void setCurrentFont(const QString &postScriptName, double pointSize);
    void showFontNote();

    // The handlers: each records what the user changed, then saves.
    void chooseFont();
    void fontSizeEditingEnded();
    void appendPlaceholder(const QString &placeholder);
    struct PlacementControls
    {
        QComboBox *popUp;
        NumberField *offsetH;
        NumberField *offsetV;
        QString key;
        QString offsetHKey;
        QString offsetVKey;
    };
    void choosePlacement(const PlacementControls &controls);
    void choosePicture();
    void clearPicture();
    void picturePathEdited();
    void setValue(const QString &key, const QVariant &value);
    void save();
    void showWarning(const QString &text);

    CurrentTemplate &m_currentTemplate;
    EditedRecord m_record;
    QString m_fontName;
    double m_fontSize = 0; // 0: no current font

    QPointer<QWidget> m_window;
    QTabWidget *tabs = nullptr;
    WatermarkView *preview = nullptr;
    QLabel *saveWarningLabel = nullptr;

    QLineEdit *textField = nullptr;
    QLineEdit *fontField = nullptr;
    QLineEdit *fontSizeField = nullptr;
    QLabel *fontNoteLabel = nullptr;
    ColorButton *textColorButton = nullptr;
    QComboBox *placementBox = nullptr;
    NumberField *offsetHField = nullptr;
    NumberField *offsetVField = nullptr;
    ValueSlider *rotationSlider = nullptr;
    QLabel *rotationLabel = nullptr;
    ValueSlider *opacitySlider = nullptr;
    QLabel *opacityLabel = nullptr;
    QCheckBox *shadowBox = nullptr;
    NumberField *shadowHField = nullptr;
    NumberField *shadowVField = nullptr;
    NumberField *shadowBlurField = nullptr;
    ColorButton *shadowColorButton = nullptr;
    QCheckBox *fillBox = nullptr;
    QCheckBox *outlineBox = nullptr;
    ColorButton *outlineColorButton = nullptr;
    QComboBox *outlineThicknessBox = nullptr;
    QCheckBox *coverPageBox = nullptr;
    QLineEdit *picturePathField = nullptr;
    QComboBox *picturePlacementBox = nullptr;
    NumberField *pictureOffsetHField = nullptr;
    NumberField *pictureOffsetVField = nullptr;
    ValueSlider *pictureRotationSlider = nullptr;
    QLabel *pictureRotationLabel = nullptr;
    ValueSlider *pictureOpacitySlider = nullptr;
    QLabel *pictureOpacityLabel = nullptr;
    NumberField *pictureWidthField = nullptr;
    NumberField *pictureHeightField = nullptr;
    QCheckBox *behindContentBox = nullptr;
    QComboBox *layerUsageBox = nullptr;
};
