#pragma once

#include "editor/FieldBinding.h"
#include "platform/KeyedArchive.h"

#include <QCoreApplication>
#include <QString>
#include <vector>

class ColorButton;
class EditedRecord;
class NumberField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QTabWidget;
class QWidget;
class ValueSlider;
class WatermarkView;

// The template editor's widgets, built into its window: four tabs of
// controls and the warning line beside the live preview, a divider between
// them, and a record shown in them. Each control's object name is the name
// of its member.
class QMenu;
class QUndoStack;

class EditorForm
{
    Q_DECLARE_TR_FUNCTIONS(EditorForm)

public:
    explicit EditorForm(QMainWindow *window);

    // Shows the record's values and the controls its boxes enable, and hides
    // the warning; the font note is left to showFontNote. Sends none of the
    // signals a user's edit sends.
    void fill(const EditedRecord &record);
    // The picture's path and size as the record stores them; a path that
    // names no picture is said under the field, where a screen reader reads
    // it with the field.
    void showPicture(const EditedRecord &record);
    // The size without its fraction; an empty field for no font (size 0).
    void showFontSize(double size);
    // The stored name stays what the user sees; where it is not installed
    // the note tells which face the preview and the output draw with.
    void showFontNote(const KeyedArchive::Font &font);
    void updateEnabling();
    // An empty text hides the line.
    void showWarning(const QString &text);
    // A record the editor may not write: every control disabled.
    void setReadOnly(bool readOnly);
    // The window's Edit menu with the history's Undo and Redo, named after
    // the change they take back or make again, whose shortcuts work wherever
    // the focus is in the window.
    QMenu *addEditMenu(QMainWindow *window, QUndoStack &history);
    // The controls that each show and take one key of the record as it is;
    // the font, the picture and the placements are filled on their own.
    const std::vector<FieldBinding> &bindings() const { return m_bindings; }

    QTabWidget *tabs = nullptr;
    WatermarkView *preview = nullptr;
    QLabel *saveWarningLabel = nullptr;
    // Beside the warning line: saves the kept changes again; copies a
    // read-only template into a new one.
    QPushButton *tryAgainButton = nullptr;
    QPushButton *duplicateButton = nullptr;

    QLineEdit *textField = nullptr;
    QPushButton *insertDateButton = nullptr;
    QPushButton *insertLongDateButton = nullptr;
    QPushButton *insertPageNumberButton = nullptr;
    QPushButton *insertPageCountButton = nullptr;
    QPushButton *insertFileNameButton = nullptr;
    QPushButton *insertBatesNumberButton = nullptr;
    QLineEdit *fontField = nullptr;
    QLineEdit *fontSizeField = nullptr;
    QPushButton *chooseFontButton = nullptr;
    QLabel *fontNoteLabel = nullptr;
    QCheckBox *fillBox = nullptr;
    ColorButton *textColorButton = nullptr;
    QComboBox *placementBox = nullptr;
    NumberField *offsetHField = nullptr;
    NumberField *offsetVField = nullptr;
    ValueSlider *rotationSlider = nullptr;
    NumberField *rotationField = nullptr;
    ValueSlider *opacitySlider = nullptr;
    QLabel *opacityLabel = nullptr;
    QCheckBox *coverPageBox = nullptr;

    QCheckBox *shadowBox = nullptr;
    NumberField *shadowHField = nullptr;
    NumberField *shadowVField = nullptr;
    NumberField *shadowBlurField = nullptr;
    ColorButton *shadowColorButton = nullptr;
    QCheckBox *outlineBox = nullptr;
    ColorButton *outlineColorButton = nullptr;
    QComboBox *outlineThicknessBox = nullptr;

    QLineEdit *picturePathField = nullptr;
    QPushButton *choosePictureButton = nullptr;
    QLabel *pictureNoteLabel = nullptr;
    QComboBox *picturePlacementBox = nullptr;
    NumberField *pictureOffsetHField = nullptr;
    NumberField *pictureOffsetVField = nullptr;
    ValueSlider *pictureRotationSlider = nullptr;
    NumberField *pictureRotationField = nullptr;
    ValueSlider *pictureOpacitySlider = nullptr;
    QLabel *pictureOpacityLabel = nullptr;
    NumberField *pictureWidthField = nullptr;
    NumberField *pictureHeightField = nullptr;

    QCheckBox *behindContentBox = nullptr;
    QCheckBox *removableBox = nullptr;
    QComboBox *layerUsageBox = nullptr;

private:
    QWidget *createTextTab();
    QWidget *createShadowTab();
    QWidget *createPictureTab();
    QWidget *createLayerTab();
    // What the form does by itself, before the editor records a change.
    void connectDisplay();
    // The wheel changes only the control that has focus.
    void guardWheel();
    void bindFields();
    // The opacity beside each opacity slider.
    void showOpacities();

    std::vector<FieldBinding> m_bindings;
};
