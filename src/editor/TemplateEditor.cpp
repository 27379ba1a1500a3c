/*
 * Connects the form's controls to one template record and keeps the record, its file, the undo
 * history and the preview in step. A user's edit changes m_record, then save writes the file and
 * pushes an undo step; undo and redo come back through restore, which writes and refills the
 * controls without pushing. The window is built on first use and kept for later records. A file
 * watch reports changes on disk, and the bytes last read or written tell the editor's own saves
 * from those of other programs. Changes that could not be written stay in m_record, and m_unsaved
 * then guards both reloading and closing.
 */
#include "editor/TemplateEditor.h"

#include "editor/ColorButton.h"
#include "editor/EditorForm.h"
#include "editor/EditorQuestions.h"
#include "editor/NumberField.h"
#include "editor/RecordChange.h"
#include "editor/ValueSlider.h"
#include "model/CurrentTemplate.h"
#include "model/RecordAccess.h"
#include "model/RecordEdits.h"
#include "model/TemplatePicture.h"
#include "model/TemplateRecord.h"
#include "model/TextPlaceholders.h"
#include "model/ValueConversion.h"
#include "platform/FontCatalog.h"
#include "platform/ImageLoader.h"
#include "render/WatermarkView.h"
#include "ui/FileDialog.h"
#include "ui/FontDialog.h"
#include "ui/MessageBox.h"
#include "util/FileWatch.h"
#include "util/Log.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

using namespace TemplateKeys;

TemplateEditor::TemplateEditor(CurrentTemplate &currentTemplate, QObject *parent)
    : QObject(parent)
    , m_currentTemplate(currentTemplate)
    , m_font(RecordEdits::defaultFont())
    , m_watch(new FileWatch(this))
{
    connect(m_watch, &FileWatch::changed, this, &TemplateEditor::recordChangedOnDisk);
}

TemplateEditor::~TemplateEditor()
{
    // The window has no parent widget, so no other object deletes it.
    delete m_window;
}

