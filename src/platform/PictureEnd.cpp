#include "platform/PictureEnd.h"

#include <QtEndian>

namespace PictureEnd {
namespace {

uchar at(const QByteArray &bytes, qsizetype i)
{
    return uchar(bytes.at(i));
}

// The segments before the first scan give their lengths; the scans' coded
// data escapes every 0xFF but those of restart markers, so the end marker
// after them is the only 0xFF 0xD9 there.
bool jpegEndsEarly(const QByteArray &bytes)
{
    if (bytes.size() < 4 || at(bytes, 0) != 0xFF || at(bytes, 1) != 0xD8)
        return true;
    qsizetype i = 2;
    while (i + 1 < bytes.size()) {
        if (at(bytes, i) != 0xFF)
            return true;
        const uchar marker = at(bytes, i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return false;
        if (marker == 0xDA)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 3 >= bytes.size())
            return true;
        i += 2 + ((qsizetype(at(bytes, i + 2)) << 8) | at(bytes, i + 3));
    }
    return bytes.indexOf(QByteArrayView("\xFF\xD9", 2), i) < 0;
}

// The file header gives the file's size; some writers leave it 0.
bool bmpEndsEarly(const QByteArray &bytes)
{
    if (bytes.size() < 6)
        return true;
    return qFromLittleEndian<quint32>(bytes.constData() + 2) > quint64(bytes.size());
}

} // namespace

bool endsEarly(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg")
        return jpegEndsEarly(bytes);
    if (format == "bmp")
        return bmpEndsEarly(bytes);
    return false;
}

} // namespace PictureEnd
