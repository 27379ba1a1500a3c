/*
 * Connects the template editor's controls with one record file. The first call of window() builds
 * the controls, connects them and fills them from the record; from then on a user's edit runs
 * through a handler to setValue, which stores the key, saves the record, passes the values to
 * m_currentTemplate and repaints the preview. A change of several keys sets the first ones on
 * m_record directly and the last through setValue, so that it is saved once. m_fontName and
 * m_fontSize hold the font in use, with size 0 for one that could not be read. The control
 * pointers are set only once the window is built, which is why the calls that may come earlier
 * test m_window.
 */
#include "editor/TemplateControler.h"

#include "editor/ColorWell.h"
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
#include "util/GlobalFuncs.h"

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
    // Attached to the item as its data, so the stored code does not depend on the row: row 0
    // carries 8 and row 4 carries 12.
    int tag;
};
// The macro only marks the titles for translation; resetLocationPopUpBtn translates them when it
// fills a pop-up. Changing the order here moves rows without changing what records mean, while
// changing a tag does change it.
constexpr PlacementItem placementItems[] = {
    {QT_TRANSLATE_NOOP("TemplateControler", "Top Left"), 8},
    {QT_TRANSLATE_NOOP("TemplateControler", "Top Center"), 9},
    {QT_TRANSLATE_NOOP("TemplateControler", "Top Right"), 10},
    {QT_TRANSLATE_NOOP("TemplateControler", "Center Left"), 11},
    {QT_TRANSLATE_NOOP("TemplateControler", "Center Center"), 12},
    {QT_TRANSLATE_NOOP("TemplateControler", "Center Right"), 13},
    {QT_TRANSLATE_NOOP("TemplateControler", "Bottom Left"), 14},
    {QT_TRANSLATE_NOOP("TemplateControler", "Bottom Center"), 15},
    {QT_TRANSLATE_NOOP("TemplateControler", "Bottom Right"), 16},
};

// The items of the layer pop-up, with the numbers "layer usage" stores.
struct LayerItem
{
    const char *title;
    // Goes into the item's data as an int and from there into the record.
    LayerUsage usage;
};
constexpr LayerItem layerItems[] = {
    {QT_TRANSLATE_NOOP("TemplateControler", "Shown on screen and printed"), LayerUsage::ViewAndPrint},
    {QT_TRANSLATE_NOOP("TemplateControler", "Printed only"), LayerUsage::PrintOnly},
    {QT_TRANSLATE_NOOP("TemplateControler", "Shown on screen only"), LayerUsage::ViewOnly},
};

// The picture types the chooser offers, in both cases.
const QStringList pictureTypes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                  QStringLiteral("png"), QStringLiteral("psd"),  QStringLiteral("tga"),
                                  QStringLiteral("sgi"), QStringLiteral("pict"), QStringLiteral("tiff"),
                                  QStringLiteral("tif"), QStringLiteral("bmp")};

// The upper end fontSizeEditingEnded accepts, 1000 itself included; its warning shows the same
// constant.
constexpr double largestFontSize = 1000;
constexpr double largestOffset = 100000;
constexpr double largestShadowOffset = 10000;
constexpr double largestPictureSide = 100000;
// Stands in, with the size below, where the record's font could not be read and the user has named
// no other.
const QString defaultFontName = QStringLiteral("Tahoma");
constexpr double defaultFontSize = 13;

// Offsets are stored as 32-bit floats.
QVariant storedFloat(double value)
{
    // The value goes through float and back, so 0.1 is stored as about 0.1000000015.
    // loadDataFromDict narrows what it reads in the same way, so a field shows the same number
    // after loading as after the edit.
    return double(float(value));
}

QString degrees(double value)
{
    // Cut, not rounded: 359.9 reads 359°, so the label shows 360° only at the full turn.
    return QStringLiteral("%1\u00B0").arg(int(std::trunc(value)));
}

QString percent(double value)
{
    // Rounded, because a product can fall just below the whole number: 0.29 * 100 is
    // 28.999999999999996 in a double, which cutting would show as 28 %.
    return QStringLiteral("%1 %").arg(std::lround(value * 100));
}

NumberField *numberField(const QString &name, double minimum, double maximum, int decimals)
{
    auto *field = new NumberField;
    field->setObjectName(name);
    // The range also limits what loading shows: a stored value outside it appears as the nearest
    // limit, while the record keeps its own number until the user edits the field.
    field->setRange(minimum, maximum);
    field->setDecimals(decimals);
    field->setSingleStep(1);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-100000.00")) + 40);
    // With the largest width equal to the smallest the fields cannot stretch, and all of them line
    // up whatever their range.
    field->setMaximumWidth(field->minimumWidth());
    return field;
}

// The rotation sliders pass 0, 360 and 360 steps, which makes a step one degree; the opacity
// sliders pass 0, 1 and 100 steps, which makes it one percent.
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
    // Room for the longest percentage is kept from the start, so the slider beside the label does
    // not change its length while it is dragged from 9 % to 100 %.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("100 % ")));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget *row(std::initializer_list<QWidget *> widgets, bool stretch = false)
{
    auto *box = new QWidget;
    // The layout installs itself on box, and the widgets added to it become children of box. They
    // are therefore deleted with the row and need no owner of their own before.
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // The stretch takes the spare width, so the widgets stay together at the left instead of
    // spreading over the row.
    if (stretch)
        layout->addStretch(1);
    return box;
}

QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    // The buddy is what makes an "&" in the caption work: its shortcut moves the focus to that
    // control. Within one tab the letters should therefore differ.
    label->setBuddy(buddy);
    return label;
}

