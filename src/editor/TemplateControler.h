#pragma once

#include "model/EditedRecord.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ColorWell;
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
class TemplateControler : public QObject
{
    Q_OBJECT

public:
    explicit TemplateControler(CurrentTemplate &currentTemplate, QObject *parent = nullptr);
    ~TemplateControler() override;

    // Opens the record at path: reads it (raw: placeholders stay as typed),
    // fills the controls once the window exists and redraws the preview. A
    // record that cannot be read is not opened, the editor keeps what it had,
    // and the reason is answered.
    Done setTempConfFileName(const QString &recordPath);
    const QString &m_strTemplateConfPathName() const { return m_record.path(); }

    // The window, built and filled the first time it is asked for.
    QWidget *window();
    bool isWindowLoaded() const { return m_window != nullptr; }

    // The template was renamed or removed: an editor on its record follows
    // it to the new path, or closes and forgets the record.
    void recordRenamed(const QString &oldPath, const QString &newPath);
    void recordRemoved(const QString &path);

private:
    void windowDidLoad();
    QWidget *createTextTab();
    QWidget *createShadowTab();
    QWidget *createPictureTab();
    QWidget *createLayerTab();
    void connectHandlers();
    void resetLocationPopUpBtn(QComboBox *popUp);
    void resetEdgeLineThicknessPopUpBtn();
    void loadDataFromDict();
    void resetCtrlsState();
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
    void chooseImgFilePath();
    void imgPathSearchTextFieldCancelBtnAct();
    void imgPathEditingEnded();
    void setValue(const QString &key, const QVariant &value);
    void saveChangeToFile();
    void showWarning(const QString &text);

    CurrentTemplate &m_currentTemplate;
    EditedRecord m_record;
    QString m_fontName;
    double m_fontSize = 0; // 0: no current font

    QPointer<QWidget> m_window;
    QTabWidget *fTabView = nullptr;
    WatermarkView *fWatermarkView = nullptr;
    QLabel *m_warningLabel = nullptr;

    QLineEdit *fTextTextField = nullptr;
    QLineEdit *fFontTextField = nullptr;
    QLineEdit *fTextSizeTextField = nullptr;
    QLabel *m_fontNoteLabel = nullptr;
    ColorWell *fTextColorColorWell = nullptr;
    QComboBox *fLocationPopUpBtn = nullptr;
    NumberField *fOffsetHTextField = nullptr;
    NumberField *fOffsetVTextField = nullptr;
    ValueSlider *fRotationSlider = nullptr;
    QLabel *fRotationLabel = nullptr;
    ValueSlider *fTransparencySlider = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QCheckBox *fAddShadowBtn = nullptr;
    NumberField *fShadowHorizontal = nullptr;
    NumberField *fShadowVertical = nullptr;
    NumberField *fShadowBlurRadius = nullptr;
    ColorWell *fShadowColorColorWell = nullptr;
    QCheckBox *fFillTextBtn = nullptr;
    QCheckBox *fDrawEdgeBtn = nullptr;
    ColorWell *fEdgeColorColorWell = nullptr;
    QComboBox *fEdgeLineThickness = nullptr;
    QCheckBox *fCoverImageBtn = nullptr;
    QLineEdit *fImgFilePathTextField = nullptr;
    QComboBox *fImgLocationPopUpBtn = nullptr;
    NumberField *fImgOffsetHTextField = nullptr;
    NumberField *fImgOffsetVTextField = nullptr;
    ValueSlider *fImgRotationSlider = nullptr;
    QLabel *fImgRotationLabel = nullptr;
    ValueSlider *fImgTransparencySlider = nullptr;
    QLabel *m_imgOpacityLabel = nullptr;
    NumberField *fImgNewWidthTextField = nullptr;
    NumberField *fImgNewHeightTextField = nullptr;
    QCheckBox *fBehindContentBtn = nullptr;
    QComboBox *fLayerUsagePopUpBtn = nullptr;
};
