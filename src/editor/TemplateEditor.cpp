#include "editor/TemplateEditor.h"

#include "editor/ColorButton.h"
#include "editor/EditorForm.h"
#include "editor/NumberField.h"
#include "editor/ValueSlider.h"
#include "model/CurrentTemplate.h"
#include "model/RecordEdits.h"
#include "model/TemplateRecord.h"
#include "model/TextPlaceholders.h"
#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "platform/ImageLoader.h"
#include "render/WatermarkView.h"
#include "ui/FileDialog.h"
#include "ui/FontDialog.h"
#include "util/Log.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using namespace TemplateKeys;

TemplateEditor::TemplateEditor(CurrentTemplate &currentTemplate, QObject *parent)
    : QObject(parent)
    , m_currentTemplate(currentTemplate)
    , m_font(RecordEdits::defaultFont())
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
        fill();
        m_form->preview->setRecord(m_record.path());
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
        m_form->preview->setRecord(newPath);
        updateTitle();
    }
}

void TemplateEditor::recordRemoved(const QString &path)
{
    if (m_record.path().isEmpty() || m_record.path() != path)
        return;
    m_record = EditedRecord();
    if (m_window) {
        m_form->preview->setRecord(QString());
        m_window->close();
    }
}

void TemplateEditor::buildWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("watermarkTemplate"));
    m_form = std::make_unique<EditorForm>(m_window);
    connectHandlers();

    auto *close = new QShortcut(QKeySequence::Close, m_window);
    connect(close, &QShortcut::activated, m_window, &QWidget::close);

    // The window is loaded once and loads the record again into its controls.
    if (!m_record.path().isEmpty())
        if (Result<EditedRecord> reread = EditedRecord::open(m_record.path()))
            m_record = std::move(*reread);
    m_currentTemplate.assign(m_record.values());
    fill();
    m_form->preview->setRecord(m_record.path());
    m_window->resize(m_window->sizeHint().expandedTo(QSize(900, 600)));
}

