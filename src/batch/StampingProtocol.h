#pragma once

#include "batch/FileTask.h"
#include "model/DecodedTemplate.h"
#include "model/TemplateValues.h"
#include "render/PageRasterProtocol.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// What a job's worker and its stamping process (brindle-stamper, run from
// libexec/brindle/) say to each other over the socket that is the process's
// standard input and output: messages of a 32-bit length and that many bytes
// of QDataStream. First the job, once; then a file task at a time, each
// answered with its outcome, and a task that keeps its copy in memory with
// the copy as a message of its own, its bytes as they are. The password of a
// protected file travels in its task, never on a command line or in the
// environment. The process ends when its input ends. It is called as
//   brindle-stamper MEMORY_LIMIT_BYTES
namespace StampingProtocol {

inline constexpr char programName[] = "brindle-stamper";
// The exit status of a stamping process that ran out of its memory.
inline constexpr int exitOutOfMemory = 3;
// The largest copy handed back: what the page rasteriser may hold in
// memory, which draws the copy; a larger one could not be drawn.
inline constexpr qint64 longestCopy = PageRaster::memoryLimit;

// What every file of the job is stamped with: the job's own copy of the
// template values (placeholders expanded as they were when the job began)
// with what the job decided of them, the measures of its text stamp, and
// the job's scratch folder, where its stamp documents lie.
struct Job
{
    TemplateValues values;
    bool removable = false;
    // The text's box and the text stamp's page around it: with them, a text
    // the job drew is placed without its font, so the process never loads
    // the drawing. None for a text drawn per file, which the process lays
    // out itself.
    QSizeF textBox;
    std::optional<QRectF> textArea;
    QString folder;
    int worker = 0;

    static Job of(const DecodedTemplate &stamp, const StampFiles &files, int worker);
    // The process draws the text itself, with its fonts: a text the job did
    // not measure.
    bool drawsText() const;
    // The template as the job decoded it; why the drawing its text needs
    // cannot be loaded instead.
    Result<DecodedTemplate> decoded() const;
};

// What the process answers for a file: its outcome, and the engine's
// messages for standard error (Diagnostics) while it was stamped, which the
// job reports as its own.
struct Answer
{
    FileOutcome outcome;
    QStringList diagnostics;
};

QByteArray encode(const Job &job);
QByteArray encode(const FileTask &task);
// Nothing for bytes that are no such message.
std::optional<Job> decodeJob(const QByteArray &bytes);
std::optional<FileTask> decodeTask(const QByteArray &bytes);

// One message on a socket or pipe, whole; false when the other end is gone.
bool writeMessage(int fd, const QByteArray &message);
// The next message; nothing at the end of the input or when it breaks off.
std::optional<QByteArray> readMessage(int fd);

// The answer, and its copy after it, never encoded: as large as the file,
// it is held once at either end. A copy longer than longestCopy fails the
// file instead.
bool writeAnswer(int fd, Answer answer);
std::optional<Answer> readAnswer(int fd);

} // namespace StampingProtocol
