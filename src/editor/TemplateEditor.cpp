#include "editor/TemplateEditor.h"

#include "editor/ColorButton.h"
#include "editor/NumberField.h"
#include "editor/ValueSlider.h"
#include "model/CurrentTemplate.h"
#include "model/DecodedTemplate.h"
#include "model/TextPlaceholders.h"
#include "model/TextStyle.h"
#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "platform/ImageLoader.h"
#include "platform/KeyedArchive.h"
#include "render/WatermarkView.h"
#include "ui/FileDialog.h"
#include "ui/FontDialog.h"
#include "util/Log.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace TemplateKeys;

namespace {

// The placement items of both location pop-ups, in order, with the codes
// the record stores.
struct PlacementItem
{
    const char *title;
    int tag;
};
constexpr PlacementItem placementItems[] = {
    {QT_TRANSLATE_NOOP("TemplateEditor", "Top Left"), 8},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Top Center"), 9},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Top Right"), 10},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Center Left"), 11},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Center Center"), 12},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Center Right"), 13},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Bottom Left"), 14},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Bottom Center"), 15},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Bottom Right"), 16},
};

// The items of the layer pop-up, with the numbers "layer usage" stores.
struct LayerItem
{
    const char *title;
    LayerUsage usage;
};
constexpr LayerItem layerItems[] = {
    {QT_TRANSLATE_NOOP("TemplateEditor", "Shown on screen and printed"), LayerUsage::ViewAndPrint},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Printed only"), LayerUsage::PrintOnly},
    {QT_TRANSLATE_NOOP("TemplateEditor", "Shown on screen only"), LayerUsage::ViewOnly},
};

// The picture types the chooser offers, in both cases.
const QStringList pictureTypes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                  QStringLiteral("png"), QStringLiteral("psd"),  QStringLiteral("tga"),
                                  QStringLiteral("sgi"), QStringLiteral("pict"), QStringLiteral("tiff"),
                                  QStringLiteral("tif"), QStringLiteral("bmp")};

constexpr double largestFontSize = 1000;
constexpr double largestOffset = 100000;
constexpr double largestShadowOffset = 10000;
constexpr double largestPictureSide = 100000;
const QString defaultFontName = QStringLiteral("Tahoma");
constexpr double defaultFontSize = 13;

// Offsets are stored as 32-bit floats.
QVariant storedFloat(double value)
{
    return double(float(value));
}

QString degrees(double value)
{
    return QStringLiteral("%1\u00B0").arg(int(std::trunc(value)));
}

QString percent(double value)
{
    return QStringLiteral("%1 %").arg(std::lround(value * 100));
}

NumberField *numberField(const QString &name, double minimum, double maximum, int decimals)
{
    auto *field = new NumberField;
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    field->setDecimals(decimals);
    field->setSingleStep(1);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-100000.00")) + 40);
    field->setMaximumWidth(field->minimumWidth());
    return field;
}

ValueSlider *slider(const QString &name, double minimum, double maximum, int steps)
{
    auto *control = new ValueSlider(minimum, maximum, steps);
    control->setObjectName(name);
    return control;
}

// The grey value label beside a slider.
QLabel *degreeLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("100 % ")));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget *row(std::initializer_list<QWidget *> widgets, bool stretch = false)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    if (stretch)
        layout->addStretch(1);
    return box;
}

QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

void selectTag(QComboBox *popUp, const QVariant &value, int fallbackTag)
{
    int index = popUp->findData(ValueConversion::integerPart(value));
    if (index < 0)
        index = popUp->findData(fallbackTag);
    popUp->setCurrentIndex(index);
}

} // namespace

TemplateEditor::TemplateEditor(CurrentTemplate &currentTemplate, QObject *parent)
    : QObject(parent)
    , m_currentTemplate(currentTemplate)
    , m_fontName(defaultFontName)
    , m_fontSize(defaultFontSize)
{}

TemplateEditor::~TemplateEditor()
{
    delete m_window;
}