// Only what the user does saves (activated, clicked, editing ended, moved):
// the values the loading shows send none of these.
void TemplateEditor::connectHandlers()
{
    const EditorForm &form = *m_form;
    const auto whenEdited = [this](QLineEdit *field, auto handler) {
        connect(field, &QLineEdit::editingFinished, this, [field, handler] {
            if (!field->isModified())
                return;
            field->setModified(false);
            handler();
        });
    };
    whenEdited(form.textField, [this] { setValue(textKey, m_form->textField->text()); });
    whenEdited(form.fontSizeField, [this] { takeFontSize(); });
    whenEdited(form.picturePathField, [this] { takePicturePath(); });
    // The font field alone changes nothing: the font changes when its size
    // is entered or a font is chosen.
    connect(form.chooseFontButton, &QPushButton::clicked, this, &TemplateEditor::chooseFont);
    connect(form.choosePictureButton, &QPushButton::clicked, this, &TemplateEditor::choosePicture);

    const std::pair<QPushButton *, const QString *> placeholders[] = {
        {form.insertDateButton, &TextPlaceholders::dateMedium},
        {form.insertLongDateButton, &TextPlaceholders::dateLong},
        {form.insertPageNumberButton, &TextPlaceholders::pageNumber},
        {form.insertPageCountButton, &TextPlaceholders::pageCount},
        {form.insertFileNameButton, &TextPlaceholders::fileName}};
    for (const auto &[button, placeholder] : placeholders)
        connect(button, &QPushButton::clicked, this,
                [this, placeholder = placeholder] { appendPlaceholder(*placeholder); });

    const std::pair<ColorButton *, const QString *> colors[] = {{form.textColorButton, &textColorKey},
                                                                {form.shadowColorButton, &shadowColorKey},
                                                                {form.outlineColorButton, &edgeColorKey}};
    for (const auto &[button, key] : colors)
        connect(button, &ColorButton::colorChosen, this,
                [this, button = button, key = key] { setValue(*key, button->archive()); });

    const std::pair<NumberField *, const QString *> floats[] = {{form.offsetHField, &offsetHKey},
                                                                {form.offsetVField, &offsetVKey},
                                                                {form.shadowHField, &shadowHKey},
                                                                {form.shadowVField, &shadowVKey},
                                                                {form.shadowBlurField, &shadowBlurKey},
                                                                {form.pictureOffsetHField, &pictureOffsetHKey},
                                                                {form.pictureOffsetVField, &pictureOffsetVKey}};
    for (const auto &[field, key] : floats)
        connect(field, &NumberField::edited, this, [this, field = field, key = key] {
            RecordEdits::setFloat(m_record, *key, field->value());
            save();
        });
    const std::pair<NumberField *, const QString *> sides[] = {{form.pictureWidthField, &pictureWidthKey},
                                                               {form.pictureHeightField, &pictureHeightKey}};
    for (const auto &[field, key] : sides)
        connect(field, &NumberField::edited, this, [this, field = field, key = key] { takePictureSide(field, *key); });

    connect(form.rotationSlider, &ValueSlider::moved, this,
            [this] { setValue(rotationKey, m_form->rotationSlider->exactValue()); });
    connect(form.opacitySlider, &ValueSlider::moved, this,
            [this] { setValue(transparencyKey, m_form->opacitySlider->exactValue()); });
    connect(form.pictureRotationSlider, &ValueSlider::moved, this, [this] {
        RecordEdits::setInteger(m_record, pictureRotationKey, m_form->pictureRotationSlider->exactValue());
        save();
    });
    connect(form.pictureOpacitySlider, &ValueSlider::moved, this,
            [this] { setValue(pictureTransparencyKey, m_form->pictureOpacitySlider->exactValue()); });

    const std::pair<QCheckBox *, const QString *> boxes[] = {{form.shadowBox, &addShadowKey},
                                                             {form.fillBox, &fillTextKey},
                                                             {form.outlineBox, &drawEdgeKey},
                                                             {form.coverPageBox, &coverPageKey},
                                                             {form.behindContentBox, &behindContentKey},
                                                             {form.removableBox, &watermarkLayerKey}};
    for (const auto &[box, key] : boxes)
        connect(box, &QCheckBox::clicked, this, [this, key = key](bool on) { setValue(*key, on); });

    const PlacementControls placements[] = {
        {form.placementBox, form.offsetHField, form.offsetVField, RecordEdits::textPlacement},
        {form.picturePlacementBox, form.pictureOffsetHField, form.pictureOffsetVField, RecordEdits::picturePlacement}};
    for (const PlacementControls &controls : placements)
        connect(controls.box, &QComboBox::activated, this, [this, controls] { choosePlacement(controls); });
    connect(form.layerUsageBox, &QComboBox::activated, this,
            [this] { setValue(layerUsageKey, qlonglong(m_form->layerUsageBox->currentData().toInt())); });
    connect(form.outlineThicknessBox, &QComboBox::activated, this,
            [this] { setValue(edgeThicknessKey, qlonglong(m_form->outlineThicknessBox->currentText().toInt())); });

    // The clear button at the end of the picture path field.
    if (auto *clear = form.picturePathField->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        connect(clear, &QAction::triggered, this, &TemplateEditor::clearPicture);
}

void TemplateEditor::fill()
{
    m_font = RecordEdits::currentFont(m_record);
    m_form->fill(m_record);
    m_form->showFontNote(m_font);
    updateTitle();
}

void TemplateEditor::updateTitle()
{
    const QString name = TemplateRecord::templateName(m_record.path());
    m_window->setWindowTitle(name.isEmpty() ? tr("Template Editor") : tr("%1 \u2013 Template Editor").arg(name));
}

void TemplateEditor::chooseFont()
{
    if (m_font.pointSize <= 0)
        m_font = RecordEdits::defaultFont();
    const QFont initial = FontCatalog::fontForPostScriptName(m_font.postScriptName, m_font.pointSize).font;
    const std::optional<QFont> chosen = FontDialog::getFont(m_window, initial, tr("Choose Font"));
    if (!chosen)
        return;
    const KeyedArchive::Font font = RecordEdits::chosenFont(*chosen);
    m_form->fontField->setText(font.postScriptName);
    m_form->fontSizeField->setText(QString::asprintf("%.0f", font.pointSize));
    setFont(font);
}

// A size that is not a number, is at most 0 or is beyond 1000 points keeps
// the font the template has.
void TemplateEditor::takeFontSize()
{
    const std::optional<double> size = RecordEdits::parseFontSize(m_form->fontSizeField->text());
    if (!size) {
        m_form->showFontSize(m_font.pointSize);
        m_form->showWarning(tr("A font size is a number above 0 and up to %1 points; the font was kept.")
                                .arg(RecordEdits::largestFontSize));
        return;
    }
    setFont(RecordEdits::typedFont(m_form->fontField->text(), *size, m_font));
}

void TemplateEditor::setFont(const KeyedArchive::Font &font)
{
    m_font = font;
    m_form->showFontNote(m_font);
    RecordEdits::setFont(m_record, m_font);
    save();
}

void TemplateEditor::appendPlaceholder(const QString &placeholder)
{
    QLineEdit *field = m_form->textField;
    field->setText(QStringLiteral("%1%2").arg(field->text(), placeholder));
    field->setModified(false);
    setValue(textKey, field->text());
}

void TemplateEditor::choosePlacement(const PlacementControls &controls)
{
    RecordEdits::setPlacement(m_record, controls.keys, controls.box->currentData().toInt());
    controls.offsetH->showValue(0);
    controls.offsetV->showValue(0);
    save();
}

// A file the job could not draw is refused here: the record keeps its
// picture, and the warning says why.
void TemplateEditor::choosePicture()
{
    const QString path = FileDialog::getOpenFileName(
        m_window, tr("Choose Picture"), tr("Pictures (%1)").arg(ImageLoader::namePatterns().join(QLatin1Char(' '))));
    if (path.isEmpty())
        return;
    const Result<QSize> size = ImageLoader::checkedSize(path);
    if (!size || !RecordEdits::setPicture(m_record, path, *size)) {
        m_form->showWarning(
            tr("The picture was not changed: %1")
                .arg(size ? tr("\u201c%1\u201d has no pixels.").arg(QFileInfo(path).fileName()) : size.reason()));
        return;
    }
    m_form->showPicture(m_record);
    save();
}

void TemplateEditor::takePictureSide(NumberField *field, const QString &key)
{
    if (!RecordEdits::setPictureSide(m_record, key, field->value())) {
        field->showValue(ValueConversion::integerPart(m_record.value(key)));
        m_form->showWarning(
            tr("A picture is at least %1 by %1 point; the size was kept.").arg(RecordEdits::smallestPictureSide));
        return;
    }
    save();
}

void TemplateEditor::clearPicture()
{
    RecordEdits::clearPicture(m_record);
    m_form->showPicture(m_record);
    save();
}

// An emptied path takes the size with it; a path typed by hand keeps the
// size the fields hold.
void TemplateEditor::takePicturePath()
{
    const QString path = m_form->picturePathField->text();
    if (path.isEmpty()) {
        clearPicture();
        return;
    }
    setValue(picturePathKey, path);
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
    m_form->showWarning(saved ? QString() : tr("The template could not be saved: %1").arg(saved.reason()));
    m_currentTemplate.assign(m_record.values());
    m_form->preview->update();
}
