/*
 * Builds the template editor's controls in a main window and shows a record in them. The
 * constructor makes the tabs, the warning row and the preview, then binds, connects and guards the
 * controls, in that order because those steps copy pointers the tab functions set. A table ties
 * controls to record keys; fill walks it and runs the show function that fits each control's type,
 * while the font, the placements and the picture's path and size are shown by code of their own.
 * The form's own connections change only the display: check boxes enable controls, and a rotation
 * slider and its angle field follow each other.
 */
#include "editor/EditorForm.h"

#include "editor/ColorButton.h"
#include "editor/NumberField.h"
#include "editor/ValueSlider.h"
#include "editor/WheelGuard.h"
#include "model/DecodedTemplate.h"
#include "model/EditedRecord.h"
#include "model/RecordEdits.h"
#include "model/TemplatePicture.h"
#include "model/TextStyle.h"
#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "render/WatermarkView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>

using namespace TemplateKeys;
using ValueConversion::boolValue;
using ValueConversion::integerPart;
using ValueConversion::realValue;

namespace {

// The placement items of both placement boxes, in order, with the codes the
// record stores.
struct PlacementItem
{
    // The untranslated text, only marked for translation here; it goes through tr when the
    // constructor adds the item to a box.
    const char *title;
    int code;
};
// The codes run row by row from the top left, so a code is 8 + 3 * row + column: Center Right, row
// 1 and column 2, is 13. An item is selected by its code and not by its position, so the order
// here decides only how the list reads.
constexpr PlacementItem placementItems[] = {
    {QT_TRANSLATE_NOOP("EditorForm", "Top Left"), 8},       {QT_TRANSLATE_NOOP("EditorForm", "Top Center"), 9},
    {QT_TRANSLATE_NOOP("EditorForm", "Top Right"), 10},     {QT_TRANSLATE_NOOP("EditorForm", "Center Left"), 11},
    {QT_TRANSLATE_NOOP("EditorForm", "Center Center"), 12}, {QT_TRANSLATE_NOOP("EditorForm", "Center Right"), 13},
    {QT_TRANSLATE_NOOP("EditorForm", "Bottom Left"), 14},   {QT_TRANSLATE_NOOP("EditorForm", "Bottom Center"), 15},
    {QT_TRANSLATE_NOOP("EditorForm", "Bottom Right"), 16},
};
// Shown for a record whose placement code no item carries.
constexpr int centerCode = 12;

// The items of the layer box, with the numbers "layer usage" stores.
struct LayerItem
{
    const char *title;
    // Added to the box as an int, because selectData looks items up by integer.
    LayerUsage usage;
};
constexpr LayerItem layerItems[] = {
    {QT_TRANSLATE_NOOP("EditorForm", "Shown on screen and printed"), LayerUsage::ViewAndPrint},
    {QT_TRANSLATE_NOOP("EditorForm", "Printed only"), LayerUsage::PrintOnly},
    {QT_TRANSLATE_NOOP("EditorForm", "Shown on screen only"), LayerUsage::ViewOnly},
};

// The offset limits hold in both directions, from minus to plus; the picture side's is an upper
// limit only, as its lower one is the smallest side a picture may have.
constexpr double largestOffset = 100000;
constexpr double largestShadowOffset = 10000;
constexpr double largestPictureSide = 100000;

// Rounds a share to whole percent, halves away from zero: 0.125 gives 12.5 and shows as "13 %".
// The second percent sign has no digit after it, so arg leaves it in the text.
QString percent(double value)
{
    return QStringLiteral("%1 %").arg(std::lround(value * 100));
}

// As wide as the widest value of its range, with its suffix.
void fitToRange(NumberField *field)
{
    // Both ends are measured because the longer text may be at either: for the offsets it is
    // -100000, with its sign, and for an angle 360. The width is then fixed, so the field does not
    // change size with its value.
    const QFontMetrics metrics = field->fontMetrics();
    int widest = 0;
    for (const double value : {field->minimum(), field->maximum()})
        widest = std::max(widest, metrics.horizontalAdvance(field->textFromValue(value) + field->suffix()));
    field->setFixedWidth(widest + 40);
}

// Makes a field without a parent; the layout it is added to later gives it one, and with it an
// owner. The other helpers below leave their widgets to a layout in the same way.
NumberField *numberField(const QString &name, double minimum, double maximum, int decimals,
                         const QString &suffix = QString())
{
    auto *field = new NumberField;
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    field->setDecimals(decimals);
    // An arrow key moves by a whole unit even where two decimals are shown: 2.50 becomes 3.50.
    field->setSingleStep(1);
    field->setSuffix(suffix);
    // Comes last, as it measures with the range, the decimals and the suffix set above.
    fitToRange(field);
    return field;
}

// What the output uses as its integer part is shown and typed whole.
NumberField *wholeField(const QString &name, double minimum, double maximum, const QString &suffix = QString())
{
    return numberField(name, minimum, maximum, 0, suffix);
}

// The number of steps sets how fine the slider is: 0 to 360 in 360 steps is one degree a step, 0
// to 1 in 100 steps is one percent.
ValueSlider *slider(const QString &name, double minimum, double maximum, int steps)
{
    auto *control = new ValueSlider(minimum, maximum, steps);
    control->setObjectName(name);
    return control;
}

// The angle beside a rotation slider, in whole degrees.
NumberField *angleField(const QString &name)
{
    return wholeField(name, 0, 360, QStringLiteral("\u00B0"));
}

// The grey value label beside a slider.
QLabel *valueLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Room for the longest value from the start, so the slider beside it keeps its length when "5
    // %" turns into "100 %".
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("100 % ")));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A line that says what is wrong, in red.
QLabel *problemLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    // A long reason grows downwards over several lines and does not force the window wider.
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b3261e;"));
    return label;
}