Done TemplateEditor::open(const QString &recordPath)
{
    Result<EditedRecord> record = EditedRecord::open(recordPath);
    if (!record) {
        Log::write(QStringLiteral("ERROR: The template %1 cannot be opened: %2").arg(recordPath, record.reason()));
        return record.failure();
    }
    m_record = std::move(*record);
    m_currentTemplate.assign(m_record.values());
    if (m_window) {
        fillControls();
        preview->setRecord(m_record.path());
    }
    return {};
}

QWidget *TemplateEditor::window()
{
    if (!m_window)
        buildWindow();
    return m_window;
}

void TemplateEditor::recordRenamed(const QString &oldPath, const QString &newPath)
{
    if (m_record.path().isEmpty() || m_record.path() != oldPath)
        return;
    m_record.setPath(newPath);
    if (m_window) {
        preview->setRecord(newPath);
        updateTitle();
    }
}

void TemplateEditor::recordRemoved(const QString &path)
{
    if (m_record.path().isEmpty() || m_record.path() != path)
        return;
    m_record = EditedRecord();
    if (m_window) {
        preview->setRecord(QString());
        m_window->close();
    }
}

void TemplateEditor::buildWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("watermarkTemplate"));

    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(createTextTab(), tr("Text"));
    tabs->addTab(createShadowTab(), tr("Shadow and Outline"));
    tabs->addTab(createPictureTab(), tr("Picture"));
    tabs->addTab(createLayerTab(), tr("Layer"));

    saveWarningLabel = new QLabel;
    saveWarningLabel->setObjectName(QStringLiteral("saveWarningLabel"));
    saveWarningLabel->setWordWrap(true);
    saveWarningLabel->setStyleSheet(QStringLiteral("color: #b3261e;"));
    saveWarningLabel->hide();

    auto *controls = new QVBoxLayout;
    controls->addWidget(tabs);
    controls->addWidget(saveWarningLabel);

    preview = new WatermarkView;
    preview->setObjectName(QStringLiteral("preview"));

    auto *layout = new QHBoxLayout(m_window);
    layout->addLayout(controls, 0);
    layout->addWidget(preview, 1);

    fillPlacements(placementBox);
    fillPlacements(picturePlacementBox);
    fillThicknesses();
    connectHandlers();

    auto *close = new QShortcut(QKeySequence::Close, m_window);
    connect(close, &QShortcut::activated, m_window, &QWidget::close);

    // The window is loaded once and loads the record again into its controls.
    if (!m_record.path().isEmpty())
        if (Result<EditedRecord> reread = EditedRecord::open(m_record.path()))
            m_record = std::move(*reread);
    m_currentTemplate.assign(m_record.values());
    fillControls();
    preview->setRecord(m_record.path());
    m_window->resize(m_window->sizeHint().expandedTo(QSize(900, 600)));
}