Done TemplateEditor::open(const QString &recordPath)
{
    // Read into a local first: on failure the editor returns with its present record, history and
    // controls untouched.
    Result<EditedRecord> record = EditedRecord::open(recordPath);
    if (!record) {
        Log::write(QStringLiteral("ERROR: The template %1 cannot be opened: %2").arg(recordPath, record.reason()));
        return record.failure();
    }
    m_record = std::move(*record);
    // The starting point for recordChangedOnDisk, which treats a file with these same bytes as
    // unchanged.
    m_diskBytes = RecordAccess::contents(m_record.path());
    m_unsaved = false;
    m_deletionAsked = false;
    m_readOnly = !RecordAccess::writeRefusal(m_record.path()).isEmpty();
    // Comes after m_record is replaced, because it takes the new dictionary as the state the next
    // change starts from.
    forgetHistory();
    m_currentTemplate.assign(m_record.values());
    // Without a window there is nothing to refresh; buildWindow fills the controls and starts the
    // watch when the window is first asked for.
    if (m_window) {
        fill();
        m_form->preview->setRecord(m_record.path());
        watchRecord();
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
    // The empty check keeps an editor without a record from matching an empty oldPath.
    if (m_record.path().isEmpty() || m_record.path() != oldPath)
        return;
    // Only the path changes. Unsaved values and the undo history stay, and the next save goes to
    // the new path; the preview, title and watch each have to be told of it.
    m_record.setPath(newPath);
    if (m_window) {
        m_form->preview->setRecord(newPath);
        updateTitle();
        watchRecord();
    }
}

void TemplateEditor::recordRemoved(const QString &path)
{
    if (m_record.path().isEmpty() || m_record.path() != path)
        return;
    // The record is emptied and m_unsaved cleared before close(), since the close event passes
    // through eventFilter, where mayClose would otherwise ask about changes to a template that is
    // gone.
    m_record = EditedRecord();
    m_unsaved = false;
    m_watch->setFiles({});
    forgetHistory();
    if (m_window) {
        m_form->preview->setRecord(QString());
        m_window->close();
    }
}

void TemplateEditor::forgetHistory()
{
    m_history.clear();
    // m_saved is the dictionary that the next change is compared with and that its undo returns
    // to, so it must be reset together with the stack.
    m_saved = m_record.dictionary();
    m_run.close();
}

bool TemplateEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Ignoring the event and returning true keeps the window open; when mayClose agrees, the event
    // goes on to the window as usual.
    if (watched == m_window && event->type() == QEvent::Close && !mayClose()) {
        event->ignore();
        return true;
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
        return QObject::eventFilter(watched, event);
    // Left unaccepted, the override lets the window's shortcut run; the key
    // itself never reaches the field's own undo.
    if (event->type() == QEvent::ShortcutOverride)
        commitTyping();
    return true;
}

void TemplateEditor::buildWindow()
{
    // A main window of its own, which screen readers list as a window.
    auto *window = new QMainWindow;
    m_window = window;
    m_window->setObjectName(QStringLiteral("watermarkTemplate"));
    // The form needs the window to build its widgets in, and the handlers, typing guards and menu
    // below need the form, so this order has to stay.
    m_form = std::make_unique<EditorForm>(window);
    // The menu names the change typed but not yet ended once it is taken.
    connect(m_form->addEditMenu(window, m_history), &QMenu::aboutToShow, this, &TemplateEditor::commitTyping);
    connectHandlers();
    guardTyping();

    auto *close = new QShortcut(QKeySequence::Close, m_window);
    connect(close, &QShortcut::activated, m_window, &QWidget::close);
    m_window->installEventFilter(this);

    // The window is loaded once and loads the record again into its controls.
    if (!m_record.path().isEmpty())
        if (Result<EditedRecord> reread = EditedRecord::open(m_record.path())) {
            m_record = std::move(*reread);
            m_diskBytes = RecordAccess::contents(m_record.path());
            m_readOnly = !RecordAccess::writeRefusal(m_record.path()).isEmpty();
        }
    // The record may have been replaced by the second reading, so the history's starting
    // dictionary is taken anew before the controls are filled.
    forgetHistory();
    m_currentTemplate.assign(m_record.values());
    fill();
    watchRecord();
    m_form->preview->setSampleSource(m_sampleSource);
    m_form->preview->setRecord(m_record.path());
    m_window->resize(m_window->sizeHint().expandedTo(QSize(900, 600)));
}

void TemplateEditor::setSampleSource(const QString &pdfPath)
{
    // Remembered as well as passed on, so that a window built later gets it from buildWindow.
    m_sampleSource = pdfPath;
    if (m_form)
        m_form->preview->setSampleSource(pdfPath);
}

void TemplateEditor::guardTyping()
{
    for (QLineEdit *field : {m_form->textField, m_form->fontField, m_form->fontSizeField, m_form->picturePathField})
        field->installEventFilter(this);
    // Number fields are found by type, so a new one in the form is guarded without being listed
    // here. The line edits above are listed by hand, and their commits are added in whenEdited.
    for (NumberField *field : m_window->findChildren<NumberField *>()) {
        field->installEventFilter(this);
        m_typedCommits.push_back([field] { field->commit(); });
    }
}

// Runs the commit of each text and number field. Those without a pending edit do nothing: a line
// edit checks its modified flag, a number field compares with its last committed value.
void TemplateEditor::commitTyping()
{
    for (const std::function<void()> &commit : m_typedCommits)
        commit();
}

// Only what the user does saves (activated, clicked, editing ended, moved):
// the values the loading shows send none of these.
void TemplateEditor::connectHandlers()
{
    connectBindings();
    connectTextHandlers();
    connectPictureHandlers();
    connectPlacementHandlers();
    connect(m_form->tryAgainButton, &QPushButton::clicked, this, [this] { writeRecord(); });
    connect(m_form->duplicateButton, &QPushButton::clicked, this, &TemplateEditor::duplicateAsked);
}

void TemplateEditor::whenEdited(QLineEdit *field, const std::function<void()> &handler)
{
    // Typing sets the modified flag and setText clears it, so leaving an untouched field, or one
    // the program filled, records nothing. The flag is cleared before the handler runs, so that a
    // second commit during or after it finds nothing left to record.
    const auto commit = [field, handler] {
        if (!field->isModified())
            return;
        field->setModified(false);
        handler();
    };
    connect(field, &QLineEdit::editingFinished, this, commit);
    m_typedCommits.push_back(commit);
}

void TemplateEditor::connectTextHandlers()
{
    const EditorForm &form = *m_form;
    whenEdited(form.fontSizeField, [this] { takeFontSize(); });
    // The font field alone changes nothing: the font changes when its size
    // is entered or a font is chosen.
    connect(form.chooseFontButton, &QPushButton::clicked, this, &TemplateEditor::chooseFont);

    const std::pair<QPushButton *, const QString *> placeholders[] = {
        {form.insertDateButton, &TextPlaceholders::dateMedium},
        {form.insertLongDateButton, &TextPlaceholders::dateLong},
        {form.insertPageNumberButton, &TextPlaceholders::pageNumber},
        {form.insertPageCountButton, &TextPlaceholders::pageCount},
        {form.insertFileNameButton, &TextPlaceholders::fileName},
        {form.insertBatesNumberButton, &TextPlaceholders::batesNumber}};
    // The init capture copies the pointer: before C++20 a lambda cannot capture a structured
    // binding by name, and a reference would outlive the local array.
    for (const auto &[button, placeholder] : placeholders)
        connect(button, &QPushButton::clicked, this,
                [this, placeholder = placeholder] { appendPlaceholder(*placeholder); });
}

void TemplateEditor::connectPictureHandlers()
{
    const EditorForm &form = *m_form;
    whenEdited(form.picturePathField, [this] { takePicturePath(); });
    connect(form.choosePictureButton, &QPushButton::clicked, this, &TemplateEditor::choosePicture);
    // The clear button at the end of the picture path field.
    if (auto *clear = form.picturePathField->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        connect(clear, &QAction::triggered, this, &TemplateEditor::clearPicture);
    // A picture is at least one point across and up: a smaller size is refused.
    const std::pair<NumberField *, const char *> sides[] = {
        {form.pictureWidthField, QT_TR_NOOP("Change Picture Width")},
        {form.pictureHeightField, QT_TR_NOOP("Change Picture Height")}};
    for (const auto &[field, change] : sides)
        connect(field, &NumberField::edited, this,
                [this, field = field, change = change] { takePictureSide(field, tr(change)); });
}

void TemplateEditor::connectBindings()
{
    for (const FieldBinding &binding : m_form->bindings())
        std::visit([&](auto *control) { take(control, binding); }, binding.control);
}

void TemplateEditor::take(QLineEdit *field, const FieldBinding &binding)
{
    // The binding is captured by value, so the handler does not depend on the form's vector
    // staying where it is. The key and change name inside it are pointers and must outlive the
    // connection.
    whenEdited(field, [this, field, binding] { setValue(*binding.key, field->text(), tr(binding.change)); });
}

void TemplateEditor::take(QCheckBox *box, const FieldBinding &binding)
{
    connect(box, &QCheckBox::clicked, this,
            [this, binding](bool on) { setValue(*binding.key, on, tr(binding.change)); });
}

void TemplateEditor::take(ColorButton *button, const FieldBinding &binding)
{
    connect(button, &ColorButton::colorChosen, this,
            [this, button, binding] { setValue(*binding.key, button->archive(), tr(binding.change)); });
}

void TemplateEditor::take(QComboBox *box, const FieldBinding &binding)
{
    connect(box, &QComboBox::activated, this, [this, box, binding] {
        // The item's data is stored, not its index, so reordering the items leaves the meaning of
        // stored records alone.
        setValue(*binding.key, qlonglong(box->currentData().toInt()), tr(binding.change));
    });
}

// A value typed is its own change; a run of steps is one, as are the moves
// of one drag.
void TemplateEditor::take(NumberField *field, const FieldBinding &binding)
{
    connect(field, &NumberField::edited, this, [this, field, binding] {
        // The binding's store function decides the form in which the number is kept, so the edit
        // bypasses setValue and calls save itself.
        binding.number->store(m_record, *binding.key, field->value());
        save(tr(binding.change), stepTag(field, *binding.key));
    });
}

void TemplateEditor::take(ValueSlider *slider, const FieldBinding &binding)
{
    connect(slider, &ValueSlider::sliderPressed, this, [this] { m_run.startDrag(); });
    connect(slider, &ValueSlider::sliderReleased, this, [this] { m_run.endDrag(); });
    connect(slider, &ValueSlider::moved, this, [this, slider, binding] {
        binding.number->store(m_record, *binding.key, slider->exactValue());
        save(tr(binding.change), m_run.stepTag(*binding.key));
    });
}

QString TemplateEditor::stepTag(const NumberField *field, const QString &key)
{
    // The field sets wasStepped before it emits edited(), so this answers for the edit being
    // handled. A typed value gets an empty tag, which gives its RecordChange the id -1 and keeps
    // it from merging.
    return field->wasStepped() ? m_run.stepTag(key) : QString();
}

// Where the text and the picture go: a new place starts from no offset.
void TemplateEditor::connectPlacementHandlers()
{
    const EditorForm &form = *m_form;
    const PlacementControls placements[] = {{form.placementBox, form.offsetHField, form.offsetVField,
                                             RecordEdits::textPlacement, QT_TR_NOOP("Choose Placement")},
                                            {form.picturePlacementBox, form.pictureOffsetHField,
                                             form.pictureOffsetVField, RecordEdits::picturePlacement,
                                             QT_TR_NOOP("Choose Picture Placement")}};
    // The controls are captured by value because the array ends with this function.
    for (const PlacementControls &controls : placements)
        connect(controls.box, &QComboBox::activated, this, [this, controls] { choosePlacement(controls); });
}

void TemplateEditor::fill()
{
    // Takes the font from the record before showing it, so that m_font, the base for later font
    // edits, matches the controls.
    m_font = RecordEdits::currentFont(m_record);
    m_form->fill(m_record);
    m_form->showFontNote(m_font);
    // Must follow the form's fill, which hides the warning line; this puts back the message of an
    // unsaved or read-only record.
    showAccess();
    updateTitle();
}

void TemplateEditor::updateTitle()
{
    const QString name = TemplateRecord::templateName(m_record.path());
    const QString title = name.isEmpty() ? tr("Template Editor") : tr("%1 \u2013 Template Editor").arg(name);
    m_window->setWindowTitle(m_unsaved ? tr("*%1").arg(title) : title);
}

void TemplateEditor::showAccess()
{
    m_form->setReadOnly(m_readOnly);
    m_form->duplicateButton->setVisible(m_readOnly);
    m_form->tryAgainButton->setVisible(m_unsaved);
    // Unsaved comes first: when a record turns read-only under an edit both flags can hold, and
    // the failed save is what may lose work. With neither flag set the line is left as it is, so a
    // caller's message survives.
    if (m_unsaved)
        m_form->showWarning(tr("The template could not be saved: %1").arg(m_saveFailure));
    else if (m_readOnly)
        m_form->showWarning(tr("This template is read-only and cannot be changed: %1. Duplicate it to make changes.")
                                .arg(RecordAccess::writeRefusal(m_record.path())));
}

void TemplateEditor::chooseFont()
{
    // A size of 0 means the record has no font; the dialog then starts from the default one.
    if (m_font.pointSize <= 0)
        m_font = RecordEdits::defaultFont();
    const QFont initial = FontCatalog::fontForPostScriptName(m_font.postScriptName, m_font.pointSize).font;
    const std::optional<QFont> chosen = FontDialog::getFont(m_window, initial, tr("Choose Font"));
    if (!chosen)
        return;
    const KeyedArchive::Font font = RecordEdits::chosenFont(*chosen);
    // setText leaves the fields unmodified, so leaving the size field afterwards does not record
    // the font a second time.
    m_form->fontField->setText(font.postScriptName);
    m_form->fontSizeField->setText(QString::asprintf("%.0f", font.pointSize));
    setFont(font, tr("Choose Font"));
}

// A size that is not a number, is at most 0 or is beyond 1000 points keeps
// the font the template has.
void TemplateEditor::takeFontSize()
{
    const std::optional<double> size = RecordEdits::parseFontSize(m_form->fontSizeField->text());
    if (!size) {
        // Puts the size in use back into the field, so the refused text does not look accepted.
        m_form->showFontSize(m_font.pointSize);
        m_form->showWarning(tr("A font size is a number above 0 and up to %1 points; the font was kept.")
                                .arg(RecordEdits::largestFontSize));
        return;
    }
    // The name field is read here as well, so a name typed earlier takes effect together with the
    // size.
    setFont(RecordEdits::typedFont(m_form->fontField->text(), *size, m_font), tr("Change Font Size"));
}

void TemplateEditor::setFont(const KeyedArchive::Font &font, const QString &change)
{
    // Shared end of choosing and typing a font: m_font, the note and the record are brought into
    // line before the save, so the preview redraws with the new font.
    m_font = font;
    m_form->showFontNote(m_font);
    RecordEdits::setFont(m_record, m_font);
    save(change);
}

void TemplateEditor::appendPlaceholder(const QString &placeholder)
{
    QLineEdit *field = m_form->textField;
    // Added at the end of the text, wherever the cursor is. Text typed but not yet recorded goes
    // in with the same change, and clearing the modified flag keeps the end of editing from
    // recording it again.
    field->setText(QStringLiteral("%1%2").arg(field->text(), placeholder));
    field->setModified(false);
    setValue(textKey, field->text(), tr("Insert Placeholder"));
}

void TemplateEditor::choosePlacement(const PlacementControls &controls)
{
    RecordEdits::setPlacement(m_record, controls.keys, controls.box->currentData().toInt());
    // showValue sends no edited(), so the placement and its zeroed offsets are saved as one change
    // and undone in one step.
    controls.offsetH->showValue(0);
    controls.offsetV->showValue(0);
    save(tr(controls.change));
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
    // setPicture runs only when a size was read. The message below tells the two refusals apart: a
    // size that is present means setPicture turned it down, otherwise the loader's reason is
    // shown.
    if (!size || !RecordEdits::setPicture(m_record, path, *size)) {
        m_form->showWarning(
            tr("The picture was not changed: %1")
                .arg(size ? tr("\u201c%1\u201d has no pixels.").arg(QFileInfo(path).fileName()) : size.reason()));
        return;
    }
    m_form->showPicture(m_record);
    save(tr("Choose Picture"));
}

void TemplateEditor::takePictureSide(NumberField *field, const QString &change)
{
    const QString &key = field == m_form->pictureWidthField ? pictureWidthKey : pictureHeightKey;
    if (!RecordEdits::setPictureSide(m_record, key, field->value())) {
        // The refused number is replaced by the stored one. showValue sends no edited(), so this
        // correction does not come back here as another change.
        field->showValue(ValueConversion::integerPart(m_record.value(key)));
        m_form->showWarning(
            tr("A picture is at least %1 by %1 point; the size was kept.").arg(RecordEdits::smallestPictureSide));
        return;
    }
    // Stepping a side merges into one undo step as it does for bound fields; the tag is the key,
    // so width and height go through separate tags.
    save(change, stepTag(field, key));
}

void TemplateEditor::clearPicture()
{
    RecordEdits::clearPicture(m_record);
    m_form->showPicture(m_record);
    save(tr("Clear Picture"));
}

// An emptied path takes the size with it; a picture typed by hand brings
// its natural size, as a chosen one does. A path that names no picture is
// kept as typed, with the size the fields hold, and said under the field.
void TemplateEditor::takePicturePath()
{
    const QString path = m_form->picturePathField->text();
    if (path.isEmpty()) {
        // clearPicture saves under its own name, so nothing more is to be recorded here.
        clearPicture();
        return;
    }
    const Result<QSize> size = TemplatePicture::naturalSize(path);
    if (!size || !RecordEdits::setPicture(m_record, path, *size))
        m_record.set(picturePathKey, path);
    m_form->showPicture(m_record);
    save(tr("Change Picture"));
}

void TemplateEditor::setValue(const QString &key, const QVariant &value, const QString &change)
{
    m_record.set(key, value);
    save(change);
}

void TemplateEditor::save(const QString &change, const QString &mergeTag)
{
    // Written before the comparison below, so that choosing the same value again still retries a
    // save that failed earlier, though it adds no undo step.
    writeRecord();
    // What is not saved yet is a change all the same: it stays on the stack
    // and is written by the next save.
    if (m_record.path().isEmpty() || m_record.dictionary() == m_saved)
        return;
    // m_saved follows the newest undo step, not the file: it moves on even when the write failed,
    // so the next change starts from here and not from the last state on disk.
    PlistDictionary before = std::exchange(m_saved, m_record.dictionary());
    // push() calls redo() at once; RecordChange swallows that first call, so restore does not run
    // and the record is not written twice.
    m_history.push(new RecordChange(change, std::move(before), m_saved, mergeTag,
                                    [this](const PlistDictionary &dictionary) { restore(dictionary); }));
}

// A failed save keeps the values in the record under edit: the next change,
// Try Again or closing writes them all.
void TemplateEditor::writeRecord(const std::function<Done()> &write)
{
    if (m_record.path().isEmpty())
        return;
    // The atomic write would replace a read-only record, and the mode with it.
    const QString refusal = RecordAccess::writeRefusal(m_record.path());
    // A refusal is handled as a failed save, so m_unsaved, the message and the title follow one
    // path for both. The write function is then not called at all.
    const Done saved = refusal.isEmpty() ? write() : failure(Failure::Kind::Unwritable, refusal);
    m_unsaved = !saved;
    m_saveFailure = saved.reason();
    if (saved) {
        // What the watch then sees is ours, told by these bytes and not by
        // when it comes.
        m_diskBytes = m_record.writtenBytes();
        m_deletionAsked = false;
        m_form->showWarning(QString());
    }
    // Runs after the warning was cleared, since it shows the line again for a failed save or a
    // read-only record.
    showAccess();
    updateTitle();
    // The current template and the preview follow the record under edit even when the write
    // failed, so the user goes on seeing the values in the controls.
    m_currentTemplate.assign(m_record.values());
    m_form->preview->update();
}

void TemplateEditor::writeRecord()
{
    writeRecord([this] { return m_record.save(); });
}

void TemplateEditor::restore(const PlistDictionary &dictionary)
{
    // The next step of a field or slider is a change of its own.
    m_run.close();
    // Set to the restored dictionary so that the next edit's undo step begins there. Calling
    // writeRecord instead of save is what keeps an undo from being pushed as a new change.
    m_saved = dictionary;
    m_record.replace(dictionary);
    writeRecord([this] { return m_record.write(); });
    // Undo can touch values in any tab, so the whole form and m_font are taken from the record
    // again.
    fill();
}

void TemplateEditor::watchRecord()
{
    // Called whenever the record or its path changes; an empty list ends the watching of the
    // former file.
    m_watch->setFiles(m_record.path().isEmpty() ? QStringList() : QStringList{m_record.path()});
}

void TemplateEditor::recordChangedOnDisk()
{
    if (m_record.path().isEmpty() || !m_window || !m_window->isVisible())
        return;
    // Runs before the file is examined, so that a rename or removal it handles is not mistaken for
    // a deletion by another program.
    if (m_outsideCheck)
        m_outsideCheck();
    // The check may have moved the editor to a renamed record or closed it.
    const QString path = m_record.path();
    if (path.isEmpty() || !m_window->isVisible())
        return;
    if (!QFileInfo::exists(path)) {
        recordDeletedOnDisk();
        return;
    }
    // The file is there again, so a later deletion is a new one and is asked about.
    m_deletionAsked = false;
    const QByteArray bytes = RecordAccess::contents(path);
    const bool readOnly = !RecordAccess::writeRefusal(path).isEmpty();
    if (bytes == m_diskBytes) {
        // Our own save, or only the mode changed.
        if (readOnly != m_readOnly && !m_unsaved)
            reloadFromDisk(QString());
        return;
    }
    if (!m_unsaved) {
        reloadFromDisk(tr("The template was changed by another program; it has been reloaded."));
        return;
    }
    const Alert question = EditorQuestions::changedElsewhereWhileUnsaved(TemplateRecord::templateName(path));
    // Only Discard takes the file's version; whatever else comes back is treated as keeping the
    // user's changes.
    if (MessageBox::show(m_window, question) == Alert::Button::Discard) {
        reloadFromDisk(tr("The template was changed by another program; it has been reloaded."));
        return;
    }
    // Kept: the file's version is the one the next save replaces.
    m_diskBytes = bytes;
    writeRecord();
}

void TemplateEditor::recordDeletedOnDisk()
{
    m_form->showWarning(tr("The file of this template was deleted by another program."));
    if (m_deletionAsked)
        return;
    // Set before the question is shown, so that a signal arriving while it is open does not ask a
    // second time. A successful save, or finding the file again, clears it.
    m_deletionAsked = true;
    const Alert question = EditorQuestions::deletedElsewhere(TemplateRecord::templateName(m_record.path()));
    if (MessageBox::show(m_window, question) == Alert::Button::Save) {
        writeRecord();
        return;
    }
    // As in recordRemoved, the state is emptied before close(), so that mayClose does not ask
    // about changes the user has just given up.
    m_record = EditedRecord();
    m_unsaved = false;
    m_watch->setFiles({});
    m_form->preview->setRecord(QString());
    m_window->close();
}

// The record as it is on disk, into the controls.
void TemplateEditor::reloadFromDisk(const QString &note)
{
    Result<EditedRecord> reread = EditedRecord::open(m_record.path());
    // A file that cannot be read leaves the record, the history and m_unsaved as they were, with
    // only the warning shown.
    if (!reread) {
        m_form->showWarning(tr("The template could not be read again: %1").arg(reread.reason()));
        return;
    }
    m_record = std::move(*reread);
    m_diskBytes = RecordAccess::contents(m_record.path());
    m_unsaved = false;
    m_readOnly = !RecordAccess::writeRefusal(m_record.path()).isEmpty();
    // The edit history no longer fits the record.
    forgetHistory();
    m_currentTemplate.assign(m_record.values());
    fill();
    // Shown after fill, which would hide it.
    if (!note.isEmpty())
        m_form->showWarning(note);
    m_form->preview->setRecord(m_record.path());
    m_form->preview->update();
}

bool TemplateEditor::mayClose()
{
    if (!m_unsaved)
        return true;
    const Alert question =
        EditorQuestions::closeWithUnsavedChanges(TemplateRecord::templateName(m_record.path()), m_saveFailure);
    switch (MessageBox::show(m_window, question)) {
    // The window closes only if this attempt succeeded; another failure leaves it open with the
    // warning up to date.
    case Alert::Button::Retry: writeRecord(); return !m_unsaved;
    case Alert::Button::Discard:
        // The window is kept for reuse, so discarded values must not stay in it: the record
        // returns to the file's version or, if the file is gone, to an empty one.
        if (QFileInfo::exists(m_record.path())) {
            reloadFromDisk(QString());
        } else {
            m_record = EditedRecord();
        }
        // Cleared here too, because a reload that failed leaves it set although the user chose to
        // discard.
        m_unsaved = false;
        return true;
    default: return false;
    }
}