// Selects the item whose data is the stored number, or the fallback's item where no item has it.
// With the placement items a stored 99 is not found, so the fallback 12 selects row 4. The record
// itself is not corrected, and setting the index from code sends no activated signal, so nothing
// is saved.
void selectTag(QComboBox *popUp, const QVariant &value, int fallbackTag)
{
    int index = popUp->findData(ValueConversion::integerPart(value));
    if (index < 0)
        index = popUp->findData(fallbackTag);
    popUp->setCurrentIndex(index);
}

} // namespace

// Builds no widgets; until window() is called the record can be set, renamed and removed without
// any.
TemplateControler::TemplateControler(CurrentTemplate &currentTemplate, QObject *parent)
    : QObject(parent)
    , m_currentTemplate(currentTemplate)
    , m_fontName(defaultFontName)
    , m_fontSize(defaultFontSize)
{}

TemplateControler::~TemplateControler()
{
    // The window has no parent that would delete it. Its controls are its children and go with it;
    // where it was never built the pointer is null and delete does nothing.
    delete m_window;
}

Done TemplateControler::setTempConfFileName(const QString &recordPath)
{
    // Opened into a local first: when it fails, the record being edited, the controls and the
    // preview all stay as they were, and the caller gets the reason.
    Result<EditedRecord> record = EditedRecord::open(recordPath);
    if (!record) {
        GlobalFuncs::writeLog(
            QStringLiteral("ERROR: The template %1 cannot be opened: %2").arg(recordPath, record.reason()));
        return record.failure();
    }
    m_record = std::move(*record);
    m_currentTemplate.assign(m_record.values());
    // Without a window there is nothing to refresh; windowDidLoad fills the controls from m_record
    // when the window is first asked for.
    if (m_window) {
        loadDataFromDict();
        fWatermarkView->setTempConfFile(m_record.path());
    }
    return {};
}

QWidget *TemplateControler::window()
{
    // Built on the first call and kept, so later calls return the same window, also after it was
    // closed.
    if (!m_window)
        windowDidLoad();
    return m_window;
}

void TemplateControler::recordRenamed(const QString &oldPath, const QString &newPath)
{
    // The test for an empty path keeps an empty oldPath from matching an editor that has no
    // record.
    if (m_record.path().isEmpty() || m_record.path() != oldPath)
        return;
    // Only the path changes. The values are not read again, so what the controls show stays, and
    // the next save goes to the new path.
    m_record.setPath(newPath);
    if (m_window) {
        fWatermarkView->setTempConfFile(newPath);
        updateTitle();
    }
}

void TemplateControler::recordRemoved(const QString &path)
{
    if (m_record.path().isEmpty() || m_record.path() != path)
        return;
    // Emptied before the window closes: an edit that ends during the closing then finds no path in
    // saveChangeToFile and does not write the removed file again.
    m_record = EditedRecord();
    if (m_window) {
        fWatermarkView->setTempConfFile(QString());
        m_window->close();
    }
}

// The order matters. The tabs create the controls, then the pop-ups get their items, then the
// handlers are connected, and only then is the record loaded into them.
void TemplateControler::windowDidLoad()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("watermarkTemplate"));

    fTabView = new QTabWidget;
    fTabView->setObjectName(QStringLiteral("fTabView"));
    fTabView->addTab(createTextTab(), tr("Text"));
    fTabView->addTab(createShadowTab(), tr("Shadow and Outline"));
    fTabView->addTab(createPictureTab(), tr("Picture"));
    fTabView->addTab(createLayerTab(), tr("Layer"));

    m_warningLabel = new QLabel;
    m_warningLabel->setObjectName(QStringLiteral("fSaveWarningLabel"));
    m_warningLabel->setWordWrap(true);
    m_warningLabel->setStyleSheet(QStringLiteral("color: #b3261e;"));
    // The label stays in the layout but takes no room until showWarning has a text for it.
    m_warningLabel->hide();

    auto *controls = new QVBoxLayout;
    controls->addWidget(fTabView);
    controls->addWidget(m_warningLabel);

    fWatermarkView = new WatermarkView;
    fWatermarkView->setObjectName(QStringLiteral("fWatermarkView"));

    auto *layout = new QHBoxLayout(m_window);
    // Stretch 0 for the controls and 1 for the preview: widening the window gives the new space to
    // the preview.
    layout->addLayout(controls, 0);
    layout->addWidget(fWatermarkView, 1);

    // Must come before loadDataFromDict, since selectTag can only select items that exist.
    resetLocationPopUpBtn(fLocationPopUpBtn);
    resetLocationPopUpBtn(fImgLocationPopUpBtn);
    resetEdgeLineThicknessPopUpBtn();
    connectHandlers();

    auto *close = new QShortcut(QKeySequence::Close, m_window);
    // Closing only hides the window, as it is not set to be deleted on close; m_window stays
    // valid.
    connect(close, &QShortcut::activated, m_window, &QWidget::close);

    // The window is loaded once and loads the record again into its controls.
    if (!m_record.path().isEmpty())
        if (Result<EditedRecord> reread = EditedRecord::open(m_record.path()))
            m_record = std::move(*reread);
    // If there is no path or reading again failed, m_record is still what it was before, and those
    // values are the ones handed on.
    m_currentTemplate.assign(m_record.values());
    loadDataFromDict();
    fWatermarkView->setTempConfFile(m_record.path());
    // expandedTo takes the larger number of each side: a hint of 700 by 650 opens at 900 by 650.
    m_window->resize(m_window->sizeHint().expandedTo(QSize(900, 600)));
}