QWidget *TemplateEditor::createTextTab()
{
    textField = new QLineEdit;
    textField->setObjectName(QStringLiteral("textField"));
    auto *mediumDate = new QPushButton(tr("Insert Date"));
    mediumDate->setObjectName(QStringLiteral("insertDateButton"));
    mediumDate->setToolTip(tr("Appends {DATE_MEDIUM}: the date of the day of stamping, as in \"Dec 18, 2026\""));
    auto *longDate = new QPushButton(tr("Insert Long Date"));
    longDate->setObjectName(QStringLiteral("insertLongDateButton"));
    longDate->setToolTip(tr("Appends {DATE_LONG}: the date of the day of stamping, as in \"December 18, 2026\""));
    connect(mediumDate, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::dateMedium); });
    connect(longDate, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::dateLong); });
    auto *pageNumber = new QPushButton(tr("Insert Page Number"));
    pageNumber->setObjectName(QStringLiteral("insertPageNumberButton"));
    pageNumber->setToolTip(tr("Appends {PAGE}: the number of the page stamped, as in \"3\""));
    auto *pageCount = new QPushButton(tr("Insert Page Count"));
    pageCount->setObjectName(QStringLiteral("insertPageCountButton"));
    pageCount->setToolTip(tr("Appends {PAGES}: how many pages the file has, as in \"12\""));
    auto *fileName = new QPushButton(tr("Insert File Name"));
    fileName->setObjectName(QStringLiteral("insertFileNameButton"));
    fileName->setToolTip(tr("Appends {FILENAME}: the name of the file stamped, as in \"report.pdf\""));
    connect(pageNumber, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::pageNumber); });
    connect(pageCount, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::pageCount); });
    connect(fileName, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::fileName); });

    fontField = new QLineEdit;
    fontField->setObjectName(QStringLiteral("fontField"));
    fontField->setToolTip(tr("The font's PostScript name"));
    fontSizeField = new QLineEdit;
    fontSizeField->setObjectName(QStringLiteral("fontSizeField"));
    fontSizeField->setMaximumWidth(fontSizeField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    fontSizeField->setAlignment(Qt::AlignRight);
    auto *chooseFont = new QPushButton(tr("Choose..."));
    chooseFont->setObjectName(QStringLiteral("chooseFontButton"));
    connect(chooseFont, &QPushButton::clicked, this, &TemplateEditor::chooseFont);
    fontNoteLabel = new QLabel;
    fontNoteLabel->setObjectName(QStringLiteral("fontNoteLabel"));
    fontNoteLabel->setWordWrap(true);
    fontNoteLabel->setForegroundRole(QPalette::PlaceholderText);
    fontNoteLabel->hide();

    fillBox = new QCheckBox(tr("Fill text"));
    fillBox->setObjectName(QStringLiteral("fillBox"));
    textColorButton = new ColorButton;
    textColorButton->setObjectName(QStringLiteral("textColorButton"));
    textColorButton->setToolTip(tr("Text Colour"));

    placementBox = new QComboBox;
    placementBox->setObjectName(QStringLiteral("placementBox"));
    offsetHField = numberField(QStringLiteral("offsetHField"), -largestOffset, largestOffset, 2);
    offsetVField = numberField(QStringLiteral("offsetVField"), -largestOffset, largestOffset, 2);
    rotationSlider = slider(QStringLiteral("rotationSlider"), 0, 360, 360);
    rotationLabel = degreeLabel(QStringLiteral("rotationLabel"));
    opacitySlider = slider(QStringLiteral("opacitySlider"), 0, 1, 100);
    opacityLabel = degreeLabel(QStringLiteral("opacityLabel"));
    coverPageBox = new QCheckBox(tr("Repeat to cover the page"));
    coverPageBox->setObjectName(QStringLiteral("coverPageBox"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(caption(tr("&Text:"), textField), textField);
    form->addRow(QString(), row({mediumDate, longDate}, true));
    form->addRow(QString(), row({pageNumber, pageCount, fileName}, true));
    form->addRow(caption(tr("&Font:"), fontField), row({fontField, fontSizeField, new QLabel(tr("pt")), chooseFont}));
    form->addRow(QString(), fontNoteLabel);
    form->addRow(tr("Colour:"), row({fillBox, textColorButton}, true));
    form->addRow(caption(tr("&Placement:"), placementBox), placementBox);
    form->addRow(caption(tr("Offset &across:"), offsetHField), offsetHField);
    form->addRow(caption(tr("Offset &up:"), offsetVField), offsetVField);
    form->addRow(caption(tr("&Rotation:"), rotationSlider), row({rotationSlider, rotationLabel}));
    form->addRow(caption(tr("&Opacity:"), opacitySlider), row({opacitySlider, opacityLabel}));
    form->addRow(QString(), coverPageBox);
    return tab;
}

QWidget *TemplateEditor::createShadowTab()
{
    shadowBox = new QCheckBox(tr("Add shadow"));
    shadowBox->setObjectName(QStringLiteral("shadowBox"));
    shadowHField = numberField(QStringLiteral("shadowHField"), -largestShadowOffset, largestShadowOffset, 2);
    shadowVField = numberField(QStringLiteral("shadowVField"), -largestShadowOffset, largestShadowOffset, 2);
    shadowBlurField = numberField(QStringLiteral("shadowBlurField"), 0, TextStyle::maximumShadowBlur, 2);
    shadowColorButton = new ColorButton;
    shadowColorButton->setObjectName(QStringLiteral("shadowColorButton"));
    shadowColorButton->setToolTip(tr("Shadow Colour"));

    outlineBox = new QCheckBox(tr("Draw outline"));
    outlineBox->setObjectName(QStringLiteral("outlineBox"));
    outlineColorButton = new ColorButton;
    outlineColorButton->setObjectName(QStringLiteral("outlineColorButton"));
    outlineColorButton->setToolTip(tr("Outline Colour"));
    outlineThicknessBox = new QComboBox;
    outlineThicknessBox->setObjectName(QStringLiteral("outlineThicknessBox"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(shadowBox);
    form->addRow(caption(tr("Offset across:"), shadowHField), shadowHField);
    form->addRow(caption(tr("Offset up:"), shadowVField), shadowVField);
    form->addRow(caption(tr("Blur radius:"), shadowBlurField), shadowBlurField);
    form->addRow(tr("Colour:"), row({shadowColorButton}, true));
    form->addItem(new QSpacerItem(0, 12));
    form->addRow(outlineBox);
    form->addRow(tr("Colour:"), row({outlineColorButton}, true));
    form->addRow(caption(tr("Thickness:"), outlineThicknessBox), row({outlineThicknessBox}, true));
    return tab;
}

QWidget *TemplateEditor::createPictureTab()
{
    picturePathField = new QLineEdit;
    picturePathField->setObjectName(QStringLiteral("picturePathField"));
    picturePathField->setClearButtonEnabled(true);
    picturePathField->setPlaceholderText(tr("No picture"));
    auto *choosePicture = new QPushButton(tr("Choose..."));
    choosePicture->setObjectName(QStringLiteral("choosePictureButton"));
    connect(choosePicture, &QPushButton::clicked, this, &TemplateEditor::choosePicture);

    picturePlacementBox = new QComboBox;
    picturePlacementBox->setObjectName(QStringLiteral("picturePlacementBox"));
    pictureOffsetHField = numberField(QStringLiteral("pictureOffsetHField"), -largestOffset, largestOffset, 2);
    pictureOffsetVField = numberField(QStringLiteral("pictureOffsetVField"), -largestOffset, largestOffset, 2);
    pictureRotationSlider = slider(QStringLiteral("pictureRotationSlider"), 0, 360, 360);
    pictureRotationLabel = degreeLabel(QStringLiteral("pictureRotationLabel"));
    pictureOpacitySlider = slider(QStringLiteral("pictureOpacitySlider"), 0, 1, 100);
    pictureOpacityLabel = degreeLabel(QStringLiteral("pictureOpacityLabel"));
    pictureWidthField = numberField(QStringLiteral("pictureWidthField"), 0, largestPictureSide, 0);
    pictureHeightField = numberField(QStringLiteral("pictureHeightField"), 0, largestPictureSide, 0);
    pictureWidthField->setSuffix(tr(" px"));
    pictureHeightField->setSuffix(tr(" px"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(caption(tr("P&icture:"), picturePathField), row({picturePathField, choosePicture}));
    form->addRow(caption(tr("&Placement:"), picturePlacementBox), picturePlacementBox);
    form->addRow(caption(tr("Offset &across:"), pictureOffsetHField), pictureOffsetHField);
    form->addRow(caption(tr("Offset &up:"), pictureOffsetVField), pictureOffsetVField);
    form->addRow(caption(tr("&Rotation:"), pictureRotationSlider), row({pictureRotationSlider, pictureRotationLabel}));
    form->addRow(caption(tr("&Opacity:"), pictureOpacitySlider), row({pictureOpacitySlider, pictureOpacityLabel}));
    form->addRow(caption(tr("&Width:"), pictureWidthField), pictureWidthField);
    form->addRow(caption(tr("&Height:"), pictureHeightField), pictureHeightField);
    return tab;
}

QWidget *TemplateEditor::createLayerTab()
{
    behindContentBox = new QCheckBox(tr("Behind the page content"));
    behindContentBox->setObjectName(QStringLiteral("behindContentBox"));
    behindContentBox->setToolTip(tr("The page's text and pictures are drawn over the watermark"));
    layerUsageBox = new QComboBox;
    layerUsageBox->setObjectName(QStringLiteral("layerUsageBox"));
    layerUsageBox->setToolTip(tr("The watermark is the layer \u201cWatermark\u201d, which viewers can hide"));
    for (const LayerItem &item : layerItems)
        layerUsageBox->addItem(tr(item.title), int(item.usage));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(behindContentBox);
    form->addRow(caption(tr("&Watermark layer:"), layerUsageBox), layerUsageBox);
    return tab;
}

// Only what the user does saves (activated, clicked, editing ended, moved):
// the values the loading shows send none of these.
void TemplateEditor::connectHandlers()
{
    const auto onEditingEnded = [this](QLineEdit *field, auto handler) {
        connect(field, &QLineEdit::editingFinished, this, [field, handler] {
            if (!field->isModified())
                return;
            field->setModified(false);
            handler();
        });
    };
    onEditingEnded(textField, [this] { setValue(textKey, textField->text()); });
    onEditingEnded(fontSizeField, [this] { fontSizeEditingEnded(); });
    onEditingEnded(picturePathField, [this] { picturePathEdited(); });
    // The font field alone changes nothing: the font changes when its size
    // is entered or a font is chosen.

    const std::pair<ColorButton *, const QString *> wells[] = {
        {textColorButton, &textColorKey}, {shadowColorButton, &shadowColorKey}, {outlineColorButton, &edgeColorKey}};
    for (const auto &[well, key] : wells)
        connect(well, &ColorButton::colorChosen, this,
                [this, well = well, key = key] { setValue(*key, well->archive()); });

    const std::pair<NumberField *, const QString *> floats[] = {{offsetHField, &offsetHKey},
                                                                {offsetVField, &offsetVKey},
                                                                {shadowHField, &shadowHKey},
                                                                {shadowVField, &shadowVKey},
                                                                {shadowBlurField, &shadowBlurKey},
                                                                {pictureOffsetHField, &pictureOffsetHKey},
                                                                {pictureOffsetVField, &pictureOffsetVKey}};
    for (const auto &[field, key] : floats)
        connect(field, &NumberField::edited, this,
                [this, field = field, key = key] { setValue(*key, storedFloat(field->value())); });
    const std::pair<NumberField *, const QString *> integers[] = {{pictureWidthField, &pictureWidthKey},
                                                                  {pictureHeightField, &pictureHeightKey}};
    for (const auto &[field, key] : integers)
        connect(field, &NumberField::edited, this,
                [this, field = field, key = key] { setValue(*key, qlonglong(std::trunc(field->value()))); });

    connect(rotationSlider, &ValueSlider::moved, this, [this] {
        rotationLabel->setText(degrees(rotationSlider->exactValue()));
        setValue(rotationKey, rotationSlider->exactValue());
    });
    connect(opacitySlider, &ValueSlider::moved, this,
            [this] { setValue(transparencyKey, opacitySlider->exactValue()); });
    connect(pictureRotationSlider, &ValueSlider::moved, this, [this] {
        pictureRotationLabel->setText(degrees(pictureRotationSlider->exactValue()));
        setValue(pictureRotationKey, qlonglong(std::trunc(pictureRotationSlider->exactValue())));
    });
    connect(pictureOpacitySlider, &ValueSlider::moved, this,
            [this] { setValue(pictureTransparencyKey, pictureOpacitySlider->exactValue()); });

    const std::pair<QCheckBox *, const QString *> boxes[] = {{shadowBox, &addShadowKey},
                                                             {fillBox, &fillTextKey},
                                                             {outlineBox, &drawEdgeKey},
                                                             {coverPageBox, &coverPageKey},
                                                             {behindContentBox, &behindContentKey}};
    for (const auto &[box, key] : boxes)
        connect(box, &QCheckBox::clicked, this, [this, key = key](bool on) {
            updateEnabling();
            setValue(*key, on);
        });

    const PlacementControls placements[] = {
        {placementBox, offsetHField, offsetVField, locationKey, offsetHKey, offsetVKey},
        {picturePlacementBox, pictureOffsetHField, pictureOffsetVField, pictureLocationKey, pictureOffsetHKey,
         pictureOffsetVKey}};
    for (const PlacementControls &controls : placements)
        connect(controls.popUp, &QComboBox::activated, this, [this, controls] { choosePlacement(controls); });
    connect(layerUsageBox, &QComboBox::activated, this,
            [this] { setValue(layerUsageKey, qlonglong(layerUsageBox->currentData().toInt())); });
    connect(outlineThicknessBox, &QComboBox::activated, this,
            [this] { setValue(edgeThicknessKey, qlonglong(outlineThicknessBox->currentText().toInt())); });

    // The clear button at the end of the picture path field.
    if (auto *clear = picturePathField->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        connect(clear, &QAction::triggered, this, &TemplateEditor::clearPicture);
}

void TemplateEditor::fillPlacements(QComboBox *popUp)
{
    popUp->clear();
    for (const PlacementItem &item : placementItems)
        popUp->addItem(tr(item.title), item.tag);
}

void TemplateEditor::fillThicknesses()
{
    outlineThicknessBox->clear();
    for (int thickness = 1; thickness <= 10; ++thickness)
        outlineThicknessBox->addItem(QString::asprintf("%d", thickness));
}

void TemplateEditor::fillControls()
{
    using ValueConversion::integerPart;
    using ValueConversion::realValue;
    const auto value = [this](const QString &key) {
        return m_record.value(key);
    };

    textField->setText(ValueConversion::stringValue(value(textKey)));
    textField->setModified(false);
    if (const Result<KeyedArchive::Font> font = KeyedArchive::unarchiveFont(value(textFontKey).toByteArray())) {
        setCurrentFont(font->postScriptName, font->pointSize);
        fontField->setText(font->postScriptName);
        fontSizeField->setText(QString::number(int(std::trunc(font->pointSize))));
    } else {
        m_fontName.clear();
        m_fontSize = 0;
        fontField->clear();
        fontSizeField->clear();
    }
    fontSizeField->setModified(false);
    showFontNote();

    textColorButton->setArchive(value(textColorKey).toByteArray());
    selectTag(placementBox, value(locationKey), 12);
    offsetHField->showValue(float(realValue(value(offsetHKey))));
    offsetVField->showValue(float(realValue(value(offsetVKey))));
    rotationSlider->showValue(realValue(value(rotationKey)));
    rotationLabel->setText(degrees(realValue(value(rotationKey))));
    opacitySlider->showValue(realValue(value(transparencyKey)));
    opacityLabel->setText(percent(realValue(value(transparencyKey))));
    shadowBox->setChecked(ValueConversion::boolValue(value(addShadowKey)));
    shadowHField->showValue(float(realValue(value(shadowHKey))));
    shadowVField->showValue(float(realValue(value(shadowVKey))));
    shadowBlurField->showValue(float(realValue(value(shadowBlurKey))));
    shadowColorButton->setArchive(value(shadowColorKey).toByteArray());
    fillBox->setChecked(ValueConversion::boolValue(value(fillTextKey)));
    outlineBox->setChecked(ValueConversion::boolValue(value(drawEdgeKey)));
    outlineColorButton->setArchive(value(edgeColorKey).toByteArray());
    outlineThicknessBox->setCurrentIndex(
        outlineThicknessBox->findText(QString::number(integerPart(value(edgeThicknessKey)))));
    coverPageBox->setChecked(ValueConversion::boolValue(value(coverPageKey)));
    picturePathField->setText(ValueConversion::stringValue(value(picturePathKey)));
    picturePathField->setModified(false);
    selectTag(picturePlacementBox, value(pictureLocationKey), 12);
    pictureOffsetHField->showValue(float(realValue(value(pictureOffsetHKey))));
    pictureOffsetVField->showValue(float(realValue(value(pictureOffsetVKey))));
    pictureRotationSlider->showValue(integerPart(value(pictureRotationKey)));
    pictureRotationLabel->setText(degrees(integerPart(value(pictureRotationKey))));
    pictureOpacitySlider->showValue(realValue(value(pictureTransparencyKey)));
    pictureOpacityLabel->setText(percent(realValue(value(pictureTransparencyKey))));
    pictureWidthField->showValue(integerPart(value(pictureWidthKey)));
    pictureHeightField->showValue(integerPart(value(pictureHeightKey)));
    // A record without these keys shows their defaults and keeps lacking them.
    behindContentBox->setChecked(ValueConversion::boolValue(value(behindContentKey)));
    selectTag(layerUsageBox, value(layerUsageKey), int(LayerUsage::ViewAndPrint));

    updateEnabling();
    updateTitle();
    showWarning(QString());
}

void TemplateEditor::updateEnabling()
{
    const bool shadow = shadowBox->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(shadowHField), static_cast<QWidget *>(shadowVField),
                             static_cast<QWidget *>(shadowBlurField), static_cast<QWidget *>(shadowColorButton)})
        control->setEnabled(shadow);
    textColorButton->setEnabled(fillBox->isChecked());
    outlineColorButton->setEnabled(outlineBox->isChecked());
    outlineThicknessBox->setEnabled(outlineBox->isChecked());
    const bool placed = !coverPageBox->isChecked();
    placementBox->setEnabled(placed);
    offsetHField->setEnabled(placed);
    offsetVField->setEnabled(placed);
}

void TemplateEditor::updateTitle()
{
    QString name = QFileInfo(m_record.path()).fileName();
    name.chop(QStringLiteral("_conf.plist").size());
    m_window->setWindowTitle(name.isEmpty() ? tr("Template Editor") : tr("%1 \u2013 Template Editor").arg(name));
}

void TemplateEditor::setCurrentFont(const QString &postScriptName, double pointSize)
{
    m_fontName = postScriptName;
    m_fontSize = pointSize;
}

// The stored name stays what the user sees; where it is not installed the
// note tells which face the preview and the output draw with.
void TemplateEditor::showFontNote()
{
    QString note;
    if (m_fontSize <= 0) {
        note = tr("The stored font cannot be read: choose a font.");
    } else if (const FontCatalog::Resolved resolved = FontCatalog::fontForPostScriptName(m_fontName, m_fontSize);
               !resolved.exact) {
        note = tr("Not installed here: the preview and the output use \u201c%1\u201d.")
                   .arg(resolved.postScriptName.isEmpty() ? resolved.font.family() : resolved.postScriptName);
    }
    fontNoteLabel->setText(note);
    fontNoteLabel->setVisible(!note.isEmpty());
}

void TemplateEditor::chooseFont()
{
    if (m_fontSize <= 0)
        setCurrentFont(defaultFontName, defaultFontSize);
    const QFont initial = FontCatalog::fontForPostScriptName(m_fontName, m_fontSize).font;
    const std::optional<QFont> chosen = FontDialog::getFont(m_window, initial, tr("Choose Font"));
    if (!chosen)
        return;
    QString name = FontCatalog::postScriptNameOf(*chosen);
    if (name.isEmpty())
        name = chosen->family().remove(QLatin1Char(' '));
    const double size = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : defaultFontSize;
    setCurrentFont(name, size);
    fontField->setText(name);
    fontSizeField->setText(QString::asprintf("%.0f", size));
    showFontNote();
    setValue(textFontKey, KeyedArchive::archiveFont({name, size, 16}));
}

// A size that is not a number, is at most 0 or is beyond 1000 points keeps
// the font the template has.
void TemplateEditor::fontSizeEditingEnded()
{
    bool isNumber = false;
    const double size = QLocale().toDouble(fontSizeField->text().trimmed(), &isNumber);
    const double accepted = isNumber ? size : fontSizeField->text().trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(accepted) || accepted <= 0 || accepted > largestFontSize) {
        fontSizeField->setText(m_fontSize > 0 ? QString::number(int(std::trunc(m_fontSize))) : QString());
        showWarning(tr("A font size is a number above 0 and up to %1 points; the font was kept.").arg(largestFontSize));
        return;
    }
    QString name = fontField->text().trimmed();
    if (name.isEmpty())
        name = m_fontName.isEmpty() ? defaultFontName : m_fontName;
    setCurrentFont(name, accepted);
    showFontNote();
    setValue(textFontKey, KeyedArchive::archiveFont({name, accepted, 16}));
}

void TemplateEditor::appendPlaceholder(const QString &placeholder)
{
    textField->setText(QStringLiteral("%1%2").arg(textField->text(), placeholder));
    textField->setModified(false);
    setValue(textKey, textField->text());
}

// Choosing a placement, even the one already chosen, puts the stamp back on it.
void TemplateEditor::choosePlacement(const PlacementControls &controls)
{
    controls.offsetH->showValue(0);
    controls.offsetV->showValue(0);
    m_record.set(controls.offsetHKey, storedFloat(0));
    m_record.set(controls.offsetVKey, storedFloat(0));
    setValue(controls.key, qlonglong(controls.popUp->currentData().toInt()));
}

void TemplateEditor::choosePicture()
{
    QStringList patterns;
    for (const QString &type : pictureTypes)
        patterns << QStringLiteral("*.%1").arg(type) << QStringLiteral("*.%1").arg(type.toUpper());
    const QString path = FileDialog::getOpenFileName(m_window, tr("Choose Picture"),
                                                     tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (path.isEmpty())
        return;
    const QSize size = ImageLoader::pixelSize(path);
    const QSize stored = size.isValid() ? size : QSize(0, 0);
    picturePathField->setText(path);
    picturePathField->setModified(false);
    pictureWidthField->showValue(stored.width());
    pictureHeightField->showValue(stored.height());
    m_record.set(picturePathKey, path);
    m_record.set(pictureWidthKey, qlonglong(stored.width()));
    setValue(pictureHeightKey, qlonglong(stored.height()));
    if (!size.isValid())
        showWarning(tr("\u201c%1\u201d cannot be read as a picture; its size was set to 0 by 0.")
                        .arg(QFileInfo(path).fileName()));
}

void TemplateEditor::clearPicture()
{
    picturePathField->clear();
    picturePathField->setModified(false);
    pictureWidthField->showValue(0);
    pictureHeightField->showValue(0);
    m_record.set(picturePathKey, QString());
    m_record.set(pictureWidthKey, qlonglong(0));
    setValue(pictureHeightKey, qlonglong(0));
}

// An emptied path takes the size with it; a path typed by hand keeps the
// size the fields hold.
void TemplateEditor::picturePathEdited()
{
    if (picturePathField->text().isEmpty()) {
        clearPicture();
        return;
    }
    setValue(picturePathKey, picturePathField->text());
}

void TemplateEditor::setValue(const QString &key, const QVariant &value)
{
    m_record.set(key, value);
    save();
}

void TemplateEditor::save()
{
    if (m_record.path().isEmpty())
        return;
    const Done saved = m_record.save();
    showWarning(saved ? QString() : tr("The template could not be saved: %1").arg(saved.reason()));
    m_currentTemplate.assign(m_record.values());
    preview->update();
}

void TemplateEditor::showWarning(const QString &text)
{
    saveWarningLabel->setText(text);
    saveWarningLabel->setVisible(!text.isEmpty());
}
