/*
 * Builds the non-modal settings dialog and moves its values between the controls and UserDefaults.
 * windowDidLoad fills the controls through valueForKey, the output choices go out through store,
 * and updateEnabling works out from the checked choices which controls are usable. While
 * m_editable is false, store collects values in m_pending; setEditable(true) or
 * applicationWillTerminate writes them out, and until then valueForKey prefers them. The suffix,
 * page range and page list are written by windowWillClose, which has to run while the dialog is
 * still visible.
 */
#include "app/Preferences.h"

#include "app/UpdateChecker.h"
#include "batch/OutputNaming.h"
#include "model/PageSelection.h"
#include "model/Placement.h"
#include "platform/UserDefaults.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int maximumWorkers = 256;

QLabel *plainLabel(QWidget *parent)
{
    // Shows network text: never markup.
    auto *label = new QLabel(parent);
    // QLabel's default AutoText would render a string that looks like HTML as rich text; with
    // PlainText the tags show as characters.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The checker may be null: the version then stays empty, no check signals are connected and
// CheckUpdate does nothing.
Preferences::Preferences(UpdateChecker *checker, QWidget *parent)
    : QDialog(parent)
    , m_checker(checker)
{
    setWindowTitle(tr("Preferences"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);

    // Where the copies go.
    auto *folderBox = new QGroupBox(tr("Output folder"), this);
    auto *folderGrid = new QGridLayout(folderBox);
    auto *sourceFolder = new QRadioButton(tr("&Same folder as the source file"), folderBox);
    auto *otherFolder = new QRadioButton(tr("&Another folder:"), folderBox);
    m_fOutputFolderMatrix = new QButtonGroup(this);
    // The enumerator is the button's id: windowDidLoad finds the button by it and updateEnabling
    // compares checkedId() with it.
    m_fOutputFolderMatrix->addButton(sourceFolder, int(OutputSettings::OutputFolder::SourceFolder));
    m_fOutputFolderMatrix->addButton(otherFolder, int(OutputSettings::OutputFolder::OtherFolder));
    m_fOutputFolderTextField = new QLineEdit(folderBox);
    m_fOutputFolderTextField->setReadOnly(true);
    m_fOutputFolderTextField->setMinimumWidth(320);
    m_fOutputFolderBrowseBtn = new QPushButton(tr("&Browse..."), folderBox);
    // The folder field lines up with the radio button's text.
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, sourceFolder)
                       + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, sourceFolder);
    folderGrid->addWidget(sourceFolder, 0, 0, 1, 3);
    folderGrid->addWidget(otherFolder, 1, 0, 1, 3);
    // The radio buttons span all three columns, so this width alone pushes the field in column 1
    // to the right. An indicator of 16 and a spacing of 6 make 22 pixels.
    folderGrid->setColumnMinimumWidth(0, indent);
    folderGrid->addWidget(m_fOutputFolderTextField, 2, 1);
    folderGrid->addWidget(m_fOutputFolderBrowseBtn, 2, 2);
    folderGrid->setColumnStretch(1, 1);
    layout->addWidget(folderBox);

    // Under which name.
    auto *nameBox = new QGroupBox(tr("Output file name"), this);
    auto *nameGrid = new QGridLayout(nameBox);
    auto *keepName = new QRadioButton(tr("&Keep the source file's name"), nameBox);
    auto *addSuffix = new QRadioButton(tr("Add a s&uffix to the name:"), nameBox);
    m_fOutputFileNameMatrix = new QButtonGroup(this);
    m_fOutputFileNameMatrix->addButton(keepName, int(OutputSettings::OutputName::KeepName));
    m_fOutputFileNameMatrix->addButton(addSuffix, int(OutputSettings::OutputName::AddSuffix));
    m_fNameSuffixTextField = new QLineEdit(nameBox);
    nameGrid->addWidget(keepName, 0, 0, 1, 2);
    nameGrid->addWidget(addSuffix, 1, 0);
    nameGrid->addWidget(m_fNameSuffixTextField, 1, 1);
    nameGrid->setColumnStretch(1, 1);
    layout->addWidget(nameBox);

    // Which pages; a form, so further processing settings take a row each.
    auto *processingBox = new QGroupBox(tr("Processing"), this);
    auto *processingForm = new QFormLayout(processingBox);
    m_fPopBtnFormat = new QComboBox(processingBox);
    // QT_TR_NOOP only marks the titles for translation; tr() in the loop translates them. The
    // range travels as the item's data, so the stored number depends on neither the title nor the
    // item's position.
    const std::pair<const char *, Placement::PageRange> ranges[] = {
        {QT_TR_NOOP("All Pages"), Placement::PageRange::All},
        {QT_TR_NOOP("Odd Pages"), Placement::PageRange::Odd},
        {QT_TR_NOOP("Even Pages"), Placement::PageRange::Even},
        {QT_TR_NOOP("First Page"), Placement::PageRange::First},
    };
    for (const auto &[title, range] : ranges)
        m_fPopBtnFormat->addItem(tr(title), int(range));
    m_fPopBtnFormat->addItem(tr("Pages:"), Placement::pageListTag);
    m_pageListTextField = new QLineEdit(processingBox);
    m_pageListTextField->setObjectName(QStringLiteral("pageListTextField"));
    m_pageListTextField->setPlaceholderText(tr("1-3,7,10-,z"));
    m_pageListTextField->setToolTip(
        tr("Page numbers and ranges separated by commas: \"10-\" runs to the last page, \"z\" is the last "
           "page, \"r2\" the second from the end."));
    auto *rangeLabel = new QLabel(tr("&Watermark pages:"), processingBox);
    rangeLabel->setBuddy(m_fPopBtnFormat);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_fPopBtnFormat);
    rangeRow->addWidget(m_pageListTextField, 1);
    processingForm->addRow(rangeLabel, rangeRow);
    m_batchWorkersSpinBox = new QSpinBox(processingBox);
    m_batchWorkersSpinBox->setObjectName(QStringLiteral("batchWorkersSpinBox"));
    m_batchWorkersSpinBox->setRange(1, maximumWorkers);
    // With tracking on, typing 128 would emit valueChanged for 1, 12 and 128, and each would be
    // stored.
    m_batchWorkersSpinBox->setKeyboardTracking(false);
    m_batchWorkersSpinBox->setToolTip(tr("How many files are watermarked at the same time"));
    auto *workersLabel = new QLabel(tr("&Files at once:"), processingBox);
    workersLabel->setBuddy(m_batchWorkersSpinBox);
    auto *workersRow = new QHBoxLayout;
    workersRow->addWidget(m_batchWorkersSpinBox);
    workersRow->addStretch(1);
    processingForm->addRow(workersLabel, workersRow);
    layout->addWidget(processingBox);

    // The update check.
    auto *updateBox = new QGroupBox(tr("Updates"), this);
    auto *updateForm = new QFormLayout(updateBox);
    m_fYourVersionTextField = plainLabel(updateBox);
    m_fYourVersionTextField->setText(m_checker ? m_checker->runningVersion() : QString());
    m_fLatestVersionTextField = plainLabel(updateBox);
    m_fLatestVersionTextField->setText(tr("Unknown"));
    m_fCheckUpdateBtn = new QPushButton(tr("&Check Now"), updateBox);
    auto *latestRow = new QHBoxLayout;
    latestRow->addWidget(m_fLatestVersionTextField, 1);
    latestRow->addWidget(m_fCheckUpdateBtn);
    m_fCheckUpdateOnStartupBtn = new QCheckBox(tr("Check for &updates at startup"), updateBox);
    auto *yourLabel = new QLabel(tr("Your version:"), updateBox);
    auto *latestLabel = new QLabel(tr("Latest version:"), updateBox);
    updateForm->addRow(yourLabel, m_fYourVersionTextField);
    updateForm->addRow(latestLabel, latestRow);
    updateForm->addRow(m_fCheckUpdateOnStartupBtn);
    layout->addWidget(updateBox);
    // One column of labels across the forms.
    int labelWidth = 0;
    // Each form lays out its own labels, so the widest hint becomes the minimum of all four: hints
    // of 120, 80, 75 and 90 make every label at least 120 wide.
    for (const QLabel *label : {rangeLabel, workersLabel, yourLabel, latestLabel})
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel *label : {rangeLabel, workersLabel, yourLabel, latestLabel})
        label->setMinimumWidth(labelWidth);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_outputControls = {sourceFolder,
                        otherFolder,
                        m_fOutputFolderTextField,
                        m_fOutputFolderBrowseBtn,
                        keepName,
                        addSuffix,
                        m_fNameSuffixTextField,
                        m_fPopBtnFormat,
                        m_batchWorkersSpinBox};

    // Clicks only: selecting the stored choice when the window loads stores nothing.
    connect(m_fOutputFolderMatrix, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == int(OutputSettings::OutputFolder::SourceFolder))
            SaveToSourceFolder();
        else
            SaveToAnotherFolder();
    });
    connect(m_fOutputFileNameMatrix, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == int(OutputSettings::OutputName::KeepName))
            KeepSourceFileName();
        else
            RenameSourceFile();
    });
    connect(m_fOutputFolderBrowseBtn, &QPushButton::clicked, this, &Preferences::BrowseOutputFolder);
    connect(m_fPopBtnFormat, &QComboBox::currentIndexChanged, this, &Preferences::updateEnabling);
    connect(m_pageListTextField, &QLineEdit::editingFinished, this, &Preferences::pageListEditingEnded);
    // Typing stores nothing until the editing ends; a step stores at once.
    connect(m_batchWorkersSpinBox, &QSpinBox::valueChanged, this,
            [this](int workers) { store(Preference::batchWorkers, workers); });
    connect(m_fCheckUpdateOnStartupBtn, &QCheckBox::clicked, this, &Preferences::CheckUpdateOnStartup);
    connect(m_fCheckUpdateBtn, &QPushButton::clicked, this, &Preferences::CheckUpdate);
    if (m_checker) {
        connect(m_checker, &UpdateChecker::checkStarted, this,
                [this] { m_fLatestVersionTextField->setText(tr("Checking...")); });
        connect(m_checker, &UpdateChecker::checked, this, &Preferences::showCheckResult);
    }
    // Last, since loading touches the controls built above and updateEnabling walks
    // m_outputControls.
    windowDidLoad();
}