QPushButton *button(const QString &name, const QString &text, const QString &toolTip = QString())
{
    auto *control = new QPushButton(text);
    control->setObjectName(name);
    control->setToolTip(toolTip);
    return control;
}

// Comes back empty. The layer box gets its items where it is made, the placement and thickness
// boxes in the constructor.
QComboBox *comboBox(const QString &name)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    return box;
}

// Puts widgets side by side in a container that becomes their parent. With stretch, the spare
// width goes to the right of them and they keep their own size; without it, the widgets share the
// width, as a slider and its value do.
QWidget *row(std::initializer_list<QWidget *> widgets, bool stretch = false)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    // Without margins of its own the row lines up with the fields that sit in the form directly.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    if (stretch)
        layout->addStretch(1);
    return box;
}

// Makes the label of a field and, if the field has no accessible name yet, derives one from the
// text: "Offset &across:" becomes "Offset across". A name that should differ from the label must
// therefore be set before this call, though one set afterwards replaces it too.
QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    // The letter after the & moves the focus to the buddy, even when the buddy sits inside a row.
    label->setBuddy(buddy);
    // Qt names a field after a buddy among its siblings only; most fields
    // sit in a row of their own.
    if (buddy->accessibleName().isEmpty())
        buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    return label;
}

// The placement chooser and its offsets, in a box that names them for a
// screen reader, which reads a pop-up by the item it shows.
QGroupBox *placementGroup(const QString &name, QComboBox *box, NumberField *across, NumberField *up)
{
    // The box may still be empty here, since its items are added once both tabs exist. It has no
    // caption and so is named by hand; the two offsets take their names from their captions.
    auto *group = new QGroupBox(EditorForm::tr("&Placement"));
    group->setObjectName(name);
    box->setAccessibleName(EditorForm::tr("Placement"));
    auto *form = new QFormLayout(group);
    form->addRow(box);
    form->addRow(caption(EditorForm::tr("Offset &across:"), across), across);
    form->addRow(caption(EditorForm::tr("Offset &up:"), up), up);
    return group;
}

// An angle beyond the fields' 0 to 360 shows as the same turn within them
// (-30 as 330), as it draws, not cut to an end of the range.
int shownAngle(const QVariant &value)
{
    // A whole value from 0 to 360 is returned as it is, both ends included, so a stored 360 stays
    // 360 and does not turn into 0. Only values outside go through the modulo, where the added 360
    // lifts a negative turn above zero: -30 + 360 = 330.
    const int whole = integerPart(value);
    return whole >= 0 && whole <= 360 ? whole : (ValueConversion::wholeDegrees(value) + 360) % 360;
}

// A value no item carries selects the fallback's item.
void selectData(QComboBox *box, const QVariant &value, int fallback)
{
    // Compares with the integer each item carries as its data. A placement of 7, for instance, is
    // found nowhere, so the second search looks for 12 and Center Center is selected. The fallback
    // should be a code the box has, as an index of -1 leaves nothing selected.
    int index = box->findData(integerPart(value));
    if (index < 0)
        index = box->findData(fallback);
    box->setCurrentIndex(index);
}

// The output reads the placement offsets whole, the shadow as floats, the
// text's angle as a whole real, the picture's as an integer.
constexpr FieldBinding::Number wholeNumber{[](const QVariant &stored) -> double { return integerPart(stored); },
                                           RecordEdits::setInteger};
constexpr FieldBinding::Number floatNumber{[](const QVariant &stored) -> double { return float(realValue(stored)); },
                                           RecordEdits::setFloat};
constexpr FieldBinding::Number textAngle{[](const QVariant &stored) -> double { return shownAngle(stored); },
                                         RecordEdits::setWholeReal};
