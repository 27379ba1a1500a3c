#pragma once

#include <QString>
#include <QtGlobal>

// What stamping a source takes of memory at its peak, told before the file
// is read, from what is cheap to learn: its size and how many objects it
// holds. qpdf keeps every object it reads in memory, so a small file of many
// objects costs far more than its bytes. The costs are measured by
// bench/memory-bench.cpp (the stamp program's peak resident memory on files
// of many small objects and on files of large streams).
namespace MemoryEstimate {

// Bytes of memory per object of the source, and per byte of it: measured
// 1,238 and 3.56 with brindle-cli's stamp program (small dictionaries in
// object streams; one large content stream), rounded up.
constexpr qint64 perObject = 1250;
constexpr qint64 perByte = 4;

// The objects the source says it holds: the /Size of its last
// cross-reference section, read from the end of the file, or the "endobj"
// keywords of a file whose end says none (qpdf rebuilds such a file from
// them). Never more than one object per byte: a /Size beyond that is
// damage, not objects. 0 for a file that cannot be read or is no regular
// file.
qint64 objectCount(const QString &path);

// The peak memory stamping the source is expected to take, in bytes; 0
// for a file that cannot be read or is no regular file.
qint64 of(const QString &path);

// Why a source that takes memory bytes to stamp is not stamped on a machine
// of limit bytes.
QString tooLargeReason(qint64 memory, qint64 limit);

} // namespace MemoryEstimate
