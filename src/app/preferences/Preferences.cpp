#include "app/preferences/Preferences.h"

#include "app/preferences/UpdateChecker.h"
#include "batch/JobOutputs.h"
#include "batch/OutputNaming.h"
#include "model/BatesNumbering.h"
#include "model/PageSelection.h"
#include "model/Placement.h"
#include "platform/Settings.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <QAccessible>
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
#include <limits>

namespace {

// Limits both what the spin box accepts and what fillControls() makes of a stored count.
constexpr int maximumWorkers = 256;

QLabel *plainLabel(QWidget *parent)
{
    // Shows network text: never markup.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// One column of labels across the forms.
void alignLabels(const QList<QLabel *> &labels)
{
    int labelWidth = 0;
    for (const QLabel *label : labels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setMinimumWidth(labelWidth);
}

} // namespace

Preferences::Preferences(UpdateChecker *checker, QWidget *parent)
    : QDialog(parent)
    , m_checker(checker)
{
    setWindowTitle(tr("Preferences"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildFolderBox());
    layout->addWidget(buildNameBox());
    QList<QLabel *> formLabels;
    layout->addWidget(buildProcessingBox(formLabels));
    layout->addWidget(buildUpdateBox(formLabels));
    alignLabels(formLabels);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_outputControls = {m_outputFolderChoice->button(int(OutputSettings::OutputFolder::SourceFolder)),
                        m_outputFolderChoice->button(int(OutputSettings::OutputFolder::OtherFolder)),
                        m_outputFolderField,
                        m_browseButton,
                        m_outputNameChoice->button(int(OutputSettings::OutputName::KeepName)),
                        m_outputNameChoice->button(int(OutputSettings::OutputName::AddSuffix)),
                        m_suffixField,
                        m_existingBox,
                        m_pageRangeBox,
                        m_workersBox,
                        m_keepSignaturesBox,
                        m_batesStartBox,
                        m_batesDigitsBox};
    connectControls();
    fillControls();
}

// Where the copies go.
QGroupBox *Preferences::buildFolderBox()
{
    auto *folderBox = new QGroupBox(tr("Output folder"), this);
    auto *folderGrid = new QGridLayout(folderBox);
    auto *sourceFolder = new QRadioButton(tr("&Same folder as the source file"), folderBox);
    auto *otherFolder = new QRadioButton(tr("&Another folder:"), folderBox);
    m_outputFolderChoice = new QButtonGroup(this);
    m_outputFolderChoice->addButton(sourceFolder, int(OutputSettings::OutputFolder::SourceFolder));
    m_outputFolderChoice->addButton(otherFolder, int(OutputSettings::OutputFolder::OtherFolder));
    m_outputFolderField = new QLineEdit(folderBox);
    m_outputFolderField->setReadOnly(true);
    m_outputFolderField->setMinimumWidth(320);
    m_browseButton = new QPushButton(tr("&Browse..."), folderBox);
    // The folder field lines up with the radio button's text.
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, sourceFolder)
                       + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, sourceFolder);
    folderGrid->addWidget(sourceFolder, 0, 0, 1, 3);
    folderGrid->addWidget(otherFolder, 1, 0, 1, 3);
    folderGrid->setColumnMinimumWidth(0, indent);
    folderGrid->addWidget(m_outputFolderField, 2, 1);
    folderGrid->addWidget(m_browseButton, 2, 2);
    folderGrid->setColumnStretch(1, 1);
    return folderBox;
}

// Under which name.
QGroupBox *Preferences::buildNameBox()
{
    auto *nameBox = new QGroupBox(tr("Output file name"), this);
    auto *nameGrid = new QGridLayout(nameBox);
    auto *keepName = new QRadioButton(tr("&Keep the source file's name"), nameBox);
    auto *addSuffix = new QRadioButton(tr("Add a s&uffix to the name:"), nameBox);
    m_outputNameChoice = new QButtonGroup(this);
    m_outputNameChoice->addButton(keepName, int(OutputSettings::OutputName::KeepName));
    m_outputNameChoice->addButton(addSuffix, int(OutputSettings::OutputName::AddSuffix));
    m_suffixField = new QLineEdit(nameBox);
    m_outputNameWarning = new QLabel(nameBox);
    m_outputNameWarning->setObjectName(QStringLiteral("outputNameWarning"));
    m_outputNameWarning->setWordWrap(true);
    m_outputNameWarning->setStyleSheet(QStringLiteral("QLabel { color: #d0312d; }"));
    m_outputNameWarning->hide();
    // What becomes of a file that has the name already.
    m_existingBox = new QComboBox(nameBox);
    m_existingBox->setObjectName(QStringLiteral("existingBox"));
    m_existingBox->addItem(tr("Replace it"), int(JobOutputs::Existing::Replace));
    m_existingBox->addItem(tr("Keep both (add a number)"), int(JobOutputs::Existing::KeepBoth));
    m_existingBox->addItem(tr("Skip the file"), int(JobOutputs::Existing::Skip));
    m_existingBox->setToolTip(tr("A file at a copy's name that this job did not write is replaced, kept beside the "
                                 "copy (named \"report_new (2).pdf\", say), or left alone with its source not "
                                 "watermarked"));
    auto *existingLabel = new QLabel(tr("When a copy of that name &exists:"), nameBox);
    existingLabel->setBuddy(m_existingBox);
    auto *existingRow = new QHBoxLayout;
    existingRow->addWidget(existingLabel);
    existingRow->addWidget(m_existingBox);
    existingRow->addStretch(1);
    nameGrid->addWidget(keepName, 0, 0, 1, 2);
    nameGrid->addWidget(addSuffix, 1, 0);
    nameGrid->addWidget(m_suffixField, 1, 1);
    nameGrid->addWidget(m_outputNameWarning, 2, 1);
    nameGrid->addLayout(existingRow, 3, 0, 1, 2);
    nameGrid->setColumnStretch(1, 1);
    return nameBox;
}

// Which pages; a form, so further processing settings take a row each.
QGroupBox *Preferences::buildProcessingBox(QList<QLabel *> &formLabels)
{
    auto *processingBox = new QGroupBox(tr("Stamping"), this);
    auto *processingForm = new QFormLayout(processingBox);
    formLabels.append(addPageRangeRow(processingForm, processingBox));
    formLabels.append(addWorkersRow(processingForm, processingBox));
    formLabels.append(addBatesRow(processingForm, processingBox));
    m_keepSignaturesBox = new QCheckBox(
        tr("Keep digital &signatures valid (the unsigned original stays readable inside the file)"), processingBox);
    m_keepSignaturesBox->setObjectName(QStringLiteral("keepSignaturesBox"));
    m_keepSignaturesBox->setToolTip(
        tr("A signed file is watermarked by appending to it, which keeps its signatures valid; anyone can cut "
           "the appended part off and read the file without its watermark"));
    processingForm->addRow(m_keepSignaturesBox);
    m_revealBox = new QCheckBox(tr("Show the last file in the file &manager after a job"), processingBox);
    m_revealBox->setObjectName(QStringLiteral("revealBox"));
    processingForm->addRow(m_revealBox);
    return processingBox;
}

QLabel *Preferences::addPageRangeRow(QFormLayout *form, QGroupBox *box)
{
    m_pageRangeBox = new QComboBox(box);
    const std::pair<const char *, Placement::PageRange> ranges[] = {
        {QT_TR_NOOP("All Pages"), Placement::PageRange::All},
        {QT_TR_NOOP("Odd Pages"), Placement::PageRange::Odd},
        {QT_TR_NOOP("Even Pages"), Placement::PageRange::Even},
        {QT_TR_NOOP("First Page"), Placement::PageRange::First},
    };
    for (const auto &[title, range] : ranges)
        m_pageRangeBox->addItem(tr(title), int(range));
    m_pageRangeBox->addItem(tr("Pages:"), Placement::pageListTag);
    m_pageListField = new QLineEdit(box);
    m_pageListField->setObjectName(QStringLiteral("pageListField"));
    m_pageListField->setPlaceholderText(tr("1-3,7,10-,z"));
    m_pageListHelp = tr("Page numbers and ranges separated by commas: \"10-\" runs to the last page, \"z\" is the last "
                        "page, \"r2\" the second from the end.");
    m_pageListField->setToolTip(m_pageListHelp);
    auto *rangeLabel = new QLabel(tr("&Watermark pages:"), box);
    rangeLabel->setBuddy(m_pageRangeBox);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_pageRangeBox);
    rangeRow->addWidget(m_pageListField, 1);
    form->addRow(rangeLabel, rangeRow);
    return rangeLabel;
}