void Preferences::showWindow()
{
    // A visible window keeps its contents: reloading would throw away a suffix or page range
    // entered but not yet stored.
    if (!isVisible())
        windowDidLoad();
    show();
    raise();
    activateWindow();
}

// A value waiting in m_pending wins over the stored one, so a window closed and reopened during a
// job shows the user's latest choice rather than the one stored before the job.
QVariant Preferences::valueForKey(const QString &key) const
{
    return m_pending.contains(key) ? m_pending.value(key) : UserDefaults::standard().objectForKey(key);
}

void Preferences::windowDidLoad()
{
    // Each choice as the job reads it, so a stored number no item carries
    // shows what the job will do with it, and no group is left without one.
    const auto integer = [this](const QString &key) {
        bool ok = false;
        const int value = valueForKey(key).toInt(&ok);
        return ok ? value : 0;
    };
    const auto folder = OutputSettings::outputFolderFromStored(integer(Preference::radioOutputFolder));
    // button() returns null for an id never added, so outputFolderFromStored has to return one of
    // the two folder choices whatever number it is given.
    m_fOutputFolderMatrix->button(int(folder))->setChecked(true);
    const QString folderPath = valueForKey(Preference::outputFolderPath).toString();
    m_fOutputFolderTextField->setText(folderPath);
    m_fOutputFolderTextField->setToolTip(folderPath);
    const auto name = OutputSettings::outputNameFromStored(integer(Preference::radioOutputName));
    m_fOutputFileNameMatrix->button(int(name))->setChecked(true);
    m_fNameSuffixTextField->setText(valueForKey(Preference::outputFileNameSuffix).toString());
    const auto range = Placement::pageRangeFromTag(integer(Preference::pageRange));
    const int rangeTag = integer(Preference::pageRange) == Placement::pageListTag ? Placement::pageListTag : int(range);
    // findData gives -1 for a tag without an item; max turns that into 0, the All Pages entry.
    m_fPopBtnFormat->setCurrentIndex(std::max(0, m_fPopBtnFormat->findData(rangeTag)));
    m_pageListTextField->setText(valueForKey(Preference::pageRangePages).toString());
    m_acceptedPageList = m_pageListTextField->text();
    m_fCheckUpdateOnStartupBtn->setChecked(integer(Preference::checkUpdateOnStartup) != 0);
    {
        // Showing the stored count stores nothing.
        const QSignalBlocker blocker(m_batchWorkersSpinBox);
        // A stored 0, or a value that is no number, shows as 1, and 1000 shows as 256.
        m_batchWorkersSpinBox->setValue(std::clamp(integer(Preference::batchWorkers), 1, maximumWorkers));
    }
    updateEnabling();
}