// Creates the controls without parents; adding them to the form at the end makes them children of
// the tab. Those that other methods need are kept in members, while the insert and choose buttons
// are local and so get their connections here, not in connectHandlers.
QWidget *TemplateControler::createTextTab()
{
    fTextTextField = new QLineEdit;
    fTextTextField->setObjectName(QStringLiteral("fTextTextField"));
    auto *mediumDate = new QPushButton(tr("Insert Date"));
    mediumDate->setObjectName(QStringLiteral("fDateMediumBtn"));
    mediumDate->setToolTip(tr("Appends {DATE_MEDIUM}: the date of the day of stamping, as in \"Dec 18, 2026\""));
    auto *longDate = new QPushButton(tr("Insert Long Date"));
    longDate->setObjectName(QStringLiteral("fDateLongBtn"));
    longDate->setToolTip(tr("Appends {DATE_LONG}: the date of the day of stamping, as in \"December 18, 2026\""));
    // The placeholder itself goes into the text, not today's date, so the record stays independent
    // of the day it was edited.
    connect(mediumDate, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::dateMedium); });
    connect(longDate, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::dateLong); });
    auto *pageNumber = new QPushButton(tr("Insert Page Number"));
    pageNumber->setObjectName(QStringLiteral("fPageNumberBtn"));
    pageNumber->setToolTip(tr("Appends {PAGE}: the number of the page stamped, as in \"3\""));
    auto *pageCount = new QPushButton(tr("Insert Page Count"));
    pageCount->setObjectName(QStringLiteral("fPageCountBtn"));
    pageCount->setToolTip(tr("Appends {PAGES}: how many pages the file has, as in \"12\""));
    auto *fileName = new QPushButton(tr("Insert File Name"));
    fileName->setObjectName(QStringLiteral("fFileNameBtn"));
    fileName->setToolTip(tr("Appends {FILENAME}: the name of the file stamped, as in \"report.pdf\""));
    connect(pageNumber, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::pageNumber); });
    connect(pageCount, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::pageCount); });
    connect(fileName, &QPushButton::clicked, this, [this] { appendPlaceholder(TextPlaceholders::fileName); });

    fFontTextField = new QLineEdit;
    fFontTextField->setObjectName(QStringLiteral("fFontTextField"));
    fFontTextField->setToolTip(tr("The font's PostScript name"));
    fTextSizeTextField = new QLineEdit;
    fTextSizeTextField->setObjectName(QStringLiteral("fTextSizeTextField"));
    // Five digits and a margin, enough for the four digits of the largest size accepted.
    fTextSizeTextField->setMaximumWidth(fTextSizeTextField->fontMetrics().horizontalAdvance(QStringLiteral("00000"))
                                        + 16);
    fTextSizeTextField->setAlignment(Qt::AlignRight);
    auto *chooseFont = new QPushButton(tr("Choose..."));
    chooseFont->setObjectName(QStringLiteral("fChooseFontBtn"));
    connect(chooseFont, &QPushButton::clicked, this, &TemplateControler::chooseFont);
    m_fontNoteLabel = new QLabel;
    m_fontNoteLabel->setObjectName(QStringLiteral("fFontNoteLabel"));
    m_fontNoteLabel->setWordWrap(true);
    m_fontNoteLabel->setForegroundRole(QPalette::PlaceholderText);
    // showFontNote makes it visible when there is something to tell.
    m_fontNoteLabel->hide();

    fFillTextBtn = new QCheckBox(tr("Fill text"));
    fFillTextBtn->setObjectName(QStringLiteral("fFillTextBtn"));
    fTextColorColorWell = new ColorWell;
    fTextColorColorWell->setObjectName(QStringLiteral("fTextColorColorWell"));
    fTextColorColorWell->setToolTip(tr("Text Colour"));

    fLocationPopUpBtn = new QComboBox;
    fLocationPopUpBtn->setObjectName(QStringLiteral("fLocationPopUpBtn"));
    // Both signs are allowed, so a stamp can be moved to either side of its placement.
    fOffsetHTextField = numberField(QStringLiteral("fOffsetHTextField"), -largestOffset, largestOffset, 2);
    fOffsetVTextField = numberField(QStringLiteral("fOffsetVTextField"), -largestOffset, largestOffset, 2);
    fRotationSlider = slider(QStringLiteral("fRotationSlider"), 0, 360, 360);
    fRotationLabel = degreeLabel(QStringLiteral("fRotationLabel"));
    fTransparencySlider = slider(QStringLiteral("fTransparencySlider"), 0, 1, 100);
    m_opacityLabel = degreeLabel(QStringLiteral("fTransparencyLabel"));
    fCoverImageBtn = new QCheckBox(tr("Repeat to cover the page"));
    fCoverImageBtn->setObjectName(QStringLiteral("fCoverImageBtn"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(caption(tr("&Text:"), fTextTextField), fTextTextField);
    form->addRow(QString(), row({mediumDate, longDate}, true));
    form->addRow(QString(), row({pageNumber, pageCount, fileName}, true));
    form->addRow(caption(tr("&Font:"), fFontTextField),
                 row({fFontTextField, fTextSizeTextField, new QLabel(tr("pt")), chooseFont}));
    form->addRow(QString(), m_fontNoteLabel);
    form->addRow(tr("Colour:"), row({fFillTextBtn, fTextColorColorWell}, true));
    form->addRow(caption(tr("&Placement:"), fLocationPopUpBtn), fLocationPopUpBtn);
    form->addRow(caption(tr("Offset &across:"), fOffsetHTextField), fOffsetHTextField);
    form->addRow(caption(tr("Offset &up:"), fOffsetVTextField), fOffsetVTextField);
    form->addRow(caption(tr("&Rotation:"), fRotationSlider), row({fRotationSlider, fRotationLabel}));
    form->addRow(caption(tr("&Opacity:"), fTransparencySlider), row({fTransparencySlider, m_opacityLabel}));
    form->addRow(QString(), fCoverImageBtn);
    return tab;
}

QWidget *TemplateControler::createShadowTab()
{
    fAddShadowBtn = new QCheckBox(tr("Add shadow"));
    fAddShadowBtn->setObjectName(QStringLiteral("fAddShadowBtn"));
    fShadowHorizontal = numberField(QStringLiteral("fShadowHorizontal"), -largestShadowOffset, largestShadowOffset, 2);
    fShadowVertical = numberField(QStringLiteral("fShadowVertical"), -largestShadowOffset, largestShadowOffset, 2);
    // Unlike the offsets the blur starts at 0, and its end comes from TextStyle, which keeps the
    // limit in one place.
    fShadowBlurRadius = numberField(QStringLiteral("fShadowBlurRadius"), 0, TextStyle::maximumShadowBlur, 2);
    fShadowColorColorWell = new ColorWell;
    fShadowColorColorWell->setObjectName(QStringLiteral("fShadowColorColorWell"));
    fShadowColorColorWell->setToolTip(tr("Shadow Colour"));

    fDrawEdgeBtn = new QCheckBox(tr("Draw outline"));
    fDrawEdgeBtn->setObjectName(QStringLiteral("fDrawEdgeBtn"));
    fEdgeColorColorWell = new ColorWell;
    fEdgeColorColorWell->setObjectName(QStringLiteral("fEdgeColorColorWell"));
    fEdgeColorColorWell->setToolTip(tr("Outline Colour"));
    // Left empty here; resetEdgeLineThicknessPopUpBtn adds the numbers once all tabs exist.
    fEdgeLineThickness = new QComboBox;
    fEdgeLineThickness->setObjectName(QStringLiteral("fEdgeLineThickness"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(fAddShadowBtn);
    form->addRow(caption(tr("Offset across:"), fShadowHorizontal), fShadowHorizontal);
    form->addRow(caption(tr("Offset up:"), fShadowVertical), fShadowVertical);
    form->addRow(caption(tr("Blur radius:"), fShadowBlurRadius), fShadowBlurRadius);
    form->addRow(tr("Colour:"), row({fShadowColorColorWell}, true));
    // Twelve pixels between the shadow's rows and the outline's; the layout takes ownership of the
    // spacer.
    form->addItem(new QSpacerItem(0, 12));
    form->addRow(fDrawEdgeBtn);
    form->addRow(tr("Colour:"), row({fEdgeColorColorWell}, true));
    form->addRow(caption(tr("Thickness:"), fEdgeLineThickness), row({fEdgeLineThickness}, true));
    return tab;
}

QWidget *TemplateControler::createPictureTab()
{
    fImgFilePathTextField = new QLineEdit;
    fImgFilePathTextField->setObjectName(QStringLiteral("fImgFilePathTextField"));
    // Also creates the action that connectHandlers looks up in this field, so it has to be
    // switched on before the handlers are connected.
    fImgFilePathTextField->setClearButtonEnabled(true);
    fImgFilePathTextField->setPlaceholderText(tr("No picture"));
    auto *choosePicture = new QPushButton(tr("Choose..."));
    choosePicture->setObjectName(QStringLiteral("fChooseImgBtn"));
    connect(choosePicture, &QPushButton::clicked, this, &TemplateControler::chooseImgFilePath);

    fImgLocationPopUpBtn = new QComboBox;
    fImgLocationPopUpBtn->setObjectName(QStringLiteral("fImgLocationPopUpBtn"));
    fImgOffsetHTextField = numberField(QStringLiteral("fImgOffsetHTextField"), -largestOffset, largestOffset, 2);
    fImgOffsetVTextField = numberField(QStringLiteral("fImgOffsetVTextField"), -largestOffset, largestOffset, 2);
    fImgRotationSlider = slider(QStringLiteral("fImgRotationSlider"), 0, 360, 360);
    fImgRotationLabel = degreeLabel(QStringLiteral("fImgRotationLabel"));
    fImgTransparencySlider = slider(QStringLiteral("fImgTransparencySlider"), 0, 1, 100);
    m_imgOpacityLabel = degreeLabel(QStringLiteral("fImgTransparencyLabel"));
    // No decimals, since the size counts whole pixels; 0 is allowed because it is what a missing
    // or unreadable picture stores.
    fImgNewWidthTextField = numberField(QStringLiteral("fImgNewWidthTextField"), 0, largestPictureSide, 0);
    fImgNewHeightTextField = numberField(QStringLiteral("fImgNewHeightTextField"), 0, largestPictureSide, 0);
    // The suffix is only displayed: value() still returns the bare number that is saved.
    fImgNewWidthTextField->setSuffix(tr(" px"));
    fImgNewHeightTextField->setSuffix(tr(" px"));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(caption(tr("P&icture:"), fImgFilePathTextField), row({fImgFilePathTextField, choosePicture}));
    form->addRow(caption(tr("&Placement:"), fImgLocationPopUpBtn), fImgLocationPopUpBtn);
    form->addRow(caption(tr("Offset &across:"), fImgOffsetHTextField), fImgOffsetHTextField);
    form->addRow(caption(tr("Offset &up:"), fImgOffsetVTextField), fImgOffsetVTextField);
    form->addRow(caption(tr("&Rotation:"), fImgRotationSlider), row({fImgRotationSlider, fImgRotationLabel}));
    form->addRow(caption(tr("&Opacity:"), fImgTransparencySlider), row({fImgTransparencySlider, m_imgOpacityLabel}));
    form->addRow(caption(tr("&Width:"), fImgNewWidthTextField), fImgNewWidthTextField);
    form->addRow(caption(tr("&Height:"), fImgNewHeightTextField), fImgNewHeightTextField);
    return tab;
}

QWidget *TemplateControler::createLayerTab()
{
    fBehindContentBtn = new QCheckBox(tr("Behind the page content"));
    fBehindContentBtn->setObjectName(QStringLiteral("fBehindContentBtn"));
    fBehindContentBtn->setToolTip(tr("The page's text and pictures are drawn over the watermark"));
    fLayerUsagePopUpBtn = new QComboBox;
    fLayerUsagePopUpBtn->setObjectName(QStringLiteral("fLayerUsagePopUpBtn"));
    fLayerUsagePopUpBtn->setToolTip(tr("The watermark is the layer \u201cWatermark\u201d, which viewers can hide"));
    // Filled here, before loadDataFromDict selects one of the items by its number.
    for (const LayerItem &item : layerItems)
        fLayerUsagePopUpBtn->addItem(tr(item.title), int(item.usage));

    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    form->addRow(fBehindContentBtn);
    form->addRow(caption(tr("&Watermark layer:"), fLayerUsagePopUpBtn), fLayerUsagePopUpBtn);
    return tab;
}

// Only what the user does saves (activated, clicked, editing ended, moved):
// the values the loading shows send none of these.
void TemplateControler::connectHandlers()
{
    // Wraps a handler so that it runs only after real typing. editingFinished also comes when the
    // focus merely leaves the field, and without the isModified test each such visit would write
    // the file.
    const auto onEditingEnded = [this](QLineEdit *field, auto handler) {
        connect(field, &QLineEdit::editingFinished, this, [field, handler] {
            if (!field->isModified())
                return;
            // Cleared before the handler runs, so Return followed by leaving the field counts as
            // one edit and not two.
            field->setModified(false);
            handler();
        });
    };
    onEditingEnded(fTextTextField, [this] { setValue(textDicKey, fTextTextField->text()); });
    onEditingEnded(fTextSizeTextField, [this] { fontSizeEditingEnded(); });
    onEditingEnded(fImgFilePathTextField, [this] { imgPathEditingEnded(); });
    // The font field alone changes nothing: the font changes when its size
    // is entered or a font is chosen.

    const std::pair<ColorWell *, const QString *> wells[] = {{fTextColorColorWell, &textColorDicKey},
                                                             {fShadowColorColorWell, &shadowColorDicKey},
                                                             {fEdgeColorColorWell, &edgeColorDicKey}};
    // The pair's parts are copied into the lambda under the same names, because the array they
    // come from ends with this method. The key pointers stay good, as they point at the keys and
    // not into the array.
    for (const auto &[well, key] : wells)
        connect(well, &ColorWell::colorChosen, this,
                [this, well = well, key = key] { setValue(*key, well->archive()); });

    const std::pair<NumberField *, const QString *> floats[] = {
        {fOffsetHTextField, &offsetHDicKey},        {fOffsetVTextField, &offsetVDicKey},
        {fShadowHorizontal, &shadowHDicKey},        {fShadowVertical, &shadowVDicKey},
        {fShadowBlurRadius, &shadowBRDicKey},       {fImgOffsetHTextField, &imgLocationHDicKey},
        {fImgOffsetVTextField, &imgLocationVDicKey}};
    // Each of these fields stores its value as a float under its own key; a new one needs only a
    // pair in the table and a line in loadDataFromDict.
    for (const auto &[field, key] : floats)
        connect(field, &NumberField::edited, this,
                [this, field = field, key = key] { setValue(*key, storedFloat(field->value())); });
    const std::pair<NumberField *, const QString *> integers[] = {{fImgNewWidthTextField, &imgNewWidthDicKey},
                                                                  {fImgNewHeightTextField, &imgNewHeightDicKey}};
    // Stored as a 64-bit integer, not as a real number, which is how loadDataFromDict reads these
    // two keys back.
    for (const auto &[field, key] : integers)
        connect(field, &NumberField::edited, this,
                [this, field = field, key = key] { setValue(*key, qlonglong(std::trunc(field->value()))); });

    // The text's angle is stored with its fraction and only the label cuts it: at 45.7 the label
    // reads 45° and the record gets 45.7.
    connect(fRotationSlider, &ValueSlider::moved, this, [this] {
        fRotationLabel->setText(degrees(fRotationSlider->exactValue()));
        setValue(rotationDicKey, fRotationSlider->exactValue());
    });
    connect(fTransparencySlider, &ValueSlider::moved, this,
            [this] { setValue(transparencyDicKey, fTransparencySlider->exactValue()); });
    connect(fImgRotationSlider, &ValueSlider::moved, this, [this] {
        fImgRotationLabel->setText(degrees(fImgRotationSlider->exactValue()));
        // The picture's angle is stored as a whole number: 45.7 is saved as 45.
        setValue(imgRotationDicKey, qlonglong(std::trunc(fImgRotationSlider->exactValue())));
    });
    connect(fImgTransparencySlider, &ValueSlider::moved, this,
            [this] { setValue(imgTransparencyDicKey, fImgTransparencySlider->exactValue()); });

    const std::pair<QCheckBox *, const QString *> boxes[] = {{fAddShadowBtn, &addShadowDicKey},
                                                             {fFillTextBtn, &fillTextDicKey},
                                                             {fDrawEdgeBtn, &drawEdgeDicKey},
                                                             {fCoverImageBtn, &coverImageDicKey},
                                                             {fBehindContentBtn, &behindContentDicKey}};
    for (const auto &[box, key] : boxes)
        connect(box, &QCheckBox::clicked, this, [this, key = key](bool on) {
            // The box already has its new state when clicked arrives, so the dependent controls
            // can be switched before the change is saved.
            resetCtrlsState();
            setValue(*key, on);
        });

    const PlacementControls placements[] = {
        {fLocationPopUpBtn, fOffsetHTextField, fOffsetVTextField, locationDicKey, offsetHDicKey, offsetVDicKey},
        {fImgLocationPopUpBtn, fImgOffsetHTextField, fImgOffsetVTextField, imgLocationDicKey, imgLocationHDicKey,
         imgLocationVDicKey}};
    // The group of controls and keys is captured by copy, as the array is local. One handler then
    // serves the text's placement and the picture's.
    for (const PlacementControls &controls : placements)
        connect(controls.popUp, &QComboBox::activated, this, [this, controls] { choosePlacement(controls); });
    // Saves the number attached to the item, so neither the row nor the translated title reaches
    // the record.
    connect(fLayerUsagePopUpBtn, &QComboBox::activated, this,
            [this] { setValue(layerUsageDicKey, qlonglong(fLayerUsagePopUpBtn->currentData().toInt())); });
    // These items carry no data, so the number is read from the text: the third row reads "3" and
    // stores 3.
    connect(fEdgeLineThickness, &QComboBox::activated, this,
            [this] { setValue(edgeLineThicknessDicKey, qlonglong(fEdgeLineThickness->currentText().toInt())); });

    // The clear button at the end of the picture path field.
    if (auto *clear = fImgFilePathTextField->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        connect(clear, &QAction::triggered, this, &TemplateControler::imgPathSearchTextFieldCancelBtnAct);
}

void TemplateControler::resetLocationPopUpBtn(QComboBox *popUp)
{
    // Emptied first, so calling it again does not list the placements twice.
    popUp->clear();
    for (const PlacementItem &item : placementItems)
        popUp->addItem(tr(item.title), item.tag);
}

void TemplateControler::resetEdgeLineThicknessPopUpBtn()
{
    fEdgeLineThickness->clear();
    // Plain digits whatever the locale, because loading looks an item up by QString::number and
    // saving reads it with toInt.
    for (int thickness = 1; thickness <= 10; ++thickness)
        fEdgeLineThickness->addItem(QString::asprintf("%d", thickness));
}

// Copies the whole record into the controls without saving anything. The line edits and boxes are
// set from code, which sends none of the signals connectHandlers listens to, and the number fields
// use showValue, which keeps edited() silent. Every key shown in a control needs its line here, or
// the control would keep the value of the record opened before.
void TemplateControler::loadDataFromDict()
{
    using ValueConversion::integerPart;
    using ValueConversion::realValue;
    const auto value = [this](const QString &key) {
        return m_record.value(key);
    };

    fTextTextField->setText(ValueConversion::stringValue(value(textDicKey)));
    fTextTextField->setModified(false);
    if (const Result<KeyedArchive::Font> font = KeyedArchive::unarchiveFont(value(textFontDicKey).toByteArray())) {
        // Set before showFontNote, which looks the font up by these two members.
        setCurrentFont(font->postScriptName, font->pointSize);
        fFontTextField->setText(font->postScriptName);
        // Only the field loses the fraction. A font of 12.5 points shows 12 while m_fontSize stays
        // 12.5, and as the field is not marked modified, passing through it does not save 12.
        fTextSizeTextField->setText(QString::number(int(std::trunc(font->pointSize))));
    } else {
        m_fontName.clear();
        // Size 0 marks the font as unreadable; showFontNote, chooseFont and fontSizeEditingEnded
        // test for it.
        m_fontSize = 0;
        fFontTextField->clear();
        fTextSizeTextField->clear();
    }
    fTextSizeTextField->setModified(false);
    showFontNote();

    fTextColorColorWell->setArchive(value(textColorDicKey).toByteArray());
    // A stored code that is no item of the pop-up shows as 12, the centre.
    selectTag(fLocationPopUpBtn, value(locationDicKey), 12);
    fOffsetHTextField->showValue(float(realValue(value(offsetHDicKey))));
    fOffsetVTextField->showValue(float(realValue(value(offsetVDicKey))));
    fRotationSlider->showValue(realValue(value(rotationDicKey)));
    fRotationLabel->setText(degrees(realValue(value(rotationDicKey))));
    fTransparencySlider->showValue(realValue(value(transparencyDicKey)));
    m_opacityLabel->setText(percent(realValue(value(transparencyDicKey))));
    fAddShadowBtn->setChecked(ValueConversion::boolValue(value(addShadowDicKey)));
    fShadowHorizontal->showValue(float(realValue(value(shadowHDicKey))));
    fShadowVertical->showValue(float(realValue(value(shadowVDicKey))));
    fShadowBlurRadius->showValue(float(realValue(value(shadowBRDicKey))));
    fShadowColorColorWell->setArchive(value(shadowColorDicKey).toByteArray());
    fFillTextBtn->setChecked(ValueConversion::boolValue(value(fillTextDicKey)));
    fDrawEdgeBtn->setChecked(ValueConversion::boolValue(value(drawEdgeDicKey)));
    fEdgeColorColorWell->setArchive(value(edgeColorDicKey).toByteArray());
    // findText gives -1 for a number outside 1 to 10, which leaves the pop-up with nothing
    // selected instead of showing a wrong thickness.
    fEdgeLineThickness->setCurrentIndex(
        fEdgeLineThickness->findText(QString::number(integerPart(value(edgeLineThicknessDicKey)))));
    fCoverImageBtn->setChecked(ValueConversion::boolValue(value(coverImageDicKey)));
    fImgFilePathTextField->setText(ValueConversion::stringValue(value(imgPathDicKey)));
    fImgFilePathTextField->setModified(false);
    selectTag(fImgLocationPopUpBtn, value(imgLocationDicKey), 12);
    fImgOffsetHTextField->showValue(float(realValue(value(imgLocationHDicKey))));
    fImgOffsetVTextField->showValue(float(realValue(value(imgLocationVDicKey))));
    // Slider and label both get the whole number, in keeping with how a move of this slider is
    // stored.
    fImgRotationSlider->showValue(integerPart(value(imgRotationDicKey)));
    fImgRotationLabel->setText(degrees(integerPart(value(imgRotationDicKey))));
    fImgTransparencySlider->showValue(realValue(value(imgTransparencyDicKey)));
    m_imgOpacityLabel->setText(percent(realValue(value(imgTransparencyDicKey))));
    fImgNewWidthTextField->showValue(integerPart(value(imgNewWidthDicKey)));
    fImgNewHeightTextField->showValue(integerPart(value(imgNewHeightDicKey)));
    // A record without these keys shows their defaults and keeps lacking them.
    fBehindContentBtn->setChecked(ValueConversion::boolValue(value(behindContentDicKey)));
    selectTag(fLayerUsagePopUpBtn, value(layerUsageDicKey), int(LayerUsage::ViewAndPrint));

    // After all the boxes are set, since it reads them to decide what is enabled.
    resetCtrlsState();
    updateTitle();
    // A warning about the record shown before would not apply to this one.
    showWarning(QString());
}

// Reads only the boxes and changes only what is enabled. The values of disabled controls stay in
// them and in the record, so switching a box on again brings the earlier settings back.
void TemplateControler::resetCtrlsState()
{
    const bool shadow = fAddShadowBtn->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(fShadowHorizontal), static_cast<QWidget *>(fShadowVertical),
                             static_cast<QWidget *>(fShadowBlurRadius), static_cast<QWidget *>(fShadowColorColorWell)})
        control->setEnabled(shadow);
    fTextColorColorWell->setEnabled(fFillTextBtn->isChecked());
    fEdgeColorColorWell->setEnabled(fDrawEdgeBtn->isChecked());
    fEdgeLineThickness->setEnabled(fDrawEdgeBtn->isChecked());
    // A stamp repeated over the whole page has no single place, so its placement and offsets are
    // out of use.
    const bool placed = !fCoverImageBtn->isChecked();
    fLocationPopUpBtn->setEnabled(placed);
    fOffsetHTextField->setEnabled(placed);
    fOffsetVTextField->setEnabled(placed);
}

void TemplateControler::updateTitle()
{
    QString name = QFileInfo(m_record.path()).fileName();
    // Takes off 11 characters by count, relying on record files ending in "_conf.plist":
    // "Draft_conf.plist" gives "Draft". With no record the name is empty and stays so, which
    // selects the plain title.
    name.chop(QStringLiteral("_conf.plist").size());
    m_window->setWindowTitle(name.isEmpty() ? tr("Template Editor") : tr("%1 \u2013 Template Editor").arg(name));
}

// Changes the two members together but neither the record nor the fields; a caller that means to
// store the font calls setValue as well.
void TemplateControler::setCurrentFont(const QString &postScriptName, double pointSize)
{
    m_fontName = postScriptName;
    m_fontSize = pointSize;
}

// The stored name stays what the user sees; where it is not installed the
// note tells which face the preview and the output draw with.
void TemplateControler::showFontNote()
{
    QString note;
    // Tested first, so that no font is looked up with a size of 0. An exact match leaves the note
    // empty.
    if (m_fontSize <= 0) {
        note = tr("The stored font cannot be read: choose a font.");
    } else if (const FontCatalog::Resolved resolved = FontCatalog::fontForPostScriptName(m_fontName, m_fontSize);
               !resolved.exact) {
        note = tr("Not installed here: the preview and the output use \u201c%1\u201d.")
                   .arg(resolved.postScriptName.isEmpty() ? resolved.font.family() : resolved.postScriptName);
    }
    m_fontNoteLabel->setText(note);
    // Hidden when empty, so an installed font leaves no gap in the form.
    m_fontNoteLabel->setVisible(!note.isEmpty());
}

void TemplateControler::chooseFont()
{
    // The dialog needs a usable font to start from, so an unreadable one is replaced by the
    // default name at 13 points.
    if (m_fontSize <= 0)
        setCurrentFont(defaultFontName, defaultFontSize);
    const QFont initial = FontCatalog::fontForPostScriptName(m_fontName, m_fontSize).font;
    const std::optional<QFont> chosen = FontDialog::getFont(m_window, initial, tr("Choose Font"));
    // Cancelled: the record is not touched and nothing is saved.
    if (!chosen)
        return;
    QString name = FontCatalog::postScriptNameOf(*chosen);
    // Where the catalogue has no PostScript name, the family without its spaces serves as one:
    // "Times New Roman" becomes "TimesNewRoman".
    if (name.isEmpty())
        name = chosen->family().remove(QLatin1Char(' '));
    // pointSizeF is -1 for a font whose size was given in pixels; such a choice gets 13 points.
    const double size = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : defaultFontSize;
    setCurrentFont(name, size);
    fFontTextField->setText(name);
    // The field shows a whole number, while the archive below gets the exact size.
    fTextSizeTextField->setText(QString::asprintf("%.0f", size));
    showFontNote();
    setValue(textFontDicKey, KeyedArchive::archiveFont({name, size, 16}));
}

// A size that is not a number, is at most 0 or is beyond 1000 points keeps
// the font the template has.
void TemplateControler::fontSizeEditingEnded()
{
    bool isNumber = false;
    // The user's locale comes first, so "12,5" is 12.5 where the comma is the decimal separator.
    // Text it refuses is tried once more in the C locale's notation, and isNumber then tells the
    // result of that second try.
    const double size = QLocale().toDouble(fTextSizeTextField->text().trimmed(), &isNumber);
    const double accepted = isNumber ? size : fTextSizeTextField->text().trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(accepted) || accepted <= 0 || accepted > largestFontSize) {
        // Puts back the size in use, or empties the field where no font could be read, so the
        // refused text does not stay as if it were stored.
        fTextSizeTextField->setText(m_fontSize > 0 ? QString::number(int(std::trunc(m_fontSize))) : QString());
        showWarning(tr("A font size is a number above 0 and up to %1 points; the font was kept.").arg(largestFontSize));
        return;
    }
    // This is where a typed font name takes effect: with "Arial" in the font field and 24 entered
    // as the size, both are stored together.
    QString name = fFontTextField->text().trimmed();
    // An emptied font field means the font in use, and the default only if there is none.
    if (name.isEmpty())
        name = m_fontName.isEmpty() ? defaultFontName : m_fontName;
    setCurrentFont(name, accepted);
    showFontNote();
    setValue(textFontDicKey, KeyedArchive::archiveFont({name, accepted, 16}));
}

void TemplateControler::appendPlaceholder(const QString &placeholder)
{
    // Both parts are filled in one pass, so a text that itself contains "%2" is kept as typed.
    fTextTextField->setText(QStringLiteral("%1%2").arg(fTextTextField->text(), placeholder));
    // The text is saved just below, including anything typed before the click; a set flag would
    // save it a second time when the field is left.
    fTextTextField->setModified(false);
    setValue(textDicKey, fTextTextField->text());
}

// Choosing a placement, even the one already chosen, puts the stamp back on it.
void TemplateControler::choosePlacement(const PlacementControls &controls)
{
    // showValue sends no edited(), so setting the fields to 0 does not start two saves of its own.
    controls.offsetH->showValue(0);
    controls.offsetV->showValue(0);
    // Both offsets are in m_record before setValue saves, so file and preview go from the old
    // place to the new one in a single step and never pair the new placement with the old offsets.
    m_record.set(controls.offsetHKey, storedFloat(0));
    m_record.set(controls.offsetVKey, storedFloat(0));
    setValue(controls.key, qlonglong(controls.popUp->currentData().toInt()));
}

void TemplateControler::chooseImgFilePath()
{
    QStringList patterns;
    // Both cases are listed, as "*.jpg *.JPG", because a file name filter can be case-sensitive.
    for (const QString &type : pictureTypes)
        patterns << QStringLiteral("*.%1").arg(type) << QStringLiteral("*.%1").arg(type.toUpper());
    const QString path = FileDialog::getOpenFileName(m_window, tr("Choose Picture"),
                                                     tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (path.isEmpty())
        return;
    const QSize size = ImageLoader::pixelSize(path);
    // An invalid QSize has negative sides; 0 by 0 is shown and stored instead, which the fields'
    // range allows.
    const QSize stored = size.isValid() ? size : QSize(0, 0);
    fImgFilePathTextField->setText(path);
    fImgFilePathTextField->setModified(false);
    fImgNewWidthTextField->showValue(stored.width());
    fImgNewHeightTextField->showValue(stored.height());
    // Path and width wait in m_record for the save that comes with the height, so the file never
    // holds the new picture with the old size.
    m_record.set(imgPathDicKey, path);
    m_record.set(imgNewWidthDicKey, qlonglong(stored.width()));
    setValue(imgNewHeightDicKey, qlonglong(stored.height()));
    // Comes after setValue on purpose: a successful save hides the warning line and would take
    // this text away at once.
    if (!size.isValid())
        showWarning(tr("\u201c%1\u201d cannot be read as a picture; its size was set to 0 by 0.")
                        .arg(QFileInfo(path).fileName()));
}

// Serves both the field's clear button and a path deleted by hand. Path, width and height are
// reset in the controls first and then in the record, with one save at the end.
void TemplateControler::imgPathSearchTextFieldCancelBtnAct()
{
    fImgFilePathTextField->clear();
    fImgFilePathTextField->setModified(false);
    fImgNewWidthTextField->showValue(0);
    fImgNewHeightTextField->showValue(0);
    // The key stays in the record with an empty string as its value; it is not removed.
    m_record.set(imgPathDicKey, QString());
    m_record.set(imgNewWidthDicKey, qlonglong(0));
    setValue(imgNewHeightDicKey, qlonglong(0));
}

// An emptied path takes the size with it; a path typed by hand keeps the
// size the fields hold.
void TemplateControler::imgPathEditingEnded()
{
    if (fImgFilePathTextField->text().isEmpty()) {
        // Returns afterwards, because that call has already saved the empty path.
        imgPathSearchTextFieldCancelBtnAct();
        return;
    }
    setValue(imgPathDicKey, fImgFilePathTextField->text());
}

// The common way of a single change into the record. Values set on m_record before the call are
// saved along with this one.
void TemplateControler::setValue(const QString &key, const QVariant &value)
{
    m_record.set(key, value);
    saveChangeToFile();
}

void TemplateControler::saveChangeToFile()
{
    // With no record open there is no file to write. The value stays in m_record only, and neither
    // m_currentTemplate nor the preview is told.
    if (m_record.path().isEmpty())
        return;
    const Done saved = m_record.save();
    // Every save renews the line: success clears an earlier warning, and failure shows the reason
    // in its place.
    showWarning(saved ? QString() : tr("The template could not be saved: %1").arg(saved.reason()));
    // Done after a failed save too, so the rest of the program and the preview show what the
    // controls show; the change stays in m_record and goes out with the next save that succeeds.
    m_currentTemplate.assign(m_record.values());
    // Only asks for a repaint, so several saves in quick succession, as in a slider drag, can be
    // painted together.
    fWatermarkView->update();
}

// The label holds one message at a time, and the latest call wins; a caller that both saves and
// warns has to warn last.
void TemplateControler::showWarning(const QString &text)
{
    m_warningLabel->setText(text);
    m_warningLabel->setVisible(!text.isEmpty());
}