QLabel *Preferences::addWorkersRow(QFormLayout *form, QGroupBox *box)
{
    m_workersBox = new QSpinBox(box);
    m_workersBox->setObjectName(QStringLiteral("workersBox"));
    m_workersBox->setRange(1, maximumWorkers);
    m_workersBox->setKeyboardTracking(false);
    m_workersBox->setToolTip(tr("How many files are watermarked at the same time"));
    auto *workersLabel = new QLabel(tr("&Files at once:"), box);
    workersLabel->setBuddy(m_workersBox);
    auto *workersRow = new QHBoxLayout;
    workersRow->addWidget(m_workersBox);
    workersRow->addStretch(1);
    form->addRow(workersLabel, workersRow);
    return workersLabel;
}

// The Bates numbers: "{BATES}" counts the stamped pages of a job.
QLabel *Preferences::addBatesRow(QFormLayout *form, QGroupBox *box)
{
    m_batesStartBox = new QSpinBox(box);
    m_batesStartBox->setObjectName(QStringLiteral("batesStartBox"));
    m_batesStartBox->setRange(0, std::numeric_limits<int>::max());
    m_batesStartBox->setKeyboardTracking(false);
    m_batesStartBox->setPrefix(tr("start at "));
    m_batesStartBox->setToolTip(tr("The number {BATES} gives the first page a job watermarks"));
    m_batesDigitsBox = new QSpinBox(box);
    m_batesDigitsBox->setObjectName(QStringLiteral("batesDigitsBox"));
    m_batesDigitsBox->setRange(1, BatesNumbering::maximumDigits);
    m_batesDigitsBox->setKeyboardTracking(false);
    m_batesDigitsBox->setToolTip(tr("Shorter numbers are padded with zeros, as in \"000042\""));
    auto *batesLabel = new QLabel(tr("&Bates numbers:"), box);
    batesLabel->setBuddy(m_batesStartBox);
    auto *batesRow = new QHBoxLayout;
    batesRow->addWidget(m_batesStartBox);
    batesRow->addWidget(new QLabel(tr(","), box));
    batesRow->addWidget(m_batesDigitsBox);
    batesRow->addStretch(1);
    form->addRow(batesLabel, batesRow);
    return batesLabel;
}

