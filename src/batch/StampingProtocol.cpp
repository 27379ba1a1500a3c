/*
 * Turns jobs, file tasks and answers into bytes and back, and moves them over a descriptor as
 * messages behind their length. Nothing in the bytes names a field, so an encoder and its decoder
 * must go through the same fields in the same order and types, and change together. The decoders
 * share decoded(), which answers nothing for bytes that do not fit. An answer is one message,
 * followed by a second with the raw copy when there is one; readAnswer() learns from the first
 * whether to wait for the second.
 */
#include "batch/StampingProtocol.h"

#include "model/ValueConversion.h"
#include "platform/DescriptorIo.h"
#include "stamp/document/StampDrawing.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QLocale>
#include <functional>
#include <limits>

namespace StampingProtocol {
namespace {

// More than any task or outcome holds but a copy: a length beyond it is no
// such message.
constexpr quint32 longestMessage = 64 * 1024 * 1024;
// writeMessage() and readAnswer() narrow sizes to 32 bits; a larger limit would be cut short there
// without a word.
static_assert(longestCopy <= std::numeric_limits<quint32>::max());

// Set on every stream at both ends: left alone, a stream takes the newest format its Qt knows, and
// the layout would hang on the Qt in use.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

QByteArray encoded(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    write(stream);
    return bytes;
}

template <typename T>
std::optional<T> decoded(const QByteArray &bytes, const std::function<void(QDataStream &, T &)> &read)
{
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    T value;
    read(stream, value);
    // The status catches bytes that end early, atEnd() bytes left over, so a field present on one
    // side only is refused either way.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    return value;
}

std::optional<QByteArray> readMessageOf(int fd, quint32 longest)
{
    quint32 length = 0;
    // The limit is checked before the buffer is made: a garbled length could otherwise ask for
    // close to 4 GiB.
    if (!DescriptorIo::readFully(fd, &length, sizeof length) || length > longest)
        return std::nullopt;
    QByteArray message(qsizetype(length), Qt::Uninitialized);
    if (!DescriptorIo::readFully(fd, message.data(), length))
        return std::nullopt;
    return message;
}

QByteArray encode(const Answer &answer)
{
    return encoded([&](QDataStream &stream) {
        const FileOutcome &outcome = answer.outcome;
        stream << outcome.failure.has_value();
        if (outcome.failure)
            stream << qint32(outcome.failure->kind) << outcome.failure->reason;
        // Of the copy only a flag goes in here; writeAnswer() sends the bytes afterwards. An empty
        // copy counts as none, and no second message may then follow.
        stream << outcome.warning << qint32(outcome.pages) << answer.diagnostics << !outcome.copy.isEmpty();
    });
}

// withCopy tells whether the copy follows.
std::optional<Answer> decodeAnswer(const QByteArray &bytes, bool &withCopy)
{
    return decoded<Answer>(bytes, [&](QDataStream &stream, Answer &answer) {
        FileOutcome &outcome = answer.outcome;
        bool failed = false;
        stream >> failed;
        // Kind and reason are in the stream only after a true flag; reading them regardless would
        // take the warning's bytes for them.
        if (failed) {
            qint32 kind = 0;
            QString reason;
            stream >> kind >> reason;
            outcome.failure = Failure{Failure::Kind(kind), reason};
        }
        qint32 pages = 0;
        stream >> outcome.warning >> pages >> answer.diagnostics >> withCopy;
        outcome.pages = pages;
    });
}

} // namespace

Job Job::of(const DecodedTemplate &stamp, const StampFiles &files, int worker)
{
    Job job{stamp.stored(), stamp.isRemovable(), stamp.textBox(), std::nullopt, files.folder(), worker};
    // A text with page placeholders is not measured, and a failed measurement is not reported
    // here: in both cases textArea stays empty, which makes drawsText() leave the text to the
    // process.
    if (stamp.hasText() && !stamp.hasPagePlaceholders())
        if (const Result<QRectF> area = StampDrawing::textStampArea(stamp))
            job.textArea = *area;
    return job;
}

bool Job::drawsText() const
{
    // A template without text has no textArea either, so the text is looked at too; otherwise it
    // would load the drawing for nothing.
    return !textArea && !ValueConversion::stringValue(values.text).isEmpty();
}

Result<DecodedTemplate> Job::decoded() const
{
    Result<DecodedTemplate> stamp = drawsText()
                                        ? StampDrawing::decoded(values)
                                        : DecodedTemplate::withDrawnText(values, textBox, textArea.value_or(QRectF()));
    // Neither way of decoding is handed removable, so it is set on the result, and only when there
    // is one.
    if (stamp)
        stamp->setRemovable(removable);
    return stamp;
}

QByteArray encode(const Job &job)
{
    return encoded([&](QDataStream &stream) {
        // The field tables drive both directions: a field added to them travels without a change
        // here, in the table's order.
        for (const auto &field : TemplateValues::fields())
            stream << job.values.*field.value;
        for (const auto &field : TemplateValues::optionalFields())
            stream << job.values.*field.value;
        // The rectangle is written even when there is none, behind its flag, so that the layout
        // stays the same for every job.
        stream << job.removable << job.textBox << bool(job.textArea) << job.textArea.value_or(QRectF()) << job.folder
               << qint32(job.worker);
    });
}

std::optional<Job> decodeJob(const QByteArray &bytes)
{
    return decoded<Job>(bytes, [](QDataStream &stream, Job &job) {
        for (const auto &field : TemplateValues::fields())
            stream >> job.values.*field.value;
        for (const auto &field : TemplateValues::optionalFields())
            stream >> job.values.*field.value;
        qint32 worker = 0;
        bool hasTextArea = false;
        QRectF textArea;
        stream >> job.removable >> job.textBox >> hasTextArea >> textArea >> job.folder >> worker;
        if (hasTextArea)
            job.textArea = textArea;
        job.worker = worker;
    });
}

QByteArray encode(const FileTask &task)
{
    return encoded([&](QDataStream &stream) {
        // The page selection goes as three values, whether it is a list, its text and its range;
        // decodeTask() uses the text or the range, as the first one says.
        stream << task.source << task.output << task.pageRange.isList() << task.pageRange.text()
               << qint32(task.pageRange.range()) << task.replaceStamps << task.keepSignatures
               << qint64(task.batesNumbers.start) << qint32(task.batesNumbers.digits) << qint32(task.pageThreads)
               << task.password << task.copyInMemory << task.repairLimit;
    });
}

std::optional<FileTask> decodeTask(const QByteArray &bytes)
{
    bool isList = false;
    QString pages;
    qint32 range = 0;
    std::optional<FileTask> task = decoded<FileTask>(bytes, [&](QDataStream &stream, FileTask &read) {
        // Locals of the exact width encode() wrote: the stream reads as many bytes as the
        // operand's type has.
        qint64 batesStart = 0;
        qint32 batesDigits = 0;
        qint32 pageThreads = 1;
        stream >> read.source >> read.output >> isList >> pages >> range >> read.replaceStamps >> read.keepSignatures
            >> batesStart >> batesDigits >> pageThreads >> read.password >> read.copyInMemory >> read.repairLimit;
        read.batesNumbers = BatesNumbering{batesStart, batesDigits};
        read.pageThreads = pageThreads;
    });
    if (!task)
        return std::nullopt;
    if (!isList) {
        task->pageRange = PageSelection(Placement::PageRange(range));
        return task;
    }
    // The list was read once already, by the job.
    const Result<PageSelection> list = PageSelection::fromText(pages);
    // Parsing can fail, which the reading function above has no way to report, so it is done here;
    // a list that does not parse voids the whole task.
    if (!list)
        return std::nullopt;
    task->pageRange = *list;
    return task;
}

bool writeMessage(int fd, const QByteArray &message)
{
    // Length and body are two writes, so a descriptor may have only one writer at a time. A
    // message of 300 bytes puts 304 on the wire, the length in the machine's own byte order, as
    // readMessageOf() takes it.
    const quint32 length = quint32(message.size());
    return DescriptorIo::writeFully(fd, &length, sizeof length)
           && DescriptorIo::writeFully(fd, message.constData(), size_t(message.size()));
}

std::optional<QByteArray> readMessage(int fd)
{
    return readMessageOf(fd, longestMessage);
}

bool writeAnswer(int fd, Answer answer)
{
    FileOutcome &outcome = answer.outcome;
    // Must come before encode(), which records whether a copy follows. Only the outcome is
    // replaced; the diagnostics still reach the job.
    if (outcome.copy.size() > longestCopy)
        outcome = FileOutcome::failedWith(Failure{
            Failure::Kind::Unwritable,
            QCoreApplication::translate("StampingProtocol", "the copy is larger than the page renderer can draw (%1)")
                .arg(QLocale().formattedDataSize(longestCopy))});
    return writeMessage(fd, encode(answer)) && (outcome.copy.isEmpty() || writeMessage(fd, outcome.copy));
}

std::optional<Answer> readAnswer(int fd)
{
    const std::optional<QByteArray> message = readMessage(fd);
    bool withCopy = false;
    std::optional<Answer> answer = message ? decodeAnswer(*message, withCopy) : std::nullopt;
    // Complete without a copy, or already lost: reading on here would block, or swallow the start
    // of the next answer.
    if (!answer || !withCopy)
        return answer;
    std::optional<QByteArray> copy = readMessageOf(fd, quint32(longestCopy));
    // A copy that breaks off takes the whole answer with it, so that no outcome is passed on as if
    // it had none.
    if (!copy)
        return std::nullopt;
    answer->outcome.copy = std::move(*copy);
    return answer;
}

} // namespace StampingProtocol
