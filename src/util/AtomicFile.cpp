#include "util/AtomicFile.h"

#include <QFileInfo>

namespace {

// The mode bits as stored, without the flags of what the current user may
// do, which QFileInfo mixes in.
constexpr QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther
                                              | QFileDevice::ExeOther;

} // namespace

AtomicFile::AtomicFile(const QString &path)
    : m_file(path)
{}

AtomicFile::~AtomicFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

Done AtomicFile::fail(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
    m_file.cancelWriting();
    return failure(Failure::Kind::Unwritable, m_failure);
}

Done AtomicFile::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    // QSaveFile gives the new file the old one's permissions as the current
    // user sees them, so a file root may write comes back writable by its
    // owner (0444 becomes 0644): the mode itself is kept instead.
    if (const QFileInfo existing(m_file.fileName()); existing.exists())
        if (!m_file.setPermissions(existing.permissions() & modeBits))
            return fail(m_file.errorString());
    return {};
}

Done AtomicFile::append(QByteArrayView bytes)
{
    if (!m_failure.isEmpty())
        return failure(Failure::Kind::Unwritable, m_failure);
    // A write that stops short is tried again for the rest, which then
    // fails with the system's reason.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 step = m_file.write(bytes.data() + written, bytes.size() - written);
        if (step <= 0)
            return fail(m_file.errorString());
        written += step;
    }
    return {};
}

Done AtomicFile::commit()
{
    if (!m_failure.isEmpty())
        return failure(Failure::Kind::Unwritable, m_failure);
    if (!m_file.commit())
        return fail(m_file.errorString());
    return {};
}

Done AtomicFile::write(const QString &path, QByteArrayView bytes)
{
    AtomicFile file(path);
    if (Done opened = file.open(); !opened)
        return opened;
    if (Done appended = file.append(bytes); !appended)
        return appended;
    return file.commit();
}