// The update check.
QGroupBox *Preferences::buildUpdateBox(QList<QLabel *> &formLabels)
{
    auto *updateBox = new QGroupBox(tr("Updates"), this);
    auto *updateForm = new QFormLayout(updateBox);
    m_runningVersionLabel = plainLabel(updateBox);
    m_runningVersionLabel->setText(m_checker ? m_checker->runningVersion() : QString());
    m_publishedVersionLabel = plainLabel(updateBox);
    m_publishedVersionLabel->setText(tr("Unknown"));
    m_checkNowButton = new QPushButton(tr("&Check Now"), updateBox);
    auto *latestRow = new QHBoxLayout;
    latestRow->addWidget(m_publishedVersionLabel, 1);
    latestRow->addWidget(m_checkNowButton);
    m_checkAtStartBox = new QCheckBox(tr("Check for &updates at startup"), updateBox);
    auto *yourLabel = new QLabel(tr("Your version:"), updateBox);
    auto *latestLabel = new QLabel(tr("Latest version:"), updateBox);
    updateForm->addRow(yourLabel, m_runningVersionLabel);
    updateForm->addRow(latestLabel, latestRow);
    updateForm->addRow(m_checkAtStartBox);
    // A build without an update check has nothing to set here.
    updateBox->setVisible(UpdateChecker::isAvailable());
    if (UpdateChecker::isAvailable())
        formLabels << yourLabel << latestLabel;
    return updateBox;
}