// Reads just as textAngle does and differs only in how it is written, as an integer and not as a
// whole real, so the two angles cannot share one constant.
constexpr FieldBinding::Number pictureAngle{[](const QVariant &stored) -> double { return shownAngle(stored); },
                                            RecordEdits::setInteger};
// An opacity is read and written without rounding; only the label rounds it, so 0.333 reads as 33
// %.
constexpr FieldBinding::Number share{realValue, [](EditedRecord &record, const QString &key, double value) {
                                         record.set(key, value);
                                     }};

// There is one show function for each type of control a binding can hold, all with the same
// parameters, so that the call in fill fits them all. A new control type needs its own show here,
// or fill does not compile. The cleared modified flag tells a text filled in from one the user
// typed.
void show(QLineEdit *field, const FieldBinding &, const QVariant &stored)
{
    field->setText(ValueConversion::stringValue(stored));
    field->setModified(false);
}

void show(QCheckBox *box, const FieldBinding &, const QVariant &stored)
{
    // setChecked does not emit clicked, the signal connectDisplay listens to, so filling the form
    // does not run updateEnabling once per box; fill calls it itself at the end.
    box->setChecked(boolValue(stored));
}

void show(ColorButton *button, const FieldBinding &, const QVariant &stored)
{
    // The button gets the stored bytes and not a decoded colour, which lets it hand the same
    // archive back as long as no other colour is picked.
    button->setArchive(stored.toByteArray());
}

// The binding's fallback applies when the stored value matches no item of the box.
void show(QComboBox *box, const FieldBinding &binding, const QVariant &stored)
{
    selectData(box, stored, binding.fallback);
}

// A binding of a number field or a slider must have its number set, since this dereferences it
// without a check; the bindings of the other control types leave it null.
void show(NumberField *field, const FieldBinding &binding, const QVariant &stored)
{
    field->showValue(binding.number->shown(stored));
}

void show(ValueSlider *slider, const FieldBinding &binding, const QVariant &stored)
{
    // The rotation slider and its angle field are bound to the same key with the same conversion,
    // so after a fill both stand at the same angle: a stored -30 puts both at 330.
    slider->showValue(binding.number->shown(stored));
}

} // namespace

// The window becomes the owner of everything built here, through its central widget. The form
// keeps plain pointers to the controls, so it must not use them once the window is gone.
EditorForm::EditorForm(QMainWindow *window)
{
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(createTextTab(), tr("Text"));
    tabs->addTab(createShadowTab(), tr("Shadow and Outline"));
    tabs->addTab(createPictureTab(), tr("Picture"));
    tabs->addTab(createLayerTab(), tr("Layer"));

    saveWarningLabel = problemLabel(QStringLiteral("saveWarningLabel"));
    tryAgainButton = button(QStringLiteral("tryAgainButton"), tr("Try Again"));
    // Both buttons start hidden and take no space in the row. showWarning does not touch them, so
    // whoever shows a warning decides which of them goes with it.
    tryAgainButton->hide();
    duplicateButton = button(QStringLiteral("duplicateButton"), tr("Duplicate as New Template"),
                             tr("Copies this template under a new name that can be edited"));
    duplicateButton->hide();
    auto *warningRow = new QHBoxLayout;
    // The stretch of 1 gives the text all the width the buttons leave, and the buttons stay at the
    // top when the text wraps.
    warningRow->addWidget(saveWarningLabel, 1);
    warningRow->addWidget(tryAgainButton, 0, Qt::AlignTop);
    warningRow->addWidget(duplicateButton, 0, Qt::AlignTop);

    auto *controls = new QWidget;
    auto *controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(tabs);
    controlsLayout->addLayout(warningRow);

    preview = new WatermarkView;
    preview->setObjectName(QStringLiteral("preview"));
    preview->setAccessibleName(tr("Preview"));
    preview->setAccessibleDescription(tr("The watermark on a sample page, as the template draws it"));

    // The preview takes what the window gains; the divider gives it more.
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Neither side can be dragged down to nothing, so the settings and the preview both stay
    // reachable.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(controls);
    splitter->addWidget(preview);
    // Index 1 is the preview, the second widget added; the settings at index 0 keep a stretch of
    // 0.
    splitter->setStretchFactor(1, 1);
    // A splitter numbers a handle after the widget to its right, so handle 1 is the one between
    // the two; handle 0 lies before the first widget and is never shown.
    splitter->handle(1)->setAccessibleName(tr("Divider between the settings and the preview"));

    auto *central = new QWidget;
    auto *layout = new QHBoxLayout(central);
    layout->addWidget(splitter);
    window->setCentralWidget(central);

    // Both placement boxes exist only now that the text and picture tabs are made. The code goes
    // in as the item's data, which is what selectData searches.
    for (QComboBox *box : {placementBox, picturePlacementBox})
        for (const PlacementItem &item : placementItems)
            box->addItem(tr(item.title), item.code);
    // Here the data is the thickness itself, 1 to 10, so a stored 3 selects the item "3".
    for (int thickness = 1; thickness <= 10; ++thickness)
        outlineThicknessBox->addItem(QString::asprintf("%d", thickness), thickness);
    // All three functions read the control pointers, so they come after the four tab functions.
    bindFields();
    connectDisplay();
    guardWheel();
}