// Called while the window is still visible, by done and applicationWillTerminate. It goes through
// store, so during a job these values wait too. The list written is the accepted one, not the
// field's text, which may hold an edit not yet checked.
void Preferences::windowWillClose()
{
    store(Preference::outputFileNameSuffix, m_fNameSuffixTextField->text());
    store(Preference::pageRange, m_fPopBtnFormat->currentData().toInt());
    store(Preference::pageRangePages, m_acceptedPageList);
}

// A list that does not read is refused with its reason; the field goes back
// to the last list that did.
void Preferences::pageListEditingEnded()
{
    // Surrounding spaces do not count: " 1-3 " is compared and kept as "1-3", while the field goes
    // on showing what was typed.
    const QString text = m_pageListTextField->text().trimmed();
    if (text == m_acceptedPageList)
        return;
    if (const Result<PageSelection> pages = PageSelection::fromText(text); !pages) {
        // The field is restored before the message opens. The message can take the focus and so
        // fire editingFinished again; that call then finds the accepted list in the field instead
        // of the refused text.
        m_pageListTextField->setText(m_acceptedPageList);
        MessageBox::show(this, Alert::notice(QString(), pages.reason()));
        return;
    }
    m_acceptedPageList = text;
}

// QDialog sends Escape, the Close button and the title bar's close through here. Storing comes
// first, because the base call hides the window and isVisible() would then be false; a call on a
// hidden window stores nothing.
void Preferences::done(int result)
{
    if (isVisible())
        windowWillClose();
    QDialog::done(result);
}