void Preferences::connectControls()
{
    // Clicks only: selecting the stored choice when the window loads stores nothing.
    connect(m_outputFolderChoice, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == int(OutputSettings::OutputFolder::SourceFolder))
            saveToSourceFolder();
        else
            saveToOtherFolder();
    });
    connect(m_outputNameChoice, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == int(OutputSettings::OutputName::KeepName))
            keepSourceName();
        else
            useSuffix();
    });
    connect(m_browseButton, &QPushButton::clicked, this, &Preferences::browseOutputFolder);
    // A choice of the user's: filling the box stores nothing.
    connect(m_existingBox, &QComboBox::activated, this,
            [this] { store(Preference::existingOutputFile, m_existingBox->currentData().toInt()); });
    connect(m_pageRangeBox, &QComboBox::currentIndexChanged, this, &Preferences::updateEnabling);
    connect(m_pageListField, &QLineEdit::editingFinished, this, &Preferences::pageListEditingEnded);
    // A job started while the window stays open uses the suffix as left.
    connect(m_suffixField, &QLineEdit::editingFinished, this,
            [this] { store(Preference::outputFileNameSuffix, m_suffixField->text()); });
    connect(m_suffixField, &QLineEdit::textChanged, this, &Preferences::updateOutputNameWarning);
    // Typing stores nothing until the editing ends; a step stores at once.
    connect(m_workersBox, &QSpinBox::valueChanged, this,
            [this](int workers) { store(Preference::batchWorkers, workers); });
    connect(m_keepSignaturesBox, &QCheckBox::clicked, this,
            [this](bool keep) { store(Preference::keepSignatures, keep ? 1 : 0); });
    connect(m_batesStartBox, &QSpinBox::valueChanged, this,
            [this](int start) { store(Preference::batesStart, start); });
    connect(m_batesDigitsBox, &QSpinBox::valueChanged, this, [this](int digits) {
        store(Preference::batesDigits, digits);
        showDigitsSuffix();
    });
    // Nothing a running job reads: stored at once, during a job too.
    connect(m_revealBox, &QCheckBox::clicked, this,
            [](bool reveal) { Settings::shared().setValue(Preference::revealAfterJob, reveal ? 1 : 0); });
    connect(m_checkAtStartBox, &QCheckBox::clicked, this, &Preferences::checkAtStartToggled);
    connect(m_checkNowButton, &QPushButton::clicked, this, &Preferences::checkNow);
    if (m_checker) {
        connect(m_checker, &UpdateChecker::checkStarted, this,
                [this] { m_publishedVersionLabel->setText(tr("Checking...")); });
        connect(m_checker, &UpdateChecker::checked, this, &Preferences::showCheckResult);
    }
}

void Preferences::showAndFill()
{
    // A visible window is not filled again, since that would discard a page range or a text not
    // stored yet.
    if (!isVisible())
        fillControls();
    show();
    raise();
    activateWindow();
}

QVariant Preferences::currentValue(const QString &key) const
{
    // With 4 stored and 8 waiting for the same key, this gives 8.
    return m_pending.contains(key) ? m_pending.value(key) : Settings::shared().value(key);
}

void Preferences::fillControls()
{
    // Each choice as the job reads it, so a stored number no item carries
    // shows what the job will do with it, and no group is left without one.
    const auto integer = [this](const QString &key) {
        bool ok = false;
        const int value = currentValue(key).toInt(&ok);
        return ok ? value : 0;
    };
    const auto folder = OutputSettings::outputFolderFromStored(integer(Preference::radioOutputFolder));
    m_outputFolderChoice->button(int(folder))->setChecked(true);
    const QString folderPath = currentValue(Preference::outputFolderPath).toString();
    m_outputFolderField->setText(folderPath);
    m_outputFolderField->setToolTip(folderPath);
    const auto name = OutputSettings::outputNameFromStored(integer(Preference::radioOutputName));
    m_outputNameChoice->button(int(name))->setChecked(true);
    m_suffixField->setText(currentValue(Preference::outputFileNameSuffix).toString());
    const auto existing = JobOutputs::existingFromStored(integer(Preference::existingOutputFile));
    m_existingBox->setCurrentIndex(m_existingBox->findData(int(existing)));
    const auto range = Placement::pageRangeFromTag(integer(Preference::pageRange));
    const int rangeTag = integer(Preference::pageRange) == Placement::pageListTag ? Placement::pageListTag : int(range);
    m_pageRangeBox->setCurrentIndex(std::max(0, m_pageRangeBox->findData(rangeTag)));
    m_pageListField->setText(currentValue(Preference::pageRangePages).toString());
    m_acceptedPageList = m_pageListField->text();
    markPageList(QString());
    m_checkAtStartBox->setChecked(integer(Preference::checkUpdateOnStartup) != 0);
    m_keepSignaturesBox->setChecked(integer(Preference::keepSignatures) != 0);
    m_revealBox->setChecked(integer(Preference::revealAfterJob) != 0);
    {
        // Showing the stored count stores nothing.
        const QSignalBlocker blocker(m_workersBox);
        m_workersBox->setValue(std::clamp(integer(Preference::batchWorkers), 1, maximumWorkers));
        // As a job reads them: nonsense stands for the defaults.
        const QSignalBlocker startBlocker(m_batesStartBox);
        const QSignalBlocker digitsBlocker(m_batesDigitsBox);
        const int start = integer(Preference::batesStart);
        const int digits = integer(Preference::batesDigits);
        m_batesStartBox->setValue(start >= 0 ? start : int(BatesNumbering::defaultStart));
        m_batesDigitsBox->setValue(
            digits >= 1 && digits <= BatesNumbering::maximumDigits ? digits : BatesNumbering::defaultDigits);
        showDigitsSuffix();
    }
    updateEnabling();
}