// Makes the controls of the text tab and lays them out, without any values: fill supplies those
// later. The controls are made first and the form after them, because a caption needs its field to
// exist.
QWidget *EditorForm::createTextTab()
{
    textField = new QLineEdit;
    textField->setObjectName(QStringLiteral("textField"));
    insertDateButton = button(QStringLiteral("insertDateButton"), tr("Insert Date"),
                              tr("Appends {DATE_MEDIUM}: the date of the day of stamping, as in \"Dec 18, 2026\""));
    insertLongDateButton =
        button(QStringLiteral("insertLongDateButton"), tr("Insert Long Date"),
               tr("Appends {DATE_LONG}: the date of the day of stamping, as in \"December 18, 2026\""));
    insertPageNumberButton = button(QStringLiteral("insertPageNumberButton"), tr("Insert Page Number"),
                                    tr("Appends {PAGE}: the number of the page stamped, as in \"3\""));
    insertPageCountButton = button(QStringLiteral("insertPageCountButton"), tr("Insert Page Count"),
                                   tr("Appends {PAGES}: how many pages the file has, as in \"12\""));
    insertFileNameButton = button(QStringLiteral("insertFileNameButton"), tr("Insert File Name"),
                                  tr("Appends {FILENAME}: the name of the file stamped, as in \"report.pdf\""));
    insertBatesNumberButton =
        button(QStringLiteral("insertBatesNumberButton"), tr("Insert Bates Number"),
               tr("Appends {BATES}: the page's running number across all files of the job, as in \"000042\""));

    fontField = new QLineEdit;
    fontField->setObjectName(QStringLiteral("fontField"));
    fontField->setToolTip(tr("The font's PostScript name"));
    fontSizeField = new QLineEdit;
    fontSizeField->setObjectName(QStringLiteral("fontSizeField"));
    // The caption of this row names only the font field, so the size beside it needs a name of its
    // own.
    fontSizeField->setAccessibleName(tr("Font size"));
    fontSizeField->setMaximumWidth(fontSizeField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    fontSizeField->setAlignment(Qt::AlignRight);
    chooseFontButton = button(QStringLiteral("chooseFontButton"), tr("Choose..."));
    fontNoteLabel = new QLabel;
    fontNoteLabel->setObjectName(QStringLiteral("fontNoteLabel"));
    fontNoteLabel->setWordWrap(true);
    fontNoteLabel->setForegroundRole(QPalette::PlaceholderText);
    // Hidden until showFontNote has something to say.
    fontNoteLabel->hide();

    fillBox = new QCheckBox(tr("Fill text"));
    fillBox->setObjectName(QStringLiteral("fillBox"));
    textColorButton = new ColorButton;
    textColorButton->setObjectName(QStringLiteral("textColorButton"));
    textColorButton->setToolTip(tr("Text Colour"));
    textColorButton->setAccessibleName(tr("Text Colour"));

    placementBox = comboBox(QStringLiteral("placementBox"));
    // Whole numbers, as the output takes only the integer part of these offsets, and negative ones
    // too, as an offset can go either way.
    offsetHField = wholeField(QStringLiteral("offsetHField"), -largestOffset, largestOffset);
    offsetVField = wholeField(QStringLiteral("offsetVField"), -largestOffset, largestOffset);
    rotationSlider = slider(QStringLiteral("rotationSlider"), 0, 360, 360);
    rotationField = angleField(QStringLiteral("rotationField"));
    rotationField->setAccessibleName(tr("Rotation in degrees"));
    opacitySlider = slider(QStringLiteral("opacitySlider"), 0, 1, 100);
    opacityLabel = valueLabel(QStringLiteral("opacityLabel"));
    coverPageBox = new QCheckBox(tr("Repeat to cover the page"));
    coverPageBox->setObjectName(QStringLiteral("coverPageBox"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(caption(tr("&Text:"), textField), textField);
    // The empty label puts the buttons in the column of the fields, below the text they add to.
    form->addRow(QString(), row({insertDateButton, insertLongDateButton}, true));
    form->addRow(QString(), row({insertPageNumberButton, insertPageCountButton, insertFileNameButton}, true));
    form->addRow(QString(), row({insertBatesNumberButton}, true));
    form->addRow(caption(tr("&Font:"), fontField),
                 row({fontField, fontSizeField, new QLabel(tr("pt")), chooseFontButton}));
    form->addRow(QString(), fontNoteLabel);
    // The label is plain text without a buddy, as the row holds two controls; the check box has
    // its own text and the colour button its accessible name.
    form->addRow(tr("Colour:"), row({fillBox, textColorButton}, true));
    form->addRow(placementGroup(QStringLiteral("placementGroup"), placementBox, offsetHField, offsetVField));
    form->addRow(caption(tr("&Rotation:"), rotationSlider), row({rotationSlider, rotationField}));
    form->addRow(caption(tr("&Opacity:"), opacitySlider), row({opacitySlider, opacityLabel}));
    form->addRow(QString(), coverPageBox);
    return tab;
}

// Lays out two groups, each led by a check box: updateEnabling switches the controls of a group on
// and off with it.
QWidget *EditorForm::createShadowTab()
{
    shadowBox = new QCheckBox(tr("Add shadow"));
    shadowBox->setObjectName(QStringLiteral("shadowBox"));
    // Two decimals, unlike the placement offsets, because the shadow is read as floats and a
    // fraction such as 1.25 counts.
    shadowHField = numberField(QStringLiteral("shadowHField"), -largestShadowOffset, largestShadowOffset, 2);
    shadowVField = numberField(QStringLiteral("shadowVField"), -largestShadowOffset, largestShadowOffset, 2);
    // A blur cannot be negative, so the range starts at 0; its upper end is the limit the text
    // style sets.
    shadowBlurField = numberField(QStringLiteral("shadowBlurField"), 0, TextStyle::maximumShadowBlur, 2);
    shadowColorButton = new ColorButton;
    shadowColorButton->setObjectName(QStringLiteral("shadowColorButton"));
    shadowColorButton->setToolTip(tr("Shadow Colour"));
    shadowColorButton->setAccessibleName(tr("Shadow Colour"));

    outlineBox = new QCheckBox(tr("Draw outline"));
    outlineBox->setObjectName(QStringLiteral("outlineBox"));
    outlineColorButton = new ColorButton;
    outlineColorButton->setObjectName(QStringLiteral("outlineColorButton"));
    outlineColorButton->setToolTip(tr("Outline Colour"));
    outlineColorButton->setAccessibleName(tr("Outline Colour"));
    outlineThicknessBox = comboBox(QStringLiteral("outlineThicknessBox"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(shadowBox);
    form->addRow(caption(tr("Offset across:"), shadowHField), shadowHField);
    form->addRow(caption(tr("Offset up:"), shadowVField), shadowVField);
    form->addRow(caption(tr("Blur radius:"), shadowBlurField), shadowBlurField);
    form->addRow(tr("Colour:"), row({shadowColorButton}, true));
    // An empty gap of 12 pixels between the shadow and the outline; the form takes ownership of
    // the item.
    form->addItem(new QSpacerItem(0, 12));
    form->addRow(outlineBox);
    form->addRow(tr("Colour:"), row({outlineColorButton}, true));
    form->addRow(caption(tr("Thickness:"), outlineThicknessBox), row({outlineThicknessBox}, true));
    return tab;
}

// Follows the text tab in its placement, rotation and opacity, and adds the path and the size of
// the picture.
QWidget *EditorForm::createPictureTab()
{
    picturePathField = new QLineEdit;
    picturePathField->setObjectName(QStringLiteral("picturePathField"));
    picturePathField->setClearButtonEnabled(true);
    // An empty path is a valid state, a template without a picture, and the field says so.
    picturePathField->setPlaceholderText(tr("No picture"));
    choosePictureButton = button(QStringLiteral("choosePictureButton"), tr("Choose..."));
    pictureNoteLabel = problemLabel(QStringLiteral("pictureNoteLabel"));
    // Stays hidden until showPicture finds that the picture of the path cannot be used.
    pictureNoteLabel->hide();

    picturePlacementBox = comboBox(QStringLiteral("picturePlacementBox"));
    pictureOffsetHField = wholeField(QStringLiteral("pictureOffsetHField"), -largestOffset, largestOffset);
    pictureOffsetVField = wholeField(QStringLiteral("pictureOffsetVField"), -largestOffset, largestOffset);
    pictureRotationSlider = slider(QStringLiteral("pictureRotationSlider"), 0, 360, 360);
    pictureRotationField = angleField(QStringLiteral("pictureRotationField"));
    pictureRotationField->setAccessibleName(tr("Picture rotation in degrees"));
    pictureOpacitySlider = slider(QStringLiteral("pictureOpacitySlider"), 0, 1, 100);
    pictureOpacityLabel = valueLabel(QStringLiteral("pictureOpacityLabel"));
    // The size the picture takes on the page, in PDF points.
    pictureWidthField = wholeField(QStringLiteral("pictureWidthField"), RecordEdits::smallestPictureSide,
                                   largestPictureSide, tr(" pt"));
    pictureHeightField = wholeField(QStringLiteral("pictureHeightField"), RecordEdits::smallestPictureSide,
                                    largestPictureSide, tr(" pt"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(caption(tr("P&icture:"), picturePathField), row({picturePathField, choosePictureButton}));
    form->addRow(QString(), pictureNoteLabel);
    form->addRow(placementGroup(QStringLiteral("picturePlacementGroup"), picturePlacementBox, pictureOffsetHField,
                                pictureOffsetVField));
    form->addRow(caption(tr("&Rotation:"), pictureRotationSlider), row({pictureRotationSlider, pictureRotationField}));
    form->addRow(caption(tr("&Opacity:"), pictureOpacitySlider), row({pictureOpacitySlider, pictureOpacityLabel}));
    // The minimum set above is not final: showPicture lowers it to 0 for a record that has no
    // picture size.
    form->addRow(caption(tr("&Width:"), pictureWidthField), pictureWidthField);
    form->addRow(caption(tr("&Height:"), pictureHeightField), pictureHeightField);
    return tab;
}

// Makes the choices about where the watermark goes in the page: over or under its content, and as
// a layer or not. The usage box matters only for a layer, so updateEnabling ties it to the
// removable box.
QWidget *EditorForm::createLayerTab()
{
    behindContentBox = new QCheckBox(tr("Behind the page content"));
    behindContentBox->setObjectName(QStringLiteral("behindContentBox"));
    behindContentBox->setToolTip(tr("The page's text and pictures are drawn over the watermark"));
    removableBox = new QCheckBox(tr("Removable watermark (a layer that viewers can hide and Brindle can take out)"));
    removableBox->setObjectName(QStringLiteral("removableBox"));
    removableBox->setToolTip(tr("Without it the watermark is drawn into the page and stays"));
    layerUsageBox = comboBox(QStringLiteral("layerUsageBox"));
    layerUsageBox->setToolTip(tr("The watermark is the layer \u201cWatermark\u201d, which viewers can hide"));
    for (const LayerItem &item : layerItems)
        layerUsageBox->addItem(tr(item.title), int(item.usage));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(behindContentBox);
    form->addRow(removableBox);
    form->addRow(caption(tr("&Watermark layer:"), layerUsageBox), layerUsageBox);
    return tab;
}

// Connected before the editor's handlers, so a box enables its controls, a
// slider shows its value and an angle typed moves its slider before the
// change is saved.
void EditorForm::connectDisplay()
{
    // clicked comes only from the user, not from setChecked, so this does not run while fill sets
    // the boxes. Qt calls the handlers of a signal in the order they were connected, which is why
    // this function has to run before the editor connects its own.
    for (QCheckBox *box : {shadowBox, fillBox, outlineBox, coverPageBox, behindContentBox, removableBox})
        QObject::connect(box, &QCheckBox::clicked, box, [this] { updateEnabling(); });
    // Each rotation has a slider and a field for the same angle, and each of the two passes its
    // new value on to the other.
    for (const auto &[control, field] :
         {std::pair{rotationSlider, rotationField}, std::pair{pictureRotationSlider, pictureRotationField}}) {
        // The lambdas copy the two pointers under the same names: the names of the loop are
        // references to a pair that is gone when the signal arrives, and before C++20 a lambda
        // cannot capture them directly.
        QObject::connect(control, &ValueSlider::moved, field,
                         [control = control, field = field] { field->showValue(control->exactValue()); });
        QObject::connect(field, &NumberField::edited, control,
                         [control = control, field = field] { control->showValue(field->value()); });
    }
    for (ValueSlider *control : {opacitySlider, pictureOpacitySlider})
        QObject::connect(control, &ValueSlider::moved, control, [this] { showOpacities(); });
}

// Sets both labels from their sliders, whichever moved; the one that did not move gets the text it
// already has. fill calls it too, as a slider set by the program needs its label brought up to
// date.
void EditorForm::showOpacities()
{
    opacityLabel->setText(percent(opacitySlider->exactValue()));
    pictureOpacityLabel->setText(percent(pictureOpacitySlider->exactValue()));
}

void EditorForm::guardWheel()
{
    // These three loops cover all the combo boxes, number fields and sliders of the tabs. A
    // control added to a tab must be added here as well to be guarded like the rest.
    for (QComboBox *box : {placementBox, outlineThicknessBox, picturePlacementBox, layerUsageBox})
        WheelGuard::guard(box);
    for (NumberField *field :
         {offsetHField, offsetVField, rotationField, shadowHField, shadowVField, shadowBlurField, pictureOffsetHField,
          pictureOffsetVField, pictureRotationField, pictureWidthField, pictureHeightField})
        WheelGuard::guard(field);
    for (ValueSlider *control : {rotationSlider, opacitySlider, pictureRotationSlider, pictureOpacitySlider})
        WheelGuard::guard(control);
}

// The change names are the editor's: it puts them on the undo stack.
void EditorForm::bindFields()
{
    // Each entry has the control, the address of its record key and the name of the change, then,
    // where needed, the number conversion and the fallback of a combo box. A rotation appears
    // twice, once for its slider and once for its field. The font, both placements, the picture's
    // path and its size have no entry, as fill shows them separately.
    m_bindings = {
        {textField, &textKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Text")},
        {textColorButton, &textColorKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Text Colour")},
        {fillBox, &fillTextKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Fill")},
        {offsetHField, &offsetHKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Offset Across"), &wholeNumber},
        {offsetVField, &offsetVKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Offset Up"), &wholeNumber},
        {rotationSlider, &rotationKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Rotation"), &textAngle},
        {rotationField, &rotationKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Rotation"), &textAngle},
        {opacitySlider, &transparencyKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Opacity"), &share},
        {coverPageBox, &coverPageKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Cover Page")},

        {shadowBox, &addShadowKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Shadow")},
        {shadowHField, &shadowHKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Shadow Offset Across"), &floatNumber},
        {shadowVField, &shadowVKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Shadow Offset Up"), &floatNumber},
        {shadowBlurField, &shadowBlurKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Blur Radius"), &floatNumber},
        {shadowColorButton, &shadowColorKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Shadow Colour")},
        {outlineBox, &drawEdgeKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Outline")},
        {outlineColorButton, &edgeColorKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Outline Colour")},
        {outlineThicknessBox, &edgeThicknessKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Outline Thickness")},

        {pictureOffsetHField, &pictureOffsetHKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Picture Offset Across"),
         &wholeNumber},
        {pictureOffsetVField, &pictureOffsetVKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Picture Offset Up"),
         &wholeNumber},
        {pictureRotationSlider, &pictureRotationKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Picture Rotation"),
         &pictureAngle},
        {pictureRotationField, &pictureRotationKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Picture Rotation"),
         &pictureAngle},
        {pictureOpacitySlider, &pictureTransparencyKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Picture Opacity"),
         &share},

        // A record without these keys shows their defaults and keeps lacking them.
        {behindContentBox, &behindContentKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Behind Content")},
        {removableBox, &watermarkLayerKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Removable Watermark")},
        {layerUsageBox, &layerUsageKey, QT_TRANSLATE_NOOP("TemplateEditor", "Change Layer Usage"), nullptr,
         int(LayerUsage::ViewAndPrint)},
    };
}

// Shows a whole record, replacing whatever the form showed before. It does not set the font note,
// the read-only state, the preview or the two buttons beside the warning; these have to be set
// separately.
void EditorForm::fill(const EditedRecord &record)
{
    // The visit turns the binding's control into its real type, and that type selects the show
    // function.
    for (const FieldBinding &binding : m_bindings)
        std::visit([&](auto *control) { show(control, binding, record.value(*binding.key)); }, binding.control);
    // Has to follow the loop, which has just set the sliders the labels are read from.
    showOpacities();

    // A font archive that cannot be read leaves the name and the size blank, so no font is shown
    // that the record does not have.
    if (const Result<KeyedArchive::Font> font = KeyedArchive::unarchiveFont(record.value(textFontKey).toByteArray())) {
        fontField->setText(font->postScriptName);
        // The fraction is cut off, not rounded: 35.7 shows as 35.
        fontSizeField->setText(QString::number(int(std::trunc(font->pointSize))));
    } else {
        fontField->clear();
        fontSizeField->clear();
    }
    fontSizeField->setModified(false);
    selectData(placementBox, record.value(locationKey), centerCode);
    selectData(picturePlacementBox, record.value(pictureLocationKey), centerCode);
    showPicture(record);

    // Comes after all check boxes have been set, since it reads them to decide which controls are
    // enabled.
    updateEnabling();
    // A warning about the record shown before does not carry over to this one.
    showWarning(QString());
}

// Shows the path, a note if the picture cannot be used, and the stored size.
void EditorForm::showPicture(const EditedRecord &record)
{
    const QString path = ValueConversion::stringValue(record.value(picturePathKey));
    picturePathField->setText(path);
    picturePathField->setModified(false);
    // The job fails such a template: it is said now, not when stamping.
    const QString note = path.isEmpty() ? QString() : TemplatePicture::naturalSize(path).reason();
    // An empty note hides the label, both for a template without a picture and for a picture whose
    // size can be read.
    pictureNoteLabel->setText(note);
    pictureNoteLabel->setVisible(!note.isEmpty());
    // A screen reader thus gives the reason on the path field itself, where it can be put right;
    // an empty note clears it again.
    picturePathField->setAccessibleDescription(note);
    // A picture is at least 1 by 1; a template without one shows its 0 by 0
    // as stored.
    for (const auto &[field, key] :
         {std::pair{pictureWidthField, &pictureWidthKey}, std::pair{pictureHeightField, &pictureHeightKey}}) {
        const int side = integerPart(record.value(*key));
        // Set before the value, since a field cannot hold a value below its minimum. A stored 0
        // lowers the minimum to 0 and so shows as 0, and the next record with a side of 200 brings
        // the minimum back up to the smallest side.
        field->setMinimum(side >= RecordEdits::smallestPictureSide ? RecordEdits::smallestPictureSide : 0);
        field->showValue(side);
    }
}

// Shows a size alone, cut to whole points as fill does: 12.9 shows as 12. Zero or less stands for
// no usable size and leaves the field blank.
void EditorForm::showFontSize(double size)
{
    fontSizeField->setText(size > 0 ? QString::number(int(std::trunc(size))) : QString());
}

// Sets or clears the note under the font. A point size of zero or less means the font could not be
// read, and the catalog is then not asked at all.
void EditorForm::showFontNote(const KeyedArchive::Font &font)
{
    QString note;
    if (font.pointSize <= 0) {
        note = tr("The stored font cannot be read: choose a font.");
    } else if (const FontCatalog::Resolved resolved =
                   FontCatalog::fontForPostScriptName(font.postScriptName, font.pointSize);
               !resolved.exact) {
        // Names the font used in place of the missing one by its PostScript name, or by its family
        // when the catalog gives no PostScript name. An exact match leaves the note empty, and the
        // label is hidden.
        note = tr("Not installed here: the preview and the output use \u201c%1\u201d.")
                   .arg(resolved.postScriptName.isEmpty() ? resolved.font.family() : resolved.postScriptName);
    }
    fontNoteLabel->setText(note);
    fontNoteLabel->setVisible(!note.isEmpty());
}

// Derives what is enabled from the check boxes alone and keeps no state, so it can be called again
// at any time. Switching a control off leaves its value in place, so the value is there again when
// the box is ticked.
void EditorForm::updateEnabling()
{
    const bool shadow = shadowBox->isChecked();
    // The casts give the list one element type, as the controls are of different classes.
    for (QWidget *control : {static_cast<QWidget *>(shadowHField), static_cast<QWidget *>(shadowVField),
                             static_cast<QWidget *>(shadowBlurField), static_cast<QWidget *>(shadowColorButton)})
        control->setEnabled(shadow);
    textColorButton->setEnabled(fillBox->isChecked());
    outlineColorButton->setEnabled(outlineBox->isChecked());
    outlineThicknessBox->setEnabled(outlineBox->isChecked());
    // A watermark repeated over the page has no single place, so the placement and its offsets are
    // switched off; rotation and opacity stay available.
    const bool placed = !coverPageBox->isChecked();
    placementBox->setEnabled(placed);
    offsetHField->setEnabled(placed);
    offsetVField->setEnabled(placed);
    // Only a layer has a usage.
    layerUsageBox->setEnabled(removableBox->isChecked());
}

// Shows the text beside the buttons under the tabs; an empty text hides the label.
void EditorForm::showWarning(const QString &text)
{
    saveWarningLabel->setText(text);
    saveWarningLabel->setVisible(!text.isEmpty());
}

// The pages, not the tab bar: a read-only template can still be looked at.
void EditorForm::setReadOnly(bool readOnly)
{
    // Disabling a page disables what is on it without losing what updateEnabling set on the single
    // controls: once the page is enabled again, the shadow fields are still off if the shadow box
    // is not ticked.
    for (int page = 0; page < tabs->count(); ++page)
        tabs->widget(page)->setEnabled(!readOnly);
}

// Adds the Edit menu with undo and redo and returns it, so that the caller can add further items
// below them.
QMenu *EditorForm::addEditMenu(QMainWindow *window, QUndoStack &history)
{
    QMenuBar *menuBar = window->menuBar();
    menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu *edit = menuBar->addMenu(tr("&Edit"));
    // The stack keeps the action up to date: it is enabled only while there is something to undo,
    // and its text is the prefix with the name of the change, as in "Undo Change Text". Redo works
    // the same way.
    QAction *undo = history.createUndoAction(edit, tr("Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcuts(QKeySequence::Undo);
    QAction *redo = history.createRedoAction(edit, tr("Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcuts(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    // The window gets the actions as well as the menu, so their shortcuts belong to the window
    // itself and do not depend on the menu.
    window->addActions({undo, redo});
    return edit;
}