void Preferences::applicationWillTerminate()
{
    // Has to come before the loop: during a job these values land in m_pending and are written
    // with the rest below.
    if (isVisible())
        windowWillClose();
    // The job has ended by now: quitting waits for it.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        UserDefaults::standard().setObject(it.value(), it.key());
    m_pending.clear();
}

// A later value replaces the one already waiting under its key, so two values stored for one key
// during a job leave just the second to write.
void Preferences::store(const QString &key, const QVariant &value)
{
    if (!m_editable) {
        m_pending.insert(key, value);
        return;
    }
    UserDefaults::standard().setObject(value, key);
}

void Preferences::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (m_editable) {
        // Emptying m_pending matters beyond the writing: an entry left behind would go on hiding
        // later stored values in valueForKey.
        const QHash<QString, QVariant> pending = std::exchange(m_pending, {});
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            UserDefaults::standard().setObject(it.value(), it.key());
    }
    updateEnabling();
}

void Preferences::updateEnabling()
{
    // All alike first, then narrowed: this loop enables the folder and suffix fields too, so the
    // lines for the dependent controls have to follow it.
    for (QWidget *control : std::as_const(m_outputControls))
        control->setEnabled(m_editable);
    const bool otherFolder = m_fOutputFolderMatrix->checkedId() == int(OutputSettings::OutputFolder::OtherFolder);
    const bool addSuffix = m_fOutputFileNameMatrix->checkedId() == int(OutputSettings::OutputName::AddSuffix);
    m_fOutputFolderBrowseBtn->setEnabled(m_editable && otherFolder);
    m_fOutputFolderTextField->setEnabled(m_editable && otherFolder);
    m_fNameSuffixTextField->setEnabled(m_editable && addSuffix);
    // With Odd Pages chosen the list is greyed out but keeps its text, and the accepted list is
    // still stored at close.
    m_pageListTextField->setEnabled(m_editable && m_fPopBtnFormat->currentData().toInt() == Placement::pageListTag);
}

// On a click the radio button is already checked, and updateEnabling reads that state, not the
// stored value. A direct call stores the choice without moving the radio button.
void Preferences::SaveToSourceFolder()
{
    store(Preference::radioOutputFolder, int(OutputSettings::OutputFolder::SourceFolder));
    updateEnabling();
}

void Preferences::SaveToAnotherFolder()
{
    store(Preference::radioOutputFolder, int(OutputSettings::OutputFolder::OtherFolder));
    updateEnabling();
}

void Preferences::KeepSourceFileName()
{
    store(Preference::radioOutputName, int(OutputSettings::OutputName::KeepName));
    updateEnabling();
}

void Preferences::RenameSourceFile()
{
    store(Preference::radioOutputName, int(OutputSettings::OutputName::AddSuffix));
    updateEnabling();
    // After updateEnabling, since a disabled field cannot take the focus.
    m_fNameSuffixTextField->setFocus();
}

void Preferences::BrowseOutputFolder()
{
    const QString chosen = FileDialog::getExistingDirectory(this, tr("Choose the Output Folder"),
                                                            valueForKey(Preference::outputFolderPath).toString());
    // Cancelled: the previous folder stays.
    if (chosen.isEmpty())
        return;
    // A job may have started while the chooser was open; the path then waits in m_pending while
    // the field already shows it.
    store(Preference::outputFolderPath, chosen);
    m_fOutputFolderTextField->setText(chosen);
    m_fOutputFolderTextField->setToolTip(chosen);
}

void Preferences::CheckUpdateOnStartup()
{
    // Written past store, so it takes effect even while a job runs; windowDidLoad reads any number
    // but 0 as checked.
    UserDefaults::standard().setInteger(m_fCheckUpdateOnStartupBtn->isChecked() ? 1 : 0,
                                        Preference::checkUpdateOnStartup);
}

void Preferences::CheckUpdate()
{
    if (m_checker)
        m_checker->checkNewVersion(true);
}

// Replaces the "Checking..." text. A failed check ignores the published text, and an outcome
// without a version shows as Unknown.
void Preferences::showCheckResult(VersionCheck::Outcome outcome, const QString &published)
{
    if (outcome == VersionCheck::Outcome::CheckFailed)
        m_fLatestVersionTextField->setText(tr("Unknown (the check failed)"));
    else
        m_fLatestVersionTextField->setText(published.isEmpty() ? tr("Unknown") : published);
}