// "1 digit", "6 digits": the unit after the count in its number.
void Preferences::showDigitsSuffix()
{
    m_batesDigitsBox->setSuffix(tr(" digit(s)", "after the count of digits", m_batesDigitsBox->value()));
}

// Stores what may not have been stored yet: the page range, and a suffix whose editing has not
// ended. The accepted list is written in place of the field's text, so a refused text is not
// stored. Call it only while the window is visible, when the controls hold the user's current
// input.
void Preferences::commitPending()
{
    store(Preference::outputFileNameSuffix, m_suffixField->text());
    store(Preference::pageRange, m_pageRangeBox->currentData().toInt());
    store(Preference::pageRangePages, m_acceptedPageList);
}

// A list that does not read is refused with its reason and stays in the
// field, marked, for the user to mend; the last list that did read stays
// stored. One that reads is stored as the field is left.
void Preferences::pageListEditingEnded()
{
    const QString text = m_pageListField->text().trimmed();
    if (text == m_acceptedPageList) {
        markPageList(QString());
        return;
    }
    if (const Result<PageSelection> pages = PageSelection::fromText(text); !pages) {
        // Once per refused text: leaving the field again does not repeat it.
        const bool alreadyShown = !m_pageListRefusal.isEmpty() && m_refusedPageList == text;
        m_refusedPageList = text;
        markPageList(pages.reason());
        if (!alreadyShown)
            MessageBox::show(this, Alert::notice(tr("Watermark Pages"), pages.reason()));
        return;
    }
    m_acceptedPageList = text;
    markPageList(QString());
    store(Preference::pageRangePages, m_acceptedPageList);
}

// Sets the reason, the border and the tooltip together, so that pageListRefusal() agrees with what
// the field shows. An empty reason means the list is in use and brings the help text back.
void Preferences::markPageList(const QString &reason)
{
    m_pageListRefusal = reason;
    m_pageListField->setStyleSheet(reason.isEmpty() ? QString()
                                                    : QStringLiteral("QLineEdit { border: 2px solid #d0312d; }"));
    m_pageListField->setToolTip(reason.isEmpty() ? m_pageListHelp : tr("Not used: %1").arg(reason));
}

void Preferences::done(int result)
{
    // Must come before QDialog::done(), which hides the window and would make this test false. A
    // window already hidden stores nothing, so its old contents cannot overwrite newer settings.
    if (isVisible())
        commitPending();
    QDialog::done(result);
}

void Preferences::saveState()
{
    // Comes before the loop: if the window is still locked, these values land in m_pending and are
    // written with the others. The loop does not look at m_editable, because no setEditable(true)
    // has to follow at quit.
    if (isVisible())
        commitPending();
    // The job has ended by now: quitting waits for it.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        Settings::shared().setValue(it.key(), it.value());
    m_pending.clear();
}

void Preferences::store(const QString &key, const QVariant &value)
{
    if (!m_editable) {
        // A later value for the same key replaces the earlier one: a count set to 4 and then to 8
        // during a job is written once, as 8.
        m_pending.insert(key, value);
        return;
    }
    Settings::shared().setValue(key, value);
}

void Preferences::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (m_editable) {
        // The waiting values are taken out before they are written, so m_pending is already empty
        // if a write leads back to currentValue(). The hash has no fixed order, which does no harm
        // because it holds one value per key.
        const QHash<QString, QVariant> pending = std::exchange(m_pending, {});
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            Settings::shared().setValue(it.key(), it.value());
    }
    updateEnabling();
}

void Preferences::updateEnabling()
{
    for (QWidget *control : std::as_const(m_outputControls))
        control->setEnabled(m_editable);
    const bool otherFolder = m_outputFolderChoice->checkedId() == int(OutputSettings::OutputFolder::OtherFolder);
    const bool addSuffix = m_outputNameChoice->checkedId() == int(OutputSettings::OutputName::AddSuffix);
    m_browseButton->setEnabled(m_editable && otherFolder);
    m_outputFolderField->setEnabled(m_editable && otherFolder);
    m_suffixField->setEnabled(m_editable && addSuffix);
    m_pageListField->setEnabled(m_editable && m_pageRangeBox->currentData().toInt() == Placement::pageListTag);
    updateOutputNameWarning();
}

// The combinations whose every output would replace its source.
void Preferences::updateOutputNameWarning()
{
    const bool sourceFolder = m_outputFolderChoice->checkedId() == int(OutputSettings::OutputFolder::SourceFolder);
    const bool keepName = m_outputNameChoice->checkedId() == int(OutputSettings::OutputName::KeepName);
    QString warning;
    if (sourceFolder && keepName)
        warning = tr("The source file's name cannot be kept in the same folder as the source file: add a suffix or "
                     "choose another folder.");
    else if (sourceFolder && m_suffixField->text().isEmpty())
        warning = tr("An empty suffix cannot be used with the same folder as the source file: enter a suffix or "
                     "choose another folder.");
    if (warning == m_outputNameWarning->text())
        return;
    m_outputNameWarning->setText(warning);
    m_outputNameWarning->setVisible(!warning.isEmpty());
    // Read with the field, and told when it changes, to a screen reader.
    m_suffixField->setAccessibleDescription(warning);
    if (!warning.isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent told(m_outputNameWarning, QAccessible::Alert);
        QAccessible::updateAccessibility(&told);
    }
}

// Stores the choice but does not move the radio button. A direct caller must check the button
// first, because updateEnabling() reads the checked id. The same holds for the three methods that
// follow.
void Preferences::saveToSourceFolder()
{
    store(Preference::radioOutputFolder, int(OutputSettings::OutputFolder::SourceFolder));
    updateEnabling();
}

void Preferences::saveToOtherFolder()
{
    store(Preference::radioOutputFolder, int(OutputSettings::OutputFolder::OtherFolder));
    updateEnabling();
}

void Preferences::keepSourceName()
{
    store(Preference::radioOutputName, int(OutputSettings::OutputName::KeepName));
    updateEnabling();
}

void Preferences::useSuffix()
{
    store(Preference::radioOutputName, int(OutputSettings::OutputName::AddSuffix));
    updateEnabling();
    // Comes after updateEnabling(), because a disabled field does not take the focus.
    m_suffixField->setFocus();
}

void Preferences::browseOutputFolder()
{
    // Starts from the folder last chosen, even if that choice is still waiting for a job to end.
    const QString chosen = FileDialog::getExistingDirectory(this, tr("Choose the Output Folder"),
                                                            currentValue(Preference::outputFolderPath).toString());
    // Cancelled: the previous folder stays.
    if (chosen.isEmpty())
        return;
    store(Preference::outputFolderPath, chosen);
    // The field shows the new folder at once, also when store() has to hold it back.
    m_outputFolderField->setText(chosen);
    m_outputFolderField->setToolTip(chosen);
}

void Preferences::checkAtStartToggled()
{
    // Written directly and not through store(), as no job depends on it. The value comes from the
    // box, so a direct caller must set the box first.
    Settings::shared().setValue(Preference::checkUpdateOnStartup, m_checkAtStartBox->isChecked() ? 1 : 0);
}

void Preferences::checkNow()
{
    if (m_checker)
        m_checker->check(true);
}

void Preferences::showCheckResult(VersionCheck::Outcome outcome, const QString &published)
{
    // Either branch replaces the "Checking..." text, so a failed check does not leave it standing.
    // A check that succeeds with an empty version also shows as unknown.
    if (outcome == VersionCheck::Outcome::CheckFailed)
        m_publishedVersionLabel->setText(tr("Unknown (the check failed)"));
    else
        m_publishedVersionLabel->setText(published.isEmpty() ? tr("Unknown") : published);
}
